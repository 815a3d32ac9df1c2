/*
 * Probes one port with the handshake, the identification request and the closing frame, turning
 * each event into LinkActions that collect in out_ and are handed back by move. SendStep sends the
 * frame of the current step and arms the reply timer. A reply of the expected kind stops the
 * timer, moves to the next step with fresh tries and sends its frame; any other reply is ignored
 * and left to the timer. Finish closes the port and reports Succeeded only when the identification
 * arrived, even when the closing frame got no answer.
 */
#include "core/link/Probe.h"

#include <algorithm>

#include "core/link/Protocol.h"

namespace kvx {

LinkActions ProbeMachine::Start() {
  out_.clear();
  // Starting again while a probe runs, or after it is done, yields no actions: nothing sets the
  // step back to Idle.
  if (step_ != Step::Idle) return {};
  step_ = Step::Handshake;
  tries_ = kLinkTries;
  SendStep();
  return std::move(out_);
}

LinkActions ProbeMachine::Received(ConstBytes buffer) {
  out_.clear();
  ReplyContext ctx;
  ctx.sentLength = sentLength_;
  const ReplyKind kind = ClassifyReply(buffer, ctx);
  // Stops the reply timer of the frame just answered and gives the next step its own full set of
  // tries.
  auto accept = [&](Step next) {
    out_.push_back(LinkAction(LinkAction::Kind::StopTimer));
    step_ = next;
    tries_ = kLinkTries;
  };
  switch (step_) {
    case Step::Handshake:
      if (kind != ReplyKind::HandshakeAnswer) break;
      accept(Step::Identify);
      SendStep();
      break;
    case Step::Identify:
      if (kind != ReplyKind::Identification) break;
      accept(Step::Closing);
      // The buffer begins with the echo of the request. Skipping sentLength_ bytes, clamped to the
      // buffer's size, leaves just the radio's block; a buffer shorter than the echo gives an
      // empty span instead of an out-of-range subspan.
      identity_ = ParseIdentification(buffer.subspan(std::min(sentLength_, buffer.size())));
      identified_ = true;
      SendStep();
      break;
    case Step::Closing:
      if (kind != ReplyKind::Acknowledge) break;
      out_.push_back(LinkAction(LinkAction::Kind::StopTimer));
      Finish();
      break;
    case Step::Idle:
    case Step::Done:
      break;
  }
  return std::move(out_);
}

LinkActions ProbeMachine::ReplyTimeout() {
  out_.clear();
  if (step_ == Step::Idle || step_ == Step::Done) return {};
  // The closing frame is not repeated: the answer is known by then.
  if (step_ == Step::Closing || --tries_ <= 0)
    GiveUp();
  else
    SendStep();
  return std::move(out_);
}

LinkActions ProbeMachine::DeadlinePassed() {
  out_.clear();
  if (step_ == Step::Idle || step_ == Step::Done) return {};
  out_.push_back(LinkAction(LinkAction::Kind::StopTimer));
  GiveUp();
  return std::move(out_);
}

void ProbeMachine::Send(Frame frame, size_t expectedReply, bool armTimer) {
  sentLength_ = frame.size();
  LinkAction send{LinkAction::Kind::Send};
  // The driver buffers the echo of the frame before the reply. A 5-byte frame expecting 3 bytes
  // therefore waits for 8.
  send.threshold = frame.size() + expectedReply;
  send.bytes = std::move(frame);
  out_.push_back(std::move(send));
  // Only GiveUp's closing frame goes out without a timer, so no ReplyTimeout can follow the Finish
  // it precedes.
  if (!armTimer) return;
  LinkAction arm{LinkAction::Kind::ArmTimer};
  arm.value = kReplyTimeoutMs;
  out_.push_back(arm);
}

void ProbeMachine::GiveUp() {
  // After the handshake's answer the radio waits in programming mode: let it go, without
  // waiting for its acknowledgement.
  if (step_ == Step::Identify) Send(ClosingFrame(), kAckReplyLength, false);
  Finish();
}

void ProbeMachine::SendStep() {
  switch (step_) {
    case Step::Handshake:
      Send(HandshakeFrame(), kHandshakeReplyLength);
      break;
    case Step::Identify:
      Send(IdentRequestFrame(), kIdentReplyLength);
      break;
    case Step::Closing:
      Send(ClosingFrame(), kAckReplyLength);
      break;
    case Step::Idle:
    case Step::Done:
      break;
  }
}

void ProbeMachine::Finish() {
  step_ = Step::Done;
  out_.push_back(LinkAction(LinkAction::Kind::ClosePort));
  LinkAction finish{LinkAction::Kind::Finish};
  finish.result = identified_ ? LinkResult::Succeeded : LinkResult::Failed;
  out_.push_back(finish);
}

}  // namespace kvx
