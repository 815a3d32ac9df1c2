/*
 * Turns collected facts about serial devices and the running system into findings, each an Ok,
 * Problem or Note with an optional command and a text to show afterwards, and renders them as a
 * report. CheckConnection runs CheckDevice on every device first, because whether a missing udev
 * rule counts as a problem depends on whether any device had one. It then adds the system findings
 * and counts every problem. ConnectionReportText prints the devices, the user and the system
 * findings, and ends with a summary chosen by that count. All wording comes from the language
 * table, with %1, %2 and so on filled in by Text.
 */
#include "core/link/ConnectionCheck.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/lang/LanguageTable.h"

namespace kvx {

namespace {

// The text of `id` with %1, %2, ... replaced by `args`.
std::string Text(const LanguageTable& lang, int id, const std::vector<std::string>& args = {}) {
  std::string text = lang.GetLangText(id);
  // Marks are replaced from the highest number down, so %1 cannot take the start of %10. The
  // search resumes after each inserted argument, so text inside an argument is never replaced
  // again. Example: "%2 and %1" with a, b gives "b and a".
  for (size_t i = args.size(); i > 0; --i) {
    const std::string mark = "%" + std::to_string(i);
    for (size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + args[i - 1].size()))
      text.replace(at, mark.size(), args[i - 1]);
  }
  return text;
}

bool Contains(const std::vector<uint32_t>& list, uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The command that ends what a holder does with the port.
std::string StopHolderCommand(const PortHolder& h) {
  // The two named services are stopped as services. Any other holder is killed by pid, through
  // sudo only when it runs as another user.
  if (h.name == "ModemManager") return "sudo systemctl stop ModemManager";
  if (h.name == "brltty") return "sudo systemctl stop brltty";
  return (h.sameUser ? "kill " : "sudo kill ") + std::to_string(h.pid);
}

constexpr uint32_t kGroupReadWrite = S_IRGRP | S_IWGRP;

void CheckDevice(DeviceCheck& check, const SystemFacts& sys, const LanguageTable& lang) {
  const DeviceFacts& d = check.facts;
  auto add = [&](ConnectionFinding::Kind kind, std::string text, std::string fix = {},
                 std::string after = {}) {
    check.findings.push_back({kind, std::move(text), std::move(fix), std::move(after)});
  };
  // A missing path, or one that is not a device, ends the check, so no access or holder finding
  // follows.
  if (!d.exists) {
    add(ConnectionFinding::Kind::Problem, Text(lang, LangId(9618), {d.path}), "kvx50-cli probe");
    return;
  }
  if (!d.isDevice) {
    add(ConnectionFinding::Kind::Problem, Text(lang, LangId(9619), {d.path}));
    return;
  }
  if (d.canOpen) {
    add(ConnectionFinding::Kind::Ok, Text(lang, LangId(9620), {sys.user}));
  } else if (sys.uid != d.ownerUid && (d.mode & kGroupReadWrite) == kGroupReadWrite &&
             d.groupGid != 0) {
    // This branch needs a user who is not the owner, a group with read and write access, and a
    // group other than 0. A user listed in the group database but missing from this process's
    // groups is told to use newgrp; otherwise usermod adds them to the group.
    if (Contains(sys.databaseGroups, d.groupGid) && !Contains(sys.processGroups, d.groupGid)) {
      // Joined the group after logging in: the session does not carry it yet.
      add(ConnectionFinding::Kind::Problem, Text(lang, LangId(9623), {sys.user, d.groupName}),
          "newgrp " + d.groupName);
    } else {
      add(ConnectionFinding::Kind::Problem,
          Text(lang, LangId(9621), {sys.user, d.groupName, ModeText(d.mode)}),
          "sudo usermod -aG " + d.groupName + " " + sys.user, Text(lang, LangId(9622)));
    }
  } else {
    // Only the owner (or root's group) may use it: a group does not help here. The udev rule
    // gives the user at the desk a USB adapter; anything else needs an ACL of its own.
    std::string fix = "sudo setfacl -m u:" + sys.user + ":rw " + d.path;
    // The default fix is an ACL for this user on this path. It is replaced by installing the
    // shipped udev rule when the device has a USB id, no rule is installed and a shipped rule
    // exists.
    std::string after = Text(lang, LangId(9625));
    if (!d.usbId.empty() && sys.udevRule.empty() && !sys.shippedRule.empty()) {
      fix = UdevRuleInstallCommand(sys.shippedRule);
      after = Text(lang, LangId(9626));
    }
    add(ConnectionFinding::Kind::Problem,
        Text(lang, LangId(9624), {sys.user, d.ownerName + ":" + d.groupName, ModeText(d.mode)}),
        fix, after);
  }
  // Every process holding the port adds a problem, whatever the access result was.
  for (const PortHolder& h : d.holders)
    add(ConnectionFinding::Kind::Problem, Text(lang, LangId(9627), {h.name, std::to_string(h.pid)}),
        StopHolderCommand(h));
}

}  // namespace

std::vector<std::string> UdevRuleFolders() {
  return {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
}

// Installs the shipped rule with mode 644 under kUdevRuleName, reloads the rules and triggers the
// tty subsystem so that ports already present get the rule.
std::string UdevRuleInstallCommand(const std::string& shippedRule) {
  return "sudo install -m 644 " + shippedRule + " /etc/udev/rules.d/" + kUdevRuleName +
         " && sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=tty";
}

std::string ModeText(uint32_t mode) {
  // Example: a character device with permission bits 0660 gives crw-rw----.
  std::string s = S_ISCHR(mode) ? "c" : S_ISBLK(mode) ? "b" : S_ISDIR(mode) ? "d" : "-";
  const uint32_t bits[9] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP,
                            S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
  const char letters[] = "rwxrwxrwx";
  for (int i = 0; i < 9; ++i) s.push_back((mode & bits[i]) ? letters[i] : '-');
  return s;
}

ConnectionReport CheckConnection(const ConnectionFacts& facts, const LanguageTable& lang) {
  ConnectionReport report;
  const SystemFacts& sys = facts.system;
  // Set when any device finding is a problem. It decides below whether a missing udev rule is
  // reported as a Problem or only as a Note.
  bool deviceProblem = false;
  for (const DeviceFacts& d : facts.devices) {
    DeviceCheck check{d, {}};
    CheckDevice(check, sys, lang);
    for (const ConnectionFinding& f : check.findings)
      if (f.kind == ConnectionFinding::Kind::Problem) deviceProblem = true;
    report.devices.push_back(std::move(check));
  }

  auto add = [&](ConnectionFinding::Kind kind, std::string text, std::string fix = {},
                 std::string after = {}) {
    report.system.push_back({kind, std::move(text), std::move(fix), std::move(after)});
  };
  if (facts.devices.empty())
    add(ConnectionFinding::Kind::Problem, Text(lang, LangId(9628)), "sudo dmesg | tail -n 20");
  if (sys.brlttyInstalled)
    add(ConnectionFinding::Kind::Problem, Text(lang, LangId(9630)), "sudo apt-get remove brltty");
  else
    add(ConnectionFinding::Kind::Ok, Text(lang, LangId(9629)));
  const bool ruleInstalled = !sys.udevRule.empty();
  // A running ModemManager is a problem only while no udev rule is installed.
  if (!sys.modemManagerRunning)
    add(ConnectionFinding::Kind::Ok, Text(lang, LangId(9631)));
  else if (ruleInstalled)
    add(ConnectionFinding::Kind::Ok, Text(lang, LangId(9633)));
  else
    add(ConnectionFinding::Kind::Problem, Text(lang, LangId(9632)), "sudo systemctl stop ModemManager");
  if (ruleInstalled) {
    add(ConnectionFinding::Kind::Ok, Text(lang, LangId(9634), {sys.udevRule}));
  } else {
    // Wanted, but in the way of nothing while every device opens and ModemManager is away.
    const bool needed = deviceProblem || sys.modemManagerRunning;
    // Without a shipped rule there is no command to offer, so a further text is joined to the
    // message instead.
    if (!sys.shippedRule.empty())
      add(needed ? ConnectionFinding::Kind::Problem : ConnectionFinding::Kind::Note, Text(lang, LangId(9635)),
          UdevRuleInstallCommand(sys.shippedRule));
    else
      add(needed ? ConnectionFinding::Kind::Problem : ConnectionFinding::Kind::Note,
          Text(lang, LangId(9635)) + " " + Text(lang, LangId(9636)));
  }
  if (!sys.seesAllProcesses) add(ConnectionFinding::Kind::Note, Text(lang, LangId(9637)));

  // Each Problem finding adds one, from the devices and from the system list alike. Notes never
  // count.
  for (const auto& d : report.devices)
    for (const ConnectionFinding& f : d.findings) report.problems += f.kind == ConnectionFinding::Kind::Problem;
  for (const ConnectionFinding& f : report.system) report.problems += f.kind == ConnectionFinding::Kind::Problem;
  return report;
}

std::string ConnectionReportText(const ConnectionReport& report, const SystemFacts& sys,
                                 const LanguageTable& lang) {
  const std::string okMark = "[" + Text(lang, LangId(9613)) + "] ";
  const std::string problemMark = "[" + Text(lang, LangId(9614)) + "] ";
  const std::string noteMark = "[" + Text(lang, LangId(9615)) + "] ";
  const std::string fixMark = Text(lang, LangId(9616)) + " ";
  std::string out = Text(lang, LangId(9610)) + "\n\n";
  auto finding = [&](const ConnectionFinding& f, const std::string& indent) {
    out += indent +
           (f.kind == ConnectionFinding::Kind::Ok        ? okMark
            : f.kind == ConnectionFinding::Kind::Problem ? problemMark
                                               : noteMark) +
           f.text + "\n";
    // The fix and follow-up lines sit four spaces deeper than their finding.
    if (!f.fix.empty()) out += indent + "    " + fixMark + f.fix + "\n";
    if (!f.after.empty()) out += indent + "    " + f.after + "\n";
  };

  out += Text(lang, LangId(9611)) + "\n";
  for (const DeviceCheck& c : report.devices) {
    const DeviceFacts& d = c.facts;
    std::string line = "  " + d.path;
    // Mode and owner are shown only for a path that exists.
    if (d.exists) line += "  " + ModeText(d.mode) + " " + d.ownerName + ":" + d.groupName;
    if (!d.usbId.empty()) line += "  USB " + d.usbId;
    if (!d.description.empty()) line += "  " + d.description;
    out += line + "\n";
    if (d.chosen) out += "    " + Text(lang, LangId(9612)) + "\n";
    if (!d.stablePath.empty()) out += "    " + Text(lang, LangId(9617), {d.stablePath}) + "\n";
    for (const ConnectionFinding& f : c.findings) finding(f, "    ");
  }
  if (report.devices.empty()) out += "  -\n";

  out += "\n" + Text(lang, LangId(9638)) + "\n";
  std::string groups;
  // Group names are joined with commas.
  for (const std::string& g : sys.groupNames) groups += (groups.empty() ? "" : ", ") + g;
  out += "  " + Text(lang, LangId(9639), {sys.user, std::to_string(sys.uid), groups}) + "\n";
  for (const ConnectionFinding& f : report.system) finding(f, "  ");

  out += "\n";
  // Zero, one and several problems each have their own text, and only the last one includes the
  // count.
  if (report.problems == 0)
    out += Text(lang, LangId(9640)) + "\n";
  else if (report.problems == 1)
    out += Text(lang, LangId(9641)) + "\n";
  else
    out += Text(lang, LangId(9642), {std::to_string(report.problems)}) + "\n";
  return out;
}

}  // namespace kvx
