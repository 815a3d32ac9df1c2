#pragma once
// The connection check (kvx50-cli doctor, Help > Connection Check...): what stands between the
// user and the programming cable, and for each problem the command that fixes it. The facts are
// gathered by platform/ConnectionFacts (devices, /proc, groups); everything decided from them is
// here, so that every case can be tried without a machine in that state. Nothing is changed.
#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

class LanguageTable;

// A process that has a device open.
struct PortHolder {
  int pid = 0;
  std::string name;  // its command name ("ModemManager")
  bool sameUser = false;
};

struct DeviceFacts {
  std::string path;     // "/dev/ttyUSB0", or a path given by the user
  bool chosen = false;  // the port chosen in the program
  bool exists = false;
  bool isDevice = false;  // a character device
  std::string stablePath;
  std::string description;
  std::string usbId;  // "1a86:7523"; empty when not on USB
  uint32_t mode = 0;  // st_mode
  uint32_t ownerUid = 0;
  uint32_t groupGid = 0;
  std::string ownerName;
  std::string groupName;
  bool canOpen = false;  // this process may open it for reading and writing (ACLs included)
  std::vector<PortHolder> holders;  // other processes that have it open
};

struct SystemFacts {
  std::string user;
  uint32_t uid = 0;
  std::vector<uint32_t> processGroups;   // the groups this session runs with
  std::vector<uint32_t> databaseGroups;  // the groups the group database gives the user
  std::vector<std::string> groupNames;   // of processGroups, for the report
  bool brlttyInstalled = false;
  bool modemManagerRunning = false;
  std::string udevRule;           // where our rule is installed; empty when it is not
  std::string shippedRule;        // a copy of the rule to install from; empty when none is at hand
  bool seesAllProcesses = false;  // root: the open files of every process can be read
};

struct ConnectionFacts {
  std::vector<DeviceFacts> devices;
  SystemFacts system;
};

// The name of our udev rule, where udev reads rules, and the command that installs a copy.
inline constexpr const char* kUdevRuleName = "60-kvx50.rules";
std::vector<std::string> UdevRuleFolders();
std::string UdevRuleInstallCommand(const std::string& shippedRule);

struct ConnectionFinding {
  enum class Kind { Ok, Problem, Note };
  Kind kind = Kind::Ok;
  std::string text;   // in the current language
  std::string fix;    // the exact command; empty when there is none
  std::string after;  // what to do once the command ran; empty when nothing
};

struct DeviceCheck {
  DeviceFacts facts;
  std::vector<ConnectionFinding> findings;
};

struct ConnectionReport {
  std::vector<DeviceCheck> devices;
  std::vector<ConnectionFinding> system;
  int problems = 0;
};

ConnectionReport CheckConnection(const ConnectionFacts& facts, const LanguageTable& lang);

// The report as text, the same in the terminal and in the window.
std::string ConnectionReportText(const ConnectionReport& report, const SystemFacts& system,
                                 const LanguageTable& lang);

// "crw-rw----" for a st_mode.
std::string ModeText(uint32_t mode);

}  // namespace kvx
