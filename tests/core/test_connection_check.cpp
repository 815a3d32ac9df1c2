// The connection check's decisions: for each state of a device and of the system, the problem
// it names and the command that fixes it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "core/lang/LanguageTable.h"
#include "core/link/ConnectionCheck.h"

using namespace kvx;

namespace {

// Group id given to the device in Machine(); only the "joined the group after logging in" case
// adds it to the user's groups, and only to databaseGroups, so processGroups still lack it.
constexpr uint32_t kDialout = 20;
// Used both as the user's uid and as the user's own group in both group lists, so the baseline has
// no pending group change.
constexpr uint32_t kUser = 1000;

// The report texts below are matched as English, so this table must yield English before any
// SetLanguageIndex call; the data folder is found under the source tree.
LanguageTable English() {
  LanguageTable lang;
  lang.SetProgramFolder(std::string(KVX50_SOURCE_DIR) + "/data");
  return lang;
}

// A user without the device's group, on a machine with the rule and nothing in the way.
ConnectionFacts Machine() {
  // Baseline: the installed rule equals the shipped one, nothing holds the device, and canOpen
  // stays unset, so with no set-up the check reports "not in the device's group".
  ConnectionFacts f;
  f.system.user = "alice";
  f.system.uid = kUser;
  f.system.processGroups = {kUser, 27};
  f.system.databaseGroups = {kUser, 27};
  f.system.groupNames = {"alice", "sudo"};
  f.system.udevRule = "/usr/lib/udev/rules.d/60-kvx50.rules";
  f.system.shippedRule = "/usr/lib/udev/rules.d/60-kvx50.rules";
  f.system.seesAllProcesses = true;
  DeviceFacts d;
  d.path = "/dev/ttyUSB0";
  d.exists = d.isDevice = true;
  d.usbId = "1a86:7523";
  d.mode = S_IFCHR | 0660;
  d.ownerUid = 0;
  d.groupGid = kDialout;
  d.ownerName = "root";
  d.groupName = "dialout";
  f.devices.push_back(d);
  return f;
}

// Collects the fix of each Problem finding, device findings first in device order and then system
// findings; Case::fixes must list them in exactly this order, and findings of other kinds add
// nothing.
std::vector<std::string> Fixes(const ConnectionReport& r) {
  std::vector<std::string> fixes;
  for (const auto& d : r.devices)
    for (const auto& f : d.findings)
      if (f.kind == ConnectionFinding::Kind::Problem) fixes.push_back(f.fix);
  for (const auto& f : r.system)
    if (f.kind == ConnectionFinding::Kind::Problem) fixes.push_back(f.fix);
  return fixes;
}

}  // namespace

TEST(ConnectionCheck, EachProblemWithTheCommandThatFixesIt) {
  const LanguageTable lang = English();
  // Copies the shipped rule into /etc and reloads udev; the owner-only USB case expects this same
  // command twice in its list.
  const std::string install =
      "sudo install -m 644 /usr/lib/udev/rules.d/60-kvx50.rules /etc/udev/rules.d/60-kvx50.rules"
      " && sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=tty";
  const std::string shipped = "/usr/lib/udev/rules.d/60-kvx50.rules";
  struct Case {
    const char* name;
    std::function<void(ConnectionFacts&)> setUp;
    // May hold an empty string for a problem that has no command; it still counts toward
    // report.problems.
    std::vector<std::string> fixes;  // of every problem, in the report's order
    const char* says;                // part of the report text
  } cases[] = {
      {"the user may open the device",
       [](ConnectionFacts& f) { f.devices[0].canOpen = true; },
       {},
       "alice may open it for reading and writing."},
      {"not in the device's group",
       [](ConnectionFacts&) {},
       {"sudo usermod -aG dialout alice"},
       "alice cannot open it: it belongs to the group \"dialout\" (crw-rw----), and alice is not "
       "in that group."},
      {"joined the group after logging in",
       [](ConnectionFacts& f) { f.system.databaseGroups.push_back(kDialout); },
       {"newgrp dialout"},
       "after logging in"},
      {"root's own group does not count as a fix",
       [](ConnectionFacts& f) {
         // A device in root's own group: joining that group is not offered, so the fix is an ACL
         // for the user instead of usermod.
         f.devices[0].groupGid = 0;
         f.devices[0].groupName = "root";
       },
       {"sudo setfacl -m u:alice:rw /dev/ttyUSB0"},
       "only its owner may (root:root, crw-rw----)"},
      {"owner only, a USB adapter, the rule missing: the rule fixes it",
       [&](ConnectionFacts& f) {
         // Mode 0600 leaves no group access, and with usbId set and the rule missing the expected
         // fix is installing the rule rather than an ACL.
         f.devices[0].mode = S_IFCHR | 0600;
         f.system.udevRule.clear();
         f.system.shippedRule = shipped;
       },
       {install, install},
       "crw-------"},
      {"owner only, not on USB",
       [](ConnectionFacts& f) {
         f.devices[0].mode = S_IFCHR | 0600;
         // Without a USB id the rule cannot help, so the ACL is offered and the text warns it
         // lasts only until unplugging.
         f.devices[0].usbId.clear();
       },
       {"sudo setfacl -m u:alice:rw /dev/ttyUSB0"},
       "until the device is unplugged"},
      {"held by ModemManager, by a process of the user's and by another user's",
       [](ConnectionFacts& f) {
         f.devices[0].canOpen = true;
         // The third field picks the command: true gives a plain kill for the user's own process,
         // false needs sudo, and ModemManager is stopped through systemctl; the fixes follow the
         // holders' order.
         f.devices[0].holders = {
             {812, "ModemManager", false}, {4242, "minicom", true}, {99, "gpsd", false}};
       },
       {"sudo systemctl stop ModemManager", "kill 4242", "sudo kill 99"},
       "minicom (process 4242) has it open"},
      {"the chosen port is gone",
       [](ConnectionFacts& f) {
         f.devices[0].canOpen = true;
         // Left with its defaults apart from path and chosen, so it does not exist, and the report
         // points to probing for the port.
         DeviceFacts gone;
         gone.path = "/dev/serial/by-id/usb-cable";
         gone.chosen = true;
         f.devices.push_back(gone);
       },
       {"kvx50-cli probe"},
       "the port chosen in the program"},
      {"a file that is no device",
       [](ConnectionFacts& f) {
         f.devices[0].isDevice = false;
         f.devices[0].mode = S_IFREG | 0644;
       },
       {""},
       "is not a serial device"},
      {"no device at all",
       [](ConnectionFacts& f) { f.devices.clear(); },
       {"sudo dmesg | tail -n 20"},
       "No serial device was found."},
      {"brltty installed",
       [](ConnectionFacts& f) {
         f.devices[0].canOpen = true;
         f.system.brlttyInstalled = true;
       },
       {"sudo apt-get remove brltty"},
       "Braille"},
      {"ModemManager running without the rule",
       [&](ConnectionFacts& f) {
         f.devices[0].canOpen = true;
         f.system.modemManagerRunning = true;
         f.system.udevRule.clear();
       },
       {"sudo systemctl stop ModemManager", install},
       "ModemManager is running and nothing"},
      {"ModemManager running with the rule",
       [](ConnectionFacts& f) {
         f.devices[0].canOpen = true;
         f.system.modemManagerRunning = true;
       },
       {},
       "the udev rule tells it to leave programming cables alone"},
      {"the rule missing where nothing needs it is a note",
       [](ConnectionFacts& f) {
         f.devices[0].canOpen = true;
         f.system.udevRule.clear();
         // With both rule paths empty nothing is installable, so the missing rule is only a note
         // and adds no problem.
         f.system.shippedRule.clear();
       },
       {},
       "[note] The udev rule for programming cables is not installed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh baseline per case, so set-ups never leak into each other.
    ConnectionFacts facts = Machine();
    c.setUp(facts);
    const ConnectionReport report = CheckConnection(facts, lang);
    EXPECT_EQ(Fixes(report), c.fixes);
    EXPECT_EQ(report.problems, static_cast<int>(c.fixes.size()));
    const std::string text = ConnectionReportText(report, facts.system, lang);
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    for (const std::string& fix : c.fixes) {
      if (fix.empty()) continue;
      EXPECT_NE(text.find("fix: " + fix + "\n"), std::string::npos) << text;
    }
    // For two or more problems only the plural ending is checked, not the count in front of it.
    const char* summary = c.fixes.empty()       ? "No problem found."
                          : c.fixes.size() == 1 ? "1 problem found."
                                                : "problems found.";
    EXPECT_NE(text.find(summary), std::string::npos) << text;
  }
}

TEST(ConnectionCheck, ReportListsDeviceFactsAndTheUser) {
  const LanguageTable lang = English();
  ConnectionFacts facts = Machine();
  facts.devices[0].description = "USB Serial";
  facts.devices[0].stablePath = "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0";
  facts.devices[0].chosen = true;
  // With part of the process list hidden, the report suggests running the doctor command under
  // sudo, which the last expected part checks.
  facts.system.seesAllProcesses = false;
  const std::string text = ConnectionReportText(CheckConnection(facts, lang), facts.system, lang);
  for (const char* part :
       {"  /dev/ttyUSB0  crw-rw---- root:dialout  USB 1a86:7523  USB Serial\n",
        "    the port chosen in the program\n",
        "    stable path: /dev/serial/by-id/usb-1a86_USB_Serial-if00-port0\n",
        "  User: alice (uid 1000), groups: alice, sudo\n", "sudo kvx50-cli doctor"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

  LanguageTable chinese = English();
  // Commands stay identical across languages; only the prose around them is translated.
  chinese.SetLanguageIndex(kLanguageChinese);
  const std::string zh =
      ConnectionReportText(CheckConnection(facts, chinese), facts.system, chinese);
  EXPECT_NE(zh.find("sudo usermod -aG dialout alice"), std::string::npos) << zh;
  EXPECT_NE(zh.find("串口设备"), std::string::npos) << zh;
}
