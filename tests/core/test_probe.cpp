// Finding the radio: the probe asks with the handshake, the identification request and the
// closing frame only, gives up within its deadline, and lets a radio in programming mode go.
// Also the port list's helpers for it (stable paths, USB adapters first).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/link/Probe.h"
#include "core/link/SerialPorts.h"
#include "test_app_tempdir.h"
#include "test_link_radio.h"

using namespace kvx;
using kvx::test::TempFolder;
using kvx::test::TestRadio;

namespace {

// Drives a ProbeMachine against a TestRadio on a fake clock: replies arrive 2 ms after a
// frame, the reply timer and the deadline run out when nothing else happens.
struct ProbeRun {
  TestRadio radio;
  // When set, the radio answers nothing from this frame on (counted from 0).
  int silentFrom = -1;
  // Bytes of noise in front of every reply (a device that is no radio).
  Frame noise;

  ProbeMachine machine;
  std::vector<Frame> sent;
  long now = 0;
  bool finished = false;
  LinkResult result = LinkResult::Running;

  void Run() {
    long timerAt = -1;
    const long deadlineAt = kProbeDeadlineMs;
    Frame pending;
    size_t threshold = 0;
    auto perform = [&](const LinkActions& actions) {
      for (const LinkAction& a : actions) {
        switch (a.kind) {
          case LinkAction::Kind::Send: {
            sent.push_back(a.bytes);
            threshold = a.threshold;
            const bool silent = silentFrom >= 0 && static_cast<int>(sent.size()) > silentFrom;
            const Frame answer = radio.Answer(a.bytes);
            pending = noise;
            pending.insert(pending.end(), a.bytes.begin(), a.bytes.end());  // the echo
            if (!silent) pending.insert(pending.end(), answer.begin(), answer.end());
            break;
          }
          case LinkAction::Kind::ArmTimer:
            timerAt = now + a.value;
            break;
          case LinkAction::Kind::StopTimer:
            timerAt = -1;
            break;
          case LinkAction::Kind::Finish:
            finished = true;
            result = a.result;
            break;
          default:
            break;
        }
      }
    };
    perform(machine.Start());
    for (int i = 0; i < 100 && !finished; ++i) {
      if (!pending.empty() && pending.size() >= threshold) {
        now += 2;
        const Frame buffer = std::exchange(pending, Frame());
        perform(machine.Received(buffer));
      } else if (timerAt >= 0 && timerAt < deadlineAt) {
        now = timerAt;
        timerAt = -1;
        pending.clear();
        perform(machine.ReplyTimeout());
      } else {
        now = deadlineAt;
        perform(machine.DeadlinePassed());
      }
    }
  }

  std::vector<char> Kinds() const {
    std::vector<char> k;
    for (const Frame& f : sent) k.push_back(f.size() == 1 ? 'I' : static_cast<char>(f[0]));
    return k;
  }
};

}  // namespace

TEST(Probe, AsksWithHandshakeIdentificationAndClosingOnly) {
  struct Case {
    const char* name;
    int silentFrom;
    bool noise;
    bool identified;
    std::vector<char> frames;  // 'P' handshake, 'I' identification, 'E' closing
  } cases[] = {
      {"a radio answers", -1, false, true, {'P', 'I', 'E'}},
      {"silence: three handshakes, nothing else", 0, false, false, {'P', 'P', 'P'}},
      {"noise in front of every reply is no radio", -1, true, false, {'P', 'P', 'P'}},
      // Three identification requests take 900 ms after the handshake: the deadline ends it,
      // and the radio, in programming mode by then, gets the closing frame.
      {"handshake only: let go with the closing frame", 1, false, false, {'P', 'I', 'I', 'I', 'E'}},
      {"no acknowledgement of the closing frame", 2, false, true, {'P', 'I', 'E'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeRun run;
    run.radio.model = "KP-510";
    run.radio.band = 0x11;
    run.radio.version = "V100";
    run.silentFrom = c.silentFrom;
    if (c.noise) run.noise = {0x55, 0xAA};
    run.Run();
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(run.machine.Done());
    EXPECT_LE(run.now, kProbeDeadlineMs);
    EXPECT_EQ(run.machine.Identified(), c.identified);
    EXPECT_EQ(run.result, c.identified ? LinkResult::Succeeded : LinkResult::Failed);
    EXPECT_EQ(run.Kinds(), c.frames);
    if (c.identified) {
      EXPECT_EQ(run.machine.Identity().model, "KP-510");
      EXPECT_EQ(run.machine.Identity().bandCode, 0x11);
      EXPECT_EQ(run.machine.Identity().version, "V100");
    }
    // A radio that answered the handshake is in programming mode until the closing frame.
    const bool handshakeAnswered = c.silentFrom != 0 && !c.noise;
    if (handshakeAnswered) {
      EXPECT_FALSE(run.radio.programming) << "left in programming mode";
    }
  }
}

TEST(Probe, EventsAfterTheEndDoNothing) {
  ProbeRun run;
  run.Run();
  ASSERT_TRUE(run.machine.Done());
  EXPECT_TRUE(run.machine.ReplyTimeout().empty());
  EXPECT_TRUE(run.machine.DeadlinePassed().empty());
  EXPECT_TRUE(run.machine.Start().empty());
  const Frame ack = {'E', 'N', 'D', 0x06};
  EXPECT_TRUE(run.machine.Received(ack).empty());
}

TEST(SerialPortsForProbe, StablePathUsbFirstAndIds) {
  TempFolder dir;
  // Two devices and a by-id folder: links to them, one dangling, one that is no link.
  const std::string a = dir.Write("dev/ttyUSB0", ""), b = dir.Write("dev/ttyUSB1", "");
  const std::string byId = dir / "by-id";
  std::filesystem::create_directories(byId);
  std::filesystem::create_symlink(a, byId + "/usb-WCH_cable-if00-port0");
  std::filesystem::create_symlink(a, byId + "/usb-WCH_cable-if00-port0-alias");
  std::filesystem::create_symlink(dir / "dev/gone", byId + "/usb-gone");
  dir.Write("by-id/plain-file", "");
  EXPECT_EQ(StablePortPath(a, byId), byId + "/usb-WCH_cable-if00-port0");
  EXPECT_EQ(StablePortPath(b, byId), "");
  EXPECT_EQ(StablePortPath(dir / "dev/missing", byId), "");
  EXPECT_EQ(StablePortPath(a, dir / "no-such-folder"), "");

  auto port = [](const char* name, int vendor, int product) {
    PortInfo p(name, "a port");
    p.usbVendor = vendor;
    p.usbProduct = product;
    return p;
  };
  const std::vector<PortInfo> listed = {port("ttyACM0", 0x1234, 0x0001), port("ttyS0", 0, 0),
                                        port("ttyS1", 0, 0), port("ttyUSB0", 0x1a86, 0x7523)};
  EXPECT_EQ(PortsToProbe(listed),
            (std::vector<std::string>{"ttyACM0", "ttyUSB0", "ttyS0", "ttyS1"}));
  EXPECT_EQ(UsbIdText(listed[3]), "1a86:7523");
  EXPECT_EQ(UsbIdText(listed[1]), "");
}
