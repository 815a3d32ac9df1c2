#pragma once
// The dealer's station: one plan written to a fleet of radios on several ports at once, each
// radio with its own unit of the units table, verified and logged.
//
// Each port runs its own LinkMachine over a workspace of its own; the machines are pure, so
// all ports run side by side on one thread. For every radio a port goes through:
//   identify  the radio-information read: identity and serial number; a radio whose model,
//             band or state the write would refuse fails here, before anything is written
//   unit      the unit whose Serial is the radio's, else the next unit whose Port is this port,
//             else the next unit with neither, in table order ("no unit left" when none is)
//   check     the plan with the unit's fields set, through the check a write must pass
//   write     one write, exactly as the write command does it (the radio's own area and the
//             calibration block are never written); the data about to be written are backed up
//   verify    a full read compared field by field with what was written
// and then gives one log record. A failure ends that radio only; the other ports go on.
//
// With `wait`, a port that has finished a radio watches for the next one with the
// radio-information read (a read only) and programs the first radio whose serial number differs
// from the last one's. Stop() ends every port at its next safe point: a port that is writing
// (or verifying what it wrote) finishes that radio first.
//
// The device side of each port (the serial port and the two timers) is a FleetPortDevice; its
// events come back through Received, ReplyTimeout and PauseOver.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/files/Workspace.h"
#include "core/fleet/FleetLog.h"
#include "core/fleet/UnitsTable.h"
#include "core/link/LinkMachine.h"

namespace kvx {

class FleetPortDevice {
 public:
  virtual ~FleetPortDevice() = default;
  // Open the port with the link's serial settings; `reason` says why not.
  virtual bool Open(std::string& reason) = 0;
  virtual void Close() = 0;
  // Empty both buffers, set the receive threshold, write the frame in one write; hand the whole
  // buffer to FleetJob::Received once at least `threshold` bytes are there.
  virtual void Send(const Frame& bytes, size_t threshold) = 0;
  // The reply timer: FleetJob::ReplyTimeout when it runs out.
  virtual void ArmTimer(int ms) = 0;
  virtual void StopTimer() = 0;
  // The pause between two looks for the next radio: FleetJob::PauseOver when it is over.
  virtual void ArmPause(int ms) = 0;
  virtual void StopPause() = 0;
};

enum class FleetStage { Identify, Unit, Check, Write, Verify, Watch, Done };

// "identify", "unit", "check", "write", "verify", "watch", "done": the words of the log.
std::string_view FleetStageName(FleetStage stage);

struct FleetOptions {
  bool verify = true;
  bool wait = false;
  // The programming password of every radio whose unit gives none.
  std::string password;
  // How long a watching port rests between two looks for the next radio.
  int watchPauseMs = 1000;
  // Keep a backup of what is about to be written, as every write does.
  bool backups = true;
};

// What a port shows: its stage, the progress of its transfer, the radio and unit it is on and
// the result of its last radio.
struct FleetPortView {
  std::string port;
  FleetStage stage = FleetStage::Identify;
  int percent = 0;
  std::string serial;  // UTF-8
  std::string unit;
  // The end of the last radio: none yet (or a new radio is on), ok, or failed and why.
  enum class Result { None, Ok, Failed } result = Result::None;
  std::string reason;
  int radios = 0;      // radios finished on this port
  bool ended = false;  // the port has stopped for good
};

struct FleetSummary {
  int radios = 0;
  int ok = 0;
  int failed = 0;
  // Ports that stopped with a radio not yet programmed (Stop() before it was written).
  int cutShort = 0;
};

// The check that gates every radio before its write: false with the reason when the data check
// finds an error in the radio's data (the plan with its unit) or they cannot be encoded.
bool PlanIsWritable(const Workspace& ws, std::string& why);

// The radio's serial number from its information area (0x0020-0x002F): up to the first 0x00,
// trailing 0xFF and blanks removed, single bytes.
std::string SerialNumberOf(const RadioImage& image);

class FleetJob {
 public:
  // `plan` is copied: the job never changes the caller's data. The units must have passed
  // CheckUnitsTable; an empty list gives every radio the plan as it is.
  FleetJob(const Workspace& plan, std::vector<Unit> units, FleetOptions options);
  ~FleetJob();
  FleetJob(const FleetJob&) = delete;
  FleetJob& operator=(const FleetJob&) = delete;

  // A port and its device (which must outlive the job); returns its index. Before Start only.
  int AddPort(const std::string& port, FleetPortDevice& device);

  void Start();
  // Ends every port at its next safe point; finished() follows once all have ended.
  void Stop();
  bool Running() const { return running_; }
  bool Stopping() const { return stopping_; }

  // Device events.
  void Received(int port, ConstBytes buffer);
  void ReplyTimeout(int port);
  void PauseOver(int port);

  size_t PortCount() const { return ports_.size(); }
  const FleetPortView& View(int port) const;
  const std::vector<FleetRecord>& Records() const { return records_; }
  FleetSummary Summary() const;
  // Which units have been given out (by table position).
  const std::vector<bool>& UnitsGiven() const { return given_; }

  // Observers: a port's view changed; a radio's record is ready (log it); every port ended;
  // a note for the user (a backup that could not be kept).
  std::function<void(int port)> changed;
  std::function<void(const FleetRecord&)> recorded;
  std::function<void()> finished;
  std::function<void(int port, const std::string& text)> note;
  // The clock of the log's time stamps (tests set it).
  std::function<std::chrono::system_clock::time_point()> now = [] {
    return std::chrono::system_clock::now();
  };

 private:
  class PortDriver;
  class PortPrompts;
  struct Port;

  void StartRadio(Port& p);
  void LinkEnded(Port& p, LinkResult result);
  void AfterIdentify(Port& p, LinkResult result);
  void AfterWrite(Port& p, LinkResult result);
  void AfterVerify(Port& p, LinkResult result);
  void Fail(Port& p, FleetStage stage, std::string reason);
  void Succeed(Port& p);
  void Record(Port& p, bool ok, FleetStage stage, std::string reason);
  void Next(Port& p);
  void Rest(Port& p);
  void EndPort(Port& p);
  void SetStage(Port& p, FleetStage stage);
  const Unit* ChooseUnit(const Port& p, std::string& why);
  std::optional<std::string> PasswordFor(Port& p);
  std::string TransferFailure(const Port& p, std::string_view what) const;
  void Changed(const Port& p);

  std::unique_ptr<Workspace> plan_;
  std::vector<Unit> units_;
  std::vector<bool> given_;
  FleetOptions options_;
  std::vector<std::string> givenTo_;  // the serial number each unit was given to
  std::vector<std::unique_ptr<Port>> ports_;
  std::vector<FleetRecord> records_;
  bool running_ = false;
  bool stopping_ = false;
  int cutShort_ = 0;
};

}  // namespace kvx
