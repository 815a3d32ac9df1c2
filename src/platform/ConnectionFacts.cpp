/*
 * Gathers the facts a connection check reports, changing nothing. GatherConnectionFacts first
 * fills the system part: the effective user, the groups held now and those in the database,
 * brltty, the udev rules, and ModemManager, which is found by command name among the /proc
 * processes. It then merges candidate devices from the Qt port list, the ttyUSB/ttyACM nodes in
 * the device folder, the named ports and the chosen port, keeping one entry per canonical path.
 * For each existing node it records ownership, mode, whether it opens for reading and writing, its
 * stable link, and the other processes holding it open.
 */
#include "platform/ConnectionFacts.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "core/link/SerialPorts.h"
#include "platform/SerialLink.h"
#include "platform/SystemPorts.h"

namespace kvx {

namespace fs = std::filesystem;

namespace {

std::string UserName(uid_t uid) {
  if (const passwd* pw = ::getpwuid(uid)) return pw->pw_name;
  return std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  if (const group* gr = ::getgrgid(gid)) return gr->gr_name;
  return std::to_string(gid);
}

// The effective group plus the supplementary list; the set drops a duplicate when the effective
// group is also listed and returns them sorted, and the first getgroups call only asks for the
// count.
std::vector<uint32_t> ProcessGroups() {
  std::set<uint32_t> groups{::getegid()};
  const int n = ::getgroups(0, nullptr);
  if (n > 0) {
    std::vector<gid_t> list(static_cast<size_t>(n));
    const int got = ::getgroups(n, list.data());
    for (int i = 0; i < got; ++i) groups.insert(list[static_cast<size_t>(i)]);
  }
  return {groups.begin(), groups.end()};
}

// The groups the database gives the user (what the next login will have).
std::vector<uint32_t> DatabaseGroups(uid_t uid) {
  const passwd* pw = ::getpwuid(uid);
  if (!pw) return {};
  const std::string name = pw->pw_name;
  const gid_t base = pw->pw_gid;
  // getgrouplist fails when 64 entries are too few and sets n to the count needed, so one resize
  // and a second call fill the list; if that call fails too, only the primary group is reported.
  int n = 64;
  std::vector<gid_t> list(static_cast<size_t>(n));
  if (::getgrouplist(name.c_str(), base, list.data(), &n) < 0) {
    list.resize(static_cast<size_t>(n));
    if (::getgrouplist(name.c_str(), base, list.data(), &n) < 0) return {base};
  }
  return {list.begin(), list.begin() + n};
}

std::string ReadFirstLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

struct Process {
  int pid;
  std::string name;
  uid_t uid;
};

// Every process's number, command name and user; `opened` gets, per device, who has it open
// (as far as this process may look).
std::vector<Process> Processes(std::map<std::string, std::vector<int>>& opened) {
  std::vector<Process> out;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Only numbered entries of /proc are processes; "self" and files such as "meminfo" are
    // skipped.
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    struct stat st {};
    // The owner of the /proc entry is taken as the process's user.
    if (::stat(it->path().c_str(), &st) != 0) continue;
    const int pid = std::stoi(name);
    out.push_back({pid, ReadFirstLine(it->path() / "comm"), st.st_uid});
    std::error_code e2;
    for (fs::directory_iterator fd(it->path() / "fd", e2), fdEnd; !e2 && fd != fdEnd;
         fd.increment(e2)) {
      std::error_code e3;
      const fs::path target = fs::read_symlink(fd->path(), e3);
      // Targets are recorded as the link gives them and are later looked up by each device's
      // canonical path.
      if (!e3 && target.string().starts_with("/dev/")) opened[target.string()].push_back(pid);
    }
  }
  return out;
}

bool IsSerialNode(const std::string& name) {
  return name.starts_with("ttyUSB") || name.starts_with("ttyACM");
}

// The shipped copy of the rule: beside an installed program (<prefix>/lib/udev/rules.d) or in
// the build tree (build/lib/udev/rules.d).
std::string ShippedRule() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // Two levels up from the executable: /opt/app/bin/prog gives /opt/app/lib/udev/rules.d followed
  // by the rule name.
  const fs::path rule = exe.parent_path().parent_path() / "lib/udev/rules.d" / kUdevRuleName;
  return fs::is_regular_file(rule, ec) ? rule.string() : std::string();
}

std::string InstalledRule() {
  // The first folder of UdevRuleFolders holding a file of the rule's name wins; the result is
  // empty when none does.
  for (const std::string& folder : UdevRuleFolders()) {
    std::error_code ec;
    const fs::path rule = fs::path(folder) / kUdevRuleName;
    if (fs::is_regular_file(rule, ec)) return rule.string();
  }
  return {};
}

bool BrlttyInstalled() {
  std::error_code ec;
  // Only these three fixed locations are looked at.
  for (const char* path : {"/usr/bin/brltty", "/bin/brltty", "/usr/sbin/brltty"})
    if (fs::exists(path, ec)) return true;
  return false;
}

}  // namespace

ConnectionFacts GatherConnectionFacts(const ConnectionFactsRequest& request) {
  ConnectionFacts facts;
  SystemFacts& sys = facts.system;
  const uid_t uid = ::geteuid();
  sys.uid = uid;
  sys.user = UserName(uid);
  sys.processGroups = ProcessGroups();
  sys.databaseGroups = DatabaseGroups(uid);
  for (uint32_t g : sys.processGroups) sys.groupNames.push_back(GroupName(g));
  sys.brlttyInstalled = BrlttyInstalled();
  sys.udevRule = InstalledRule();
  sys.shippedRule = ShippedRule();
  // Other users' /proc fd entries are normally unreadable, so only root is taken to see every
  // holder.
  sys.seesAllProcesses = uid == 0;

  std::map<std::string, std::vector<int>> opened;
  const std::vector<Process> processes = Processes(opened);
  for (const Process& p : processes)
    if (p.name == "ModemManager") sys.modemManagerRunning = true;

  // The devices: the ports Qt lists, the USB serial nodes it may have missed, the chosen port
  // and the ports named; each once, by its real path.
  SystemPorts system;
  const std::vector<PortInfo> listed = system.List();
  struct Wanted {
    std::string path;
    const PortInfo* info = nullptr;
  };
  std::vector<Wanted> wanted;
  // Listed ports carry their PortInfo, so their description and USB id need no later lookup.
  for (const PortInfo& p : listed) wanted.push_back({request.devFolder + "/" + p.name, &p});
  std::error_code ec;
  std::vector<std::string> nodes;
  for (fs::directory_iterator it(request.devFolder, ec), end; !ec && it != end; it.increment(ec))
    if (IsSerialNode(it->path().filename().string())) nodes.push_back(it->path().string());
  std::sort(nodes.begin(), nodes.end(),
            [](const std::string& a, const std::string& b) { return PortNameLess(a, b); });
  for (const std::string& n : nodes) wanted.push_back({n, nullptr});
  std::vector<std::string> named = request.ports;
  for (const std::string& p : named) wanted.push_back({PortDevicePath(p), nullptr});
  // The chosen port goes last, so when it repeats an earlier device it only sets that device's
  // chosen flag.
  if (!request.chosenPort.empty()) wanted.push_back({PortDevicePath(request.chosenPort), nullptr});

  std::map<std::string, size_t> byRealPath;
  const std::string chosenPath = PortDevicePath(request.chosenPort);
  for (const Wanted& w : wanted) {
    std::error_code e2;
    const fs::path real = fs::canonical(w.path, e2);
    // A path that canonical cannot resolve, such as a missing node, is keyed by itself and still
    // reported, with exists false.
    const std::string key = e2 ? w.path : real.string();
    // Chosen is matched on the path as given; a link to the chosen device under another name is
    // marked through the duplicate branch below.
    const bool chosen = !request.chosenPort.empty() && w.path == chosenPath;
    if (auto it = byRealPath.find(key); it != byRealPath.end()) {
      if (chosen) facts.devices[it->second].chosen = true;
      continue;
    }
    byRealPath[key] = facts.devices.size();
    DeviceFacts d;
    d.path = w.path;
    d.chosen = chosen;
    if (w.info) {
      d.description = w.info->description;
      d.usbId = UsbIdText(*w.info);
    } else {
      // An unlisted entry that resolves to a listed port, such as a by-id link to ttyUSB0, takes
      // that port's description and USB id.
      for (const PortInfo& p : listed)
        if (request.devFolder + "/" + p.name == key) {
          d.description = p.description;
          d.usbId = UsbIdText(p);
        }
    }
    struct stat st {};
    d.exists = ::stat(w.path.c_str(), &st) == 0;
    if (d.exists) {
      d.isDevice = S_ISCHR(st.st_mode);
      d.mode = st.st_mode;
      d.ownerUid = st.st_uid;
      d.groupGid = st.st_gid;
      d.ownerName = UserName(st.st_uid);
      d.groupName = GroupName(st.st_gid);
      // With the effective ids, as an open would be checked (ACLs included).
      d.canOpen = ::faccessat(AT_FDCWD, w.path.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
      // The stable link is looked up from the canonical path, not from the name the device was
      // asked by.
      d.stablePath = StablePortPath(key);
      if (auto holders = opened.find(key); holders != opened.end()) {
        const int self = ::getpid();
        for (int pid : holders->second) {
          // This process's own descriptors are not reported as holders.
          if (pid == self) continue;
          auto p = std::find_if(processes.begin(), processes.end(),
                                [pid](const Process& q) { return q.pid == pid; });
          if (p == processes.end()) continue;
          // A process with the same device open on several descriptors is listed once.
          if (std::any_of(d.holders.begin(), d.holders.end(),
                          [pid](const PortHolder& h) { return h.pid == pid; }))
            continue;
          // The last field tells whether the holder runs as this process's effective user.
          d.holders.push_back({pid, p->name, p->uid == uid});
        }
      }
    }
    facts.devices.push_back(std::move(d));
  }
  return facts;
}

}  // namespace kvx
