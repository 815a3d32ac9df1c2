#pragma once
// Asking a port whether a radio is on it: the handshake, the identification request and the
// closing frame, nothing else, so that no byte of the radio's memory is read or written. Many
// ports are asked side by side (platform/PortProbe), each within kProbeDeadlineMs.
//
// A pure machine like the link's: events in, LinkActions out (Send, ArmTimer, StopTimer,
// ClosePort, Finish), the driver opening the port before Start and closing it on ClosePort.
#include <cstddef>

#include "core/link/Identity.h"
#include "core/link/LinkMachine.h"

namespace kvx {

// How long one port may take, from the first frame to the end.
inline constexpr int kProbeDeadlineMs = 1000;

class ProbeMachine {
 public:
  // The port is open: the handshake goes out.
  LinkActions Start();
  // The receive buffer reached the threshold of the last Send (echo included).
  LinkActions Received(ConstBytes buffer);
  // The reply timer of the last Send ran out: sent again while tries are left.
  LinkActions ReplyTimeout();
  // The port's time is up: a radio that answered the handshake gets the closing frame (so it
  // leaves programming mode) and the probe ends, whether it identified itself or not.
  LinkActions DeadlinePassed();

  bool Done() const { return step_ == Step::Done; }
  // The radio sent its identification block.
  bool Identified() const { return identified_; }
  const RadioIdentity& Identity() const { return identity_; }

 private:
  enum class Step { Idle, Handshake, Identify, Closing, Done };

  void Send(Frame frame, size_t expectedReply, bool armTimer = true);
  void SendStep();
  void GiveUp();
  void Finish();

  LinkActions out_;
  Step step_ = Step::Idle;
  size_t sentLength_ = 0;
  int tries_ = 0;
  bool identified_ = false;
  RadioIdentity identity_;
};

}  // namespace kvx
