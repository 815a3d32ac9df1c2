/*
 * Turns each event into the machine's actions and performs them one at a time from a single FIFO
 * queue. Performing OpenPort, Ask or AskPassword feeds its result straight back into the machine,
 * and the actions that come back are only queued behind the rest. Only the outermost Run empties
 * the queue and then calls Idle once.
 */
#include "core/link/LinkDriver.h"

namespace kvx {

void LinkDriver::Start(CommMode mode) {
  Run(machine_.Start(mode));
}

void LinkDriver::BufferReached(ConstBytes buffer) {
  Run(machine_.Received(buffer));
}

void LinkDriver::TimerExpired() {
  Run(machine_.ReplyTimeout());
}

void LinkDriver::CancelLink() {
  Run(machine_.Cancel());
}

void LinkDriver::Run(LinkActions actions) {
  for (auto& a : actions) queue_.push_back(std::move(a));
  // A call made from inside Perform, or an event during a modal dialog, stops here after queueing,
  // so actions never interleave and keep the order the machine gave them.
  if (busy_) return;
  busy_ = true;
  while (!queue_.empty()) {
    LinkAction action = std::move(queue_.front());
    queue_.pop_front();
    Perform(action);
  }
  busy_ = false;
  Idle();
}

void LinkDriver::Perform(LinkAction& a) {
  using K = LinkAction::Kind;
  switch (a.kind) {
    case K::OpenPort: {
      std::string reason;
      const bool ok = OpenPort(reason);
      // A failed open is reported to the machine too, which then either asks to recover or
      // finishes as not started.
      Run(machine_.PortOpened(ok, reason));
      break;
    }
    case K::ClosePort:
      ClosePort();
      break;
    case K::Send:
      Send(a.bytes, a.threshold);
      break;
    case K::ArmTimer:
      ArmTimer(a.value);
      break;
    case K::StopTimer:
      StopTimer();
      break;
    case K::ShowProgress:
      ShowProgress(a.text);
      break;
    case K::Progress:
      Progress(a.value);
      break;
    case K::CloseProgress:
      CloseProgress();
      break;
    case K::Message:
      prompts_.Message(a.text, a.icon, a.buttons);
      break;
    case K::Ask:
      // Message blocks until the dialog closes, and its answer is what the machine gets, so Ok,
      // Yes, Retry and Cancel decide the next step.
      Run(machine_.Answered(prompts_.Message(a.text, a.icon, a.buttons)));
      break;
    case K::AskPassword:
      Run(machine_.PasswordEntered(prompts_.ProgramPassword(a.text)));
      break;
    case K::SavePassword:
      SavePassword(a.text);
      break;
    case K::FeaturesChanged:
      FeaturesChanged();
      break;
    case K::DataReplaced:
      DataReplaced();
      break;
    case K::Finish:
      Finished(a.result);
      break;
  }
}

}  // namespace kvx
