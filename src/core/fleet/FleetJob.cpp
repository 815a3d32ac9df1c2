/*
 * Programs a batch of radios over several ports at once, each port running its own chain: an
 * information read to identify the radio, the choice of a unit, a check that the plan can be
 * encoded, the write, an optional read-back to verify, and then a record of the outcome. Each Port
 * holds its own copy of the plan Workspace, a LinkMachine over it, prompts that answer without a
 * user and a driver that sends the link's events back to the job. The host feeds received bytes,
 * reply timeouts and pause ends in through Received, ReplyTimeout and PauseOver. LinkEnded picks
 * the next step from linkStage, so linkStage is set before every driver Start. Unit allocation
 * (given_, givenTo_), records_ and the running and stopping flags are shared by all ports, and
 * finished fires once the last port has ended.
 */
#include "core/fleet/FleetJob.h"

#include <time.h>

#include <algorithm>
#include <cstdio>

#include "core/app/BandTable.h"
#include "core/check/CheckData.h"
#include "core/files/Backups.h"
#include "core/files/DataDiff.h"
#include "core/image/PackAll.h"
#include "core/link/LinkDriver.h"
#include "core/link/Password.h"
#include "core/util/Text.h"

namespace kvx {

namespace {

// The serial number is read from at most kSerialWidth bytes of the image starting at this address.
constexpr size_t kSerialAddress = 0x0020;
constexpr size_t kSerialWidth = 16;

// Local time as "YYYY-MM-DD hh:mm:ss"; tm counts years from 1900 and months from 0, hence the
// +1900 and +1. localtime_r is the POSIX reentrant form.
std::string Stamp(std::chrono::system_clock::time_point when) {
  const time_t t = std::chrono::system_clock::to_time_t(when);
  tm local{};
  localtime_r(&t, &local);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return buf;
}

// Messages as one line each, joined.
std::string OneLineOf(const std::vector<std::string>& messages) {
  // Carriage returns are dropped and line feeds become spaces, and messages are separated by one
  // space: {"a\r\nb", "c"} gives "a b c".
  std::string out;
  for (const auto& m : messages) {
    if (!out.empty()) out += " ";
    for (char c : m) {
      if (c == '\r') continue;
      out.push_back(c == '\n' ? ' ' : c);
    }
  }
  return out;
}

// Collects what the encoders would show.
class Collector : public NoDialogPrompts {
 public:
  // Every text an encoder would show, in order; Message answers Ok, so encoding goes on past each
  // message.
  std::vector<std::string> shown;
  Answer Message(std::string_view text, Icon, Buttons, std::string_view) override {
    shown.emplace_back(text);
    return Answer::Ok;
  }
};

// Four hex digits at least, with a prefix: 256 gives "0x0100".
std::string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%04X", v);
  return buf;
}

// One clause per failure, in the order given, joined by "; ".
std::string IdentityProblem(const RadioIdentity& id, const AppState& plan,
                            const std::vector<IdentFailure>& failures) {
  std::string out;
  for (IdentFailure f : failures) {
    std::string text;
    switch (f) {
      case IdentFailure::ModelWrong:
        text = "the radio reports the model \"" + Latin1ToUtf8(id.model) + "\", not " +
               std::string(kExpectedModel);
        break;
      case IdentFailure::VersionWrong:
        text = "the radio reports the version \"" + Latin1ToUtf8(id.version) + "\", not " +
               plan.RadioVersion;
        break;
      case IdentFailure::BandWrong:
        text = "the radio is a " + DisplayModelName(id.model, id.bandCode) + " of band " +
               std::to_string(id.bandCode) + ", the plan is for a " +
               DisplayModelName(plan.RadioType, plan.BandCode) + " of band " +
               std::to_string(plan.BandCode);
        break;
      case IdentFailure::RadioKilled:
        text = "the radio is killed";
        break;
      case IdentFailure::RadioStunned:
        text = "the radio is stunned";
        break;
    }
    out += (out.empty() ? "" : "; ") + text;
  }
  return out;
}

}  // namespace

// "?" is returned only for a value outside the enumerators listed.
std::string_view FleetStageName(FleetStage stage) {
  switch (stage) {
    case FleetStage::Identify:
      return "identify";
    case FleetStage::Unit:
      return "unit";
    case FleetStage::Check:
      return "check";
    case FleetStage::Write:
      return "write";
    case FleetStage::Verify:
      return "verify";
    case FleetStage::Watch:
      return "watch";
    case FleetStage::Done:
      return "done";
  }
  return "?";
}

// On refusal `why` holds the first Error finding as "<area> <record or -> <field>: <message>",
// with " (N errors)" appended when there are several. Otherwise the working data are packed into a
// scratch image, and the messages the encoders would show become the reason.
bool PlanIsWritable(const Workspace& ws, std::string& why) {
  // The data check first: an error (one an encoder refuses, or one the radio would hold as
  // something else) stops the radio before anything is sent to it. Warnings do not.
  const CheckResult check = CheckData(ws);
  for (const Finding& f : check.findings) {
    if (f.severity != Severity::Error) continue;
    why = std::string(AreaName(f.area)) + " " + (f.record ? std::to_string(*f.record) : "-") +
          " " + f.field + ": " + f.message;
    if (check.errors > 1) why += " (" + std::to_string(check.errors) + " errors)";
    return false;
  }
  // Encoders may normalise what they encode: they work on copies.
  auto settings = std::make_unique<SettingsRecord>(ws.settings);
  auto channels = std::make_unique<ChannelList>(ws.channels);
  auto image = std::make_unique<RadioImage>();
  // The scratch image is cleared first, as PackAll expects; it is thrown away afterwards, since
  // only whether packing succeeds matters.
  ClearImage(*image);
  Collector collected;
  CodecContext ctx;
  ctx.prompts = &collected;
  ctx.app = &ws.app;
  if (PackAll(*settings, *channels, *image, ctx)) return true;
  why = collected.shown.empty() ? "the data cannot be encoded" : OneLineOf(collected.shown);
  return false;
}

// Bytes are taken up to the first NUL or the width limit, then trailing 0xFF bytes and spaces are
// trimmed, so "AB12" followed by two spaces and 0xFF bytes gives "AB12". The result is raw single
// bytes; callers convert it with Latin1ToUtf8 for display.
std::string SerialNumberOf(const RadioImage& image) {
  std::string serial;
  for (size_t i = 0; i < kSerialWidth; ++i) {
    const auto b = static_cast<char>(image[kSerialAddress + i]);
    if (b == '\0') break;
    serial.push_back(b);
  }
  while (!serial.empty() && (serial.back() == '\xFF' || serial.back() == ' ')) serial.pop_back();
  return serial;
}

// ---- one port ---------------------------------------------------------------------------------

struct FleetJob::Port {
  int index = 0;
  std::string name;
  FleetPortDevice* device = nullptr;
  std::unique_ptr<Workspace> ws;
  std::unique_ptr<LinkMachine> machine;
  std::unique_ptr<PortPrompts> prompts;
  std::unique_ptr<PortDriver> driver;
  FleetPortView view;

  // Also picks the password candidates in PasswordFor and the failure text in TransferFailure.
  FleetStage linkStage = FleetStage::Identify;  // the stage whose link runs
  bool linkRunning = false;
  // True while a pause is armed on the device; PauseOver acts only when it is set, and Stop ends a
  // resting port at once.
  bool resting = false;

  // The radio in hand.
  bool watching = false;  // a look for the next radio, not yet a radio
  std::chrono::system_clock::time_point started;
  std::chrono::steady_clock::time_point clock;
  bool haveIdentity = false;
  RadioIdentity identity;
  std::string serial;  // single bytes
  int unit = -1;       // position in units_
  std::unique_ptr<SettingsRecord> settings;
  std::unique_ptr<ChannelList> channels;
  std::string password;
  // Set when no candidate password matched the radio's block. It switches TransferFailure to a
  // password message and keeps AfterIdentify from blaming the identity.
  bool passwordRefused = false;
  std::vector<std::string> messages;
  // Count of frames sent identical to the one before; reported as the record's tries.
  int resends = 0;
  Frame lastSent;

  // The last radio finished on this port, for watching.
  bool haveLast = false;
  std::string lastSerial;
  bool lastFailed = false;
  // Set when, in wait mode, an identify found no radio on the port; Record clears it. It lets a
  // radio with no comparable serial count as a new one, and lets a failed radio be retried after
  // it was taken off.
  bool sawEmpty = false;
};

// Routes the link's port input and output and its timers to the port's device, its progress into
// the port's view, and its end to FleetJob::LinkEnded.
class FleetJob::PortDriver : public LinkDriver {
 public:
  PortDriver(FleetJob& job, Port& port, LinkMachine& machine, Prompts& prompts)
      : LinkDriver(machine, prompts), job_(job), port_(port) {}

 protected:
  bool OpenPort(std::string& reason) override { return port_.device->Open(reason); }
  void ClosePort() override { port_.device->Close(); }
  void Send(const Frame& bytes, size_t threshold) override {
    // lastSent is cleared before every link starts, so the first frame of a new link is never
    // counted as a resend.
    if (bytes == port_.lastSent) ++port_.resends;
    port_.lastSent = bytes;
    port_.device->Send(bytes, threshold);
  }
  void ArmTimer(int ms) override { port_.device->ArmTimer(ms); }
  void StopTimer() override { port_.device->StopTimer(); }
  void Progress(int percent) override {
    port_.view.percent = percent;
    job_.Changed(port_);
  }
  void Finished(LinkResult result) override { job_.LinkEnded(port_, result); }

 private:
  FleetJob& job_;
  Port& port_;
};

// The link's questions, answered without a user: the confirmations yes, the recovery question
// Cancel (each frame has been sent three times), the password from what the job has.
class FleetJob::PortPrompts : public NoDialogPrompts {
 public:
  PortPrompts(FleetJob& job, Port& port) : job_(job), port_(port) {}
  // OkCancel questions are confirmed without being kept. Only texts not answered by the first two
  // rules go into the port's messages, which become the failure reason when a link does not start.
  Answer Message(std::string_view text, Icon icon, Buttons buttons, std::string_view) override {
    if (icon == Icon::Question && buttons == Buttons::OkCancel) return Answer::Ok;
    if (buttons == Buttons::RetryCancel) return Answer::Cancel;
    port_.messages.emplace_back(text);
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
  }
  std::optional<std::string> ProgramPassword(std::string_view) override {
    return job_.PasswordFor(port_);
  }

 private:
  FleetJob& job_;
  Port& port_;
};

// ---- the job ----------------------------------------------------------------------------------

FleetJob::FleetJob(const Workspace& plan, std::vector<Unit> units, FleetOptions options)
    : plan_(std::make_unique<Workspace>(plan)),
      units_(std::move(units)),
      given_(units_.size(), false),
      options_(std::move(options)),
      givenTo_(units_.size()) {}

FleetJob::~FleetJob() = default;

// Each port gets its own copy of the plan, so the links never share working data. Machine, prompts
// and driver hold references to *p, which stay valid as ports_ grows because the Port lives on the
// heap. Start only starts ports added before it.
int FleetJob::AddPort(const std::string& port, FleetPortDevice& device) {
  auto p = std::make_unique<Port>();
  p->index = static_cast<int>(ports_.size());
  p->name = port;
  p->device = &device;
  p->ws = std::make_unique<Workspace>(*plan_);
  p->machine = std::make_unique<LinkMachine>(*p->ws);
  p->prompts = std::make_unique<PortPrompts>(*this, *p);
  p->driver = std::make_unique<PortDriver>(*this, *p, *p->machine, *p->prompts);
  p->view.port = port;
  ports_.push_back(std::move(p));
  return static_cast<int>(ports_.size()) - 1;
}

const FleetPortView& FleetJob::View(int port) const {
  // at() throws std::out_of_range for an index AddPort never returned.
  return ports_.at(static_cast<size_t>(port))->view;
}

FleetSummary FleetJob::Summary() const {
  FleetSummary s;
  s.radios = static_cast<int>(records_.size());
  s.ok = static_cast<int>(
      std::count_if(records_.begin(), records_.end(), [](const FleetRecord& r) { return r.ok; }));
  // Every record is either ok or failed; cutShort_ is counted apart and is not among the radios.
  s.failed = s.radios - s.ok;
  s.cutShort = cutShort_;
  return s;
}

void FleetJob::Start() {
  // A second Start while running, or a Start with no ports, does nothing.
  if (running_ || ports_.empty()) return;
  running_ = true;
  stopping_ = false;
  for (auto& p : ports_) StartRadio(*p);
}

void FleetJob::Stop() {
  if (!running_ || stopping_) return;
  stopping_ = true;
  // The loop also stops once running_ turns false, since ending the last open port runs finished.
  // A cancelled identify link comes back through AfterIdentify, which sees stopping_ and ends the
  // port.
  for (size_t i = 0; i < ports_.size() && running_; ++i) {
    Port& p = *ports_[i];
    if (p.view.ended) continue;
    if (p.resting) {
      p.device->StopPause();
      p.resting = false;
      EndPort(p);
    } else if (p.linkRunning && p.linkStage == FleetStage::Identify) {
      // Nothing has been written to this radio: give up its link now.
      p.driver->CancelLink();
    }
    // A port writing or verifying finishes its radio first.
  }
}

void FleetJob::Received(int port, ConstBytes buffer) {
  // Received bytes and timer expiries go straight to the port's driver, which drives the
  // LinkMachine.
  ports_.at(static_cast<size_t>(port))->driver->BufferReached(buffer);
}

void FleetJob::ReplyTimeout(int port) {
  ports_.at(static_cast<size_t>(port))->driver->TimerExpired();
}

void FleetJob::PauseOver(int port) {
  Port& p = *ports_.at(static_cast<size_t>(port));
  // A pause that was already stopped, or never armed, is ignored.
  if (!p.resting) return;
  p.resting = false;
  StartRadio(p);
}

void FleetJob::Changed(const Port& p) {
  if (changed) changed(p.index);
}

void FleetJob::SetStage(Port& p, FleetStage stage) {
  p.view.stage = stage;
  // Every stage change starts its progress from 0.
  p.view.percent = 0;
  Changed(p);
}

void FleetJob::StartRadio(Port& p) {
  // A radio is never begun once stopping; the port ends instead.
  if (stopping_) {
    EndPort(p);
    return;
  }
  p.started = now();
  p.clock = std::chrono::steady_clock::now();
  p.haveIdentity = false;
  p.identity = {};
  p.serial.clear();
  p.unit = -1;
  p.passwordRefused = false;
  p.messages.clear();
  p.resends = 0;
  p.lastSent.clear();
  // While watching, the last radio's serial, unit and result stay shown until a new radio is
  // identified.
  if (!p.watching) {
    p.view.serial.clear();
    p.view.unit.clear();
    p.view.result = FleetPortView::Result::None;
  }
  Workspace& ws = *p.ws;
  // The link's settings come fresh from the plan each time, with this port and the job's password;
  // each radio starts with an information read.
  ws.app = plan_->app;
  ws.app.ComPort = p.name;
  ws.app.ProgramPassWord = options_.password;
  SetStage(p, p.watching ? FleetStage::Watch : FleetStage::Identify);
  p.linkStage = FleetStage::Identify;
  p.linkRunning = true;
  p.driver->Start(CommMode::InfoRead);
}

void FleetJob::LinkEnded(Port& p, LinkResult result) {
  p.linkRunning = false;
  // Only the stages that run a link have a follow-up; any other value is ignored.
  switch (p.linkStage) {
    case FleetStage::Identify:
      AfterIdentify(p, result);
      break;
    case FleetStage::Write:
      AfterWrite(p, result);
      break;
    case FleetStage::Verify:
      AfterVerify(p, result);
      break;
    default:
      break;
  }
}

std::optional<std::string> FleetJob::PasswordFor(Port& p) {
  // Before the unit is known every password at hand is tried against the one the radio sent;
  // the comparison is local, the radio sees nothing of it.
  std::vector<std::string> candidates;
  // During identify the job password is tried first, then each unit's own password in unit order.
  // Later links use only the password chosen for this radio.
  if (p.linkStage == FleetStage::Identify) {
    candidates.push_back(options_.password);
    for (const Unit& u : units_)
      if (u.password) candidates.push_back(*u.password);
  } else {
    candidates.push_back(p.password);
  }
  const auto& block = p.machine->RadioPasswordBlock();
  for (const auto& c : candidates) {
    // The first candidate that matches the block the radio sent is returned.
    if (RadioPasswordMatches(ConstBytes(block.data(), block.size()), c)) return c;
  }
  p.passwordRefused = true;
  return std::nullopt;
}

std::string FleetJob::TransferFailure(const Port& p, std::string_view what) const {
  if (p.passwordRefused) {
    return p.linkStage == FleetStage::Identify
               ? "the radio's programming password is none of those given"
               : "the radio's programming password is not the unit's";
  }
  const unsigned at = p.machine->BlockAddress();
  // A block address below the link's first address (0x0100 when writing, 0x0010 otherwise) means
  // the radio stopped before any such block was reached. A write stopped at 0x0240 reads "the
  // radio stopped answering at block 0x0240 while writing".
  const unsigned first = p.linkStage == FleetStage::Write ? 0x0100 : 0x0010;
  if (at >= first)
    return "the radio stopped answering at block " + Hex4(at) + " while " + std::string(what);
  return "the radio stopped answering before " + std::string(what);
}

void FleetJob::AfterIdentify(Port& p, LinkResult result) {
  if (stopping_) {
    // Only without waiting does an unfinished identify count as a radio cut short; a watching port
    // had no radio in hand yet.
    if (!options_.wait) ++cutShort_;
    EndPort(p);
    return;
  }
  if (result == LinkResult::NotStarted) {
    // The port cannot be opened: nothing will answer on it.
    p.watching = false;
    Record(p, false, FleetStage::Identify,
           p.messages.empty() ? "the port cannot be opened" : OneLineOf(p.messages));
    EndPort(p);
    return;
  }
  // No identity means nothing answered: a waiting port marks itself seen empty and rests,
  // otherwise the radio fails.
  if (!p.machine->HaveIdentity()) {
    if (options_.wait) {
      p.sawEmpty = true;
      Rest(p);
    } else {
      Fail(p, FleetStage::Identify, "the radio does not answer");
    }
    return;
  }
  // The serial is taken only from a complete read; a partial image yields an empty one.
  const std::string serial = result == LinkResult::Succeeded ? SerialNumberOf(p.ws->image) : "";
  if (options_.wait && p.haveLast) {
    // Only a radio other than the last one is programmed; a failed radio may be tried again once
    // it has been taken off the port.
    const bool known = !serial.empty() && !p.lastSerial.empty();
    // With last serial "A1" and new "A1" the radio is the same and is skipped, unless it failed
    // and the port has been seen empty since. When either serial is unknown, only an empty port
    // seen in between makes it a new radio.
    const bool other = known ? serial != p.lastSerial : p.sawEmpty;
    const bool again = p.lastFailed && p.sawEmpty;
    if (!other && !again) {
      Rest(p);
      return;
    }
  }
  p.watching = false;
  p.haveIdentity = true;
  p.identity = p.machine->Identity();
  p.serial = serial;
  p.view.serial = Latin1ToUtf8(serial);
  p.view.result = FleetPortView::Result::None;
  p.view.unit.clear();
  SetStage(p, FleetStage::Identify);

  if (result != LinkResult::Succeeded) {
    // For a partial read, identity mismatches explain the failure unless the password was refused.
    const auto failures = CheckIdentification(p.identity, CommMode::InfoRead, plan_->app);
    if (!p.passwordRefused && !failures.empty())
      Fail(p, FleetStage::Identify, IdentityProblem(p.identity, plan_->app, failures));
    else
      Fail(p, FleetStage::Identify, TransferFailure(p, "reading its information"));
    return;
  }
  // Everything the write would refuse is refused here, before anything is written.
  const auto failures = CheckIdentification(p.identity, CommMode::Write, plan_->app);
  if (!failures.empty()) {
    Fail(p, FleetStage::Identify, IdentityProblem(p.identity, plan_->app, failures));
    return;
  }

  // Units apply only when the job was given some; without units every radio gets the plan as it
  // stands.
  SetStage(p, FleetStage::Unit);
  if (!units_.empty()) {
    std::string why;
    const Unit* unit = ChooseUnit(p, why);
    if (!unit) {
      Fail(p, FleetStage::Unit, why);
      return;
    }
    p.unit = static_cast<int>(unit - units_.data());
    // The unit is marked taken at once, so ChooseUnit on other ports passes it over.
    given_[static_cast<size_t>(p.unit)] = true;
    givenTo_[static_cast<size_t>(p.unit)] = p.serial;
    p.view.unit = unit->name;
  }
  const Unit* unit = p.unit >= 0 ? &units_[static_cast<size_t>(p.unit)] : nullptr;

  SetStage(p, FleetStage::Check);
  p.settings = std::make_unique<SettingsRecord>(plan_->settings);
  p.channels = std::make_unique<ChannelList>(plan_->channels);
  // The unit's changes go into per-radio copies; the plan itself is left untouched for the next
  // radio.
  if (unit) ApplyUnit(*unit, *p.settings, *p.channels);
  p.password = unit && unit->password ? *unit->password : options_.password;
  Workspace& ws = *p.ws;
  ws.app = plan_->app;
  ws.app.ComPort = p.name;
  ws.app.ProgramPassWord = p.password;
  // PlanIsWritable and the write link both read the port's Workspace, so the radio's data go there
  // first.
  ws.settings = *p.settings;
  ws.channels = *p.channels;
  std::string why;
  if (!PlanIsWritable(ws, why)) {
    // Nothing was written: the unit may go to another radio.
    if (p.unit >= 0) {
      given_[static_cast<size_t>(p.unit)] = false;
      givenTo_[static_cast<size_t>(p.unit)].clear();
    }
    Fail(p, FleetStage::Check, why);
    return;
  }

  SetStage(p, FleetStage::Write);
  if (options_.backups) {
    const BackupResult backup = BackupBeforeWrite(ws);
    // A failed backup is only reported through note; the write still goes ahead.
    if (!backup.ok && note) note(p.index, BackupNote(backup));
  }
  // Messages and the resend baseline are cleared so that the failure text and the resend count
  // concern this link only.
  p.messages.clear();
  p.lastSent.clear();
  p.linkStage = FleetStage::Write;
  p.linkRunning = true;
  p.driver->Start(CommMode::Write);
}

void FleetJob::AfterWrite(Port& p, LinkResult result) {
  if (result != LinkResult::Succeeded) {
    // When the link did not start and left messages, they are the reason; otherwise the reason
    // comes from where the transfer stopped.
    Fail(p, FleetStage::Write,
         result == LinkResult::NotStarted && !p.messages.empty() ? OneLineOf(p.messages)
                                                                 : TransferFailure(p, "writing"));
    return;
  }
  if (!options_.verify) {
    Succeed(p);
    return;
  }
  SetStage(p, FleetStage::Verify);
  p.messages.clear();
  p.lastSent.clear();
  p.linkStage = FleetStage::Verify;
  p.linkRunning = true;
  p.driver->Start(CommMode::Read);
}

void FleetJob::AfterVerify(Port& p, LinkResult result) {
  if (result != LinkResult::Succeeded) {
    Fail(p, FleetStage::Verify,
         result == LinkResult::NotStarted && !p.messages.empty()
             ? OneLineOf(p.messages)
             : TransferFailure(p, "reading it back"));
    return;
  }
  std::vector<FieldDifference> differences;
  // The data given to the write are compared with the image read back; false means they could not
  // be encoded for the comparison.
  if (!VerifyRadio(*p.settings, *p.channels, plan_->app, p.machine->ReadImage(), p.ws->app,
                   differences)) {
    Fail(p, FleetStage::Verify, "the written data cannot be encoded for the comparison");
    return;
  }
  if (!differences.empty()) {
    // With 3 differences the reason reads "3 fields differ from what was written, first " followed
    // by the first difference.
    Fail(p, FleetStage::Verify,
         std::to_string(differences.size()) + (differences.size() == 1 ? " field" : " fields") +
             " differ from what was written, first " + FormatDifference(differences.front()));
    return;
  }
  Succeed(p);
}

const Unit* FleetJob::ChooseUnit(const Port& p, std::string& why) {
  // The unit of this serial number; then one this radio had before (tried again after a
  // failure); then the next unit for this port; then the next unit bound to no radio or port.
  // Units bound to a serial number or a port are kept for that radio or port.
  if (!p.serial.empty()) {
    // Unit serials are compared in UTF-8, while givenTo_ holds the raw bytes, just as p.serial
    // does.
    const std::string serial = Latin1ToUtf8(p.serial);
    // A unit bound to this serial is returned even when it is already marked taken.
    for (const Unit& u : units_)
      if (u.serial == serial) return &u;
    // After a failed write the unit stays marked taken for this serial, so the same radio gets it
    // back when retried.
    for (size_t i = 0; i < units_.size(); ++i)
      if (given_[i] && givenTo_[i] == p.serial && units_[i].serial.empty()) return &units_[i];
  }
  for (size_t i = 0; i < units_.size(); ++i)
    if (!given_[i] && units_[i].serial.empty() && SamePort(units_[i].port, p.name))
      return &units_[i];
  for (size_t i = 0; i < units_.size(); ++i)
    if (!given_[i] && units_[i].serial.empty() && units_[i].port.empty()) return &units_[i];
  why = "no unit left";
  return nullptr;
}

// Fail and Succeed both record the radio and then move the port on through Next.
void FleetJob::Fail(Port& p, FleetStage stage, std::string reason) {
  Record(p, false, stage, std::move(reason));
  Next(p);
}

void FleetJob::Succeed(Port& p) {
  Record(p, true, FleetStage::Done, {});
  Next(p);
}

void FleetJob::Record(Port& p, bool ok, FleetStage stage, std::string reason) {
  FleetRecord r;
  r.started = Stamp(p.started);
  // started comes from the system clock set by StartRadio; seconds below uses the steady clock so
  // clock changes do not distort it.
  r.finished = Stamp(now());
  r.port = p.name;
  r.serial = Latin1ToUtf8(p.serial);
  if (p.haveIdentity) {
    r.model = DisplayModelName(p.identity.model, p.identity.bandCode);
    r.band = std::to_string(p.identity.bandCode);
    r.version = Latin1ToUtf8(p.identity.version);
  }
  if (p.unit >= 0) {
    const Unit& u = units_[static_cast<size_t>(p.unit)];
    r.unit = u.name;
    r.fields = u.SettingsText();
  }
  r.ok = ok;
  // Stage and reason are filled in only for failures, so a successful record has both empty.
  if (!ok) {
    r.stage = std::string(FleetStageName(stage));
    r.reason = std::move(reason);
  }
  r.tries = p.resends;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - p.clock).count();
  records_.push_back(r);
  p.view.radios++;
  p.view.result = ok ? FleetPortView::Result::Ok : FleetPortView::Result::Failed;
  p.view.reason = r.reason;
  // A failure keeps the percent it reached, showing where the link stopped.
  p.view.percent = ok ? 100 : p.view.percent;
  // These last-radio fields are what AfterIdentify compares a new radio against while watching.
  p.haveLast = true;
  p.lastSerial = p.serial;
  p.lastFailed = !ok;
  p.sawEmpty = false;
  Changed(p);
  if (recorded) recorded(records_.back());
}

void FleetJob::Next(Port& p) {
  // In wait mode the port goes back to watching after each radio; otherwise one radio per port
  // ends it.
  if (options_.wait && !stopping_) {
    p.watching = true;
    Rest(p);
  } else {
    EndPort(p);
  }
}

void FleetJob::Rest(Port& p) {
  if (stopping_) {
    EndPort(p);
    return;
  }
  p.watching = true;
  p.resting = true;
  p.view.stage = FleetStage::Watch;
  Changed(p);
  // When the pause is over, PauseOver runs StartRadio, which makes another information read in the
  // Watch stage.
  p.device->ArmPause(options_.watchPauseMs);
}

void FleetJob::EndPort(Port& p) {
  // Ending twice does nothing, so finished cannot fire twice for one port.
  if (p.view.ended) return;
  p.view.ended = true;
  p.view.stage = FleetStage::Done;
  Changed(p);
  const bool all =
      std::all_of(ports_.begin(), ports_.end(), [](const auto& q) { return q->view.ended; });
  if (all && running_) {
    // running_ is cleared before finished runs, so a Start from that callback can begin a new run.
    running_ = false;
    if (finished) finished();
  }
}

}  // namespace kvx
