// kvx50-cli probe against simulated radios and a silent port, and kvx50-cli doctor on a device
// the user cannot open and on one another process holds.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "SimProcess.h"
#include "core/app/BandTable.h"

using namespace kvx::test;

namespace {

constexpr int kTimeoutMs = 60000;

// A pseudo-terminal nobody answers on: the test keeps the other end open and never reads it.
class SilentPort {
 public:
  SilentPort() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
      path_ = ::ptsname(master_);
  }
  ~SilentPort() {
    if (master_ >= 0) ::close(master_);
  }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  const std::string& Path() const { return path_; }

 private:
  int master_ = -1;
  std::string path_;
};

ProcessResult Cli(const TempHome& home, std::vector<std::string> args,
                  std::vector<std::string> prefix = {}) {
  args.insert(args.begin(), {BinPath("kvx50-cli"), "--home", home.Path()});
  prefix.insert(prefix.end(), args.begin(), args.end());
  ProcessResult r = RunProgram(prefix, kTimeoutMs);
  EXPECT_FALSE(r.timedOut) << "kvx50-cli hung";
  return r;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

}  // namespace

// Three radios and a silent port, asked side by side: a line for each radio, none for the
// silent port, and the radios saw the handshake, the identification request and the closing
// frame only.
TEST(FindRadio, ProbeListsTheRadiosAndNotTheSilentPort) {
  SimProcess a({"--band", "0x03"}), b({"--band", "0x11"}), c({"--band", "0x30"});
  ASSERT_TRUE(a.Ok() && b.Ok() && c.Ok());
  SilentPort silent;
  ASSERT_FALSE(silent.Path().empty());
  TempHome home;

  const auto r = Cli(home, {"probe", a.Device(), silent.Path(), b.Device(), c.Device()});
  // A figure, not a limit: each port has a second, and they are asked side by side.
  std::cout << "probe of 4 ports took " << r.seconds << " s\n";
  ::testing::Test::RecordProperty("probe_seconds", std::to_string(r.seconds));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::string expected;
  for (const auto& [sim, band] : {std::pair{&a, 0x03}, {&b, 0x11}, {&c, 0x30}})
    expected += sim->Device() + "\t-\t" + kvx::DisplayModelName("KP-510", band) + "\t" +
                kvx::BandTextOfCode(band) + "\tV100\n";
  EXPECT_EQ(r.out, expected) << r.out;

  for (SimProcess* sim : {&a, &b, &c}) {
    sim->Stop();
    const auto lines = sim->JournalLines();
    std::vector<std::string> frames;
    for (const auto& l : lines)
      if (l.find("frame=") != std::string::npos) frames.push_back(l.substr(l.find("frame=")));
    ASSERT_EQ(frames.size(), 3u) << Lines(lines);
    EXPECT_EQ(frames[0].rfind("frame=handshake", 0), 0u) << Lines(lines);
    EXPECT_EQ(frames[1].rfind("frame=ident", 0), 0u) << Lines(lines);
    EXPECT_EQ(frames[2].rfind("frame=end", 0), 0u) << Lines(lines);
  }

  // Nothing answers: exit 1, and a port that cannot be opened is named.
  const auto none = Cli(home, {"probe", silent.Path(), home / "no-such-port"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("no-such-port"), std::string::npos) << none.err;
  EXPECT_NE(none.err.find("no radio answered on 2 ports"), std::string::npos) << none.err;
}

// A device of the group dialout (mode 0660) and a user outside it: doctor says why it cannot
// be opened and gives the command that adds the user to the group.
TEST(ConnectionCheck, DoctorNamesTheFixForADeviceTheUserCannotOpen) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a device to a group";
  const group* dialout = ::getgrnam("dialout");
  if (!dialout) GTEST_SKIP() << "no group dialout";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv";
  SilentPort port;
  ASSERT_FALSE(port.Path().empty());
  ASSERT_EQ(::chown(port.Path().c_str(), 0, dialout->gr_gid), 0);
  ASSERT_EQ(::chmod(port.Path().c_str(), 0660), 0);
  TempHome home;
  // The other user reads the program folder.
  std::filesystem::permissions(
      home.Path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
      std::filesystem::perm_options::add);
  for (const auto& e : std::filesystem::recursive_directory_iterator(home.Path()))
    std::filesystem::permissions(
        e.path(),
        std::filesystem::perms::others_read |
            (e.is_directory() ? std::filesystem::perms::others_exec : std::filesystem::perms::none),
        std::filesystem::perm_options::add);

  const auto r = Cli(home, {"doctor", port.Path()},
                     {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  const std::string user =
      r.out.substr(r.out.find("User: ") + 6, r.out.find(" (uid 65534)") - r.out.find("User: ") - 6);
  ASSERT_FALSE(user.empty()) << r.out;
  const size_t at = r.out.find("  " + port.Path() + "  crw-rw---- root:dialout");
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string block = r.out.substr(at, r.out.find("\n  /", at + 1) - at);
  EXPECT_NE(block.find(user + " cannot open it: it belongs to the group \"dialout\""),
            std::string::npos)
      << block;
  EXPECT_NE(block.find("fix: sudo usermod -aG dialout " + user + "\n"), std::string::npos) << block;
  EXPECT_NE(r.out.find("run the check as root"), std::string::npos) << r.out;
}

// A port this test holds open: doctor, run as root, names the process and how to end it.
TEST(ConnectionCheck, DoctorNamesTheProcessHoldingAPort) {
  if (::geteuid() != 0) GTEST_SKIP() << "the open files of this process are visible to root";
  SilentPort port;
  ASSERT_FALSE(port.Path().empty());
  const int held = ::open(port.Path().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(held, 0);
  TempHome home;
  const auto r = Cli(home, {"doctor", port.Path()});
  ::close(held);
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  const std::string pid = std::to_string(::getpid());
  EXPECT_NE(r.out.find("(process " + pid + ") has it open"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("fix: kill " + pid + "\n"), std::string::npos) << r.out;
}
