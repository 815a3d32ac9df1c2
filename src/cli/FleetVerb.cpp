// kvx50-cli fleet: one data file written to the radios on several ports at once, each with its
// own unit of a units table, verified and logged.
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "cli/CliCommon.h"
#include "cli/LinkRunner.h"
#include "cli/Verb.h"
#include "core/util/SafeFile.h"
#include "core/files/DataFile.h"
#include "core/fleet/FleetJob.h"
#include "core/fleet/UnitsTable.h"
#include "platform/FleetStation.h"
#include "platform/SerialDevice.h"

namespace kvx::cli {
namespace {

// The verb name used in every stderr line of fleet.
constexpr const char* kVerb = "fleet";
constexpr int kRedrawMs = 100;  // the live lines are drawn at most this often

// The command line of fleet; one entry in ports per radio, and an empty log means the default log
// in the program folder.
struct Options {
  std::string plan;
  std::vector<std::string> ports;
  std::string units;
  std::string log;
  std::string password;
  std::optional<std::string> filePassword;
  bool noVerify = false;
  bool wait = false;
  bool json = false;
  std::string home;
};

// One line per port on a terminal, drawn again in place as the ports move on.
class LiveLines {
 public:
  // The live lines are on only when stderr is a terminal; otherwise Touch and Draw do nothing and
  // Print writes plain lines.
  explicit LiveLines(const FleetJob& job) : job_(job), on_(::isatty(2) == 1) {
    // Single shot: the timer restarts only through Touch.
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Draw(); });
  }
  bool On() const { return on_; }
  // Something changed: draw soon (changes come in bursts; one drawing takes them all).
  void Touch() {
    // Changes that come while a drawing is pending ride on it. Example: 30 changes within 100 ms
    // give one drawing.
    if (on_ && !timer_.isActive()) timer_.start(kRedrawMs);
  }
  void Draw() {
    if (!on_) return;
    std::string out;
    // The cursor goes back up over the drawn_ lines of the last drawing, so each port keeps one
    // screen line that is overwritten in place.
    if (drawn_ > 0) out += "\r\033[" + std::to_string(drawn_) + "A";
    for (size_t i = 0; i < job_.PortCount(); ++i)
      out += "\r\033[K" + Line(job_.View(int(i))) + "\n";
    // The count of lines just drawn, which the next Draw or Print moves back over.
    drawn_ = static_cast<int>(job_.PortCount());
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
  }
  // A line of its own above the live lines.
  void Print(const std::string& line) {
    if (on_ && drawn_ > 0) {
      // The live block is erased (cursor up, then clear to the end of the screen) so the line
      // takes its place; drawn_ is reset so the redraw does not move up a second time.
      std::fprintf(stderr, "\r\033[%dA\033[J", drawn_);
      drawn_ = 0;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    // The live block is drawn again below the printed line.
    if (on_) Draw();
  }

 private:
  // A line looks like "PORT  STAGE 40%  serial S  unit U  ok", with the percentage only in the
  // Write and Verify stages and each other part only when known.
  static std::string Line(const FleetPortView& v) {
    std::string line = v.port + "  " + std::string(FleetStageName(v.stage));
    if (v.stage == FleetStage::Write || v.stage == FleetStage::Verify)
      line += " " + std::to_string(v.percent) + "%";
    if (!v.serial.empty()) line += "  serial " + v.serial;
    if (!v.unit.empty()) line += "  unit " + v.unit;
    if (v.result == FleetPortView::Result::Ok) line += "  ok";
    if (v.result == FleetPortView::Result::Failed) line += "  failed: " + v.reason;
    // The count is shown only once a port has served more than one radio.
    if (v.radios > 1) line += "  (" + std::to_string(v.radios) + " radios)";
    return line;
  }

  // A reference: the job belongs to the station in Run, which is declared before this object and
  // so outlives it.
  const FleetJob& job_;
  bool on_;
  int drawn_ = 0;
  QTimer timer_;
};

// Keys and values come from the CSV log's column list and value list, paired by index, so both log
// formats carry the same fields; tries and seconds are added as numbers.
std::string JsonLine(const FleetRecord& r) {
  nlohmann::ordered_json j;
  const auto& columns = FleetLogColumns();
  const auto values = FleetLogValues(r);
  for (size_t i = 0; i < columns.size(); ++i) j[std::string(columns[i])] = values[i];
  j["tries"] = r.tries;
  // Seconds are rounded to one decimal: 12.345 gives 123.45, rounded to 123, then 12.3.
  j["seconds"] = std::round(r.seconds * 10) / 10;
  // error_handler_t::replace puts a replacement character for invalid UTF-8 in a text instead of
  // throwing.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Example: "kvx50-cli fleet: PORT: serial S unit U: ok", or "...: failed at STAGE: REASON";
// "radio" stands in place of the serial when none was read.
std::string RecordLine(const FleetRecord& r) {
  std::string line = "kvx50-cli fleet: " + r.port + ": ";
  line += r.serial.empty() ? std::string("radio") : "serial " + r.serial;
  if (!r.unit.empty()) line += " unit " + r.unit;
  line += r.ok ? ": ok" : ": failed at " + r.stage + ": " + r.reason;
  return line;
}

// The units table, checked against the plan; false after printing every problem.
bool LoadUnits(const Options& o, const Workspace& plan, std::vector<Unit>& units) {
  // No --units: the list stays empty, which is not an error.
  if (o.units.empty()) return true;
  // One byte more than the limit is read as a prefix, so an oversized table shows up as size >
  // limit below instead of as a read failure.
  const FileRead read = ReadRegularFile(o.units, kUnitsFileLimit + 1, Oversize::ReadPrefix);
  if (!read.ok()) {
    Fail(kVerb, DescribeFileStatus(read.status));
    return false;
  }
  const std::string* bytes = &read.bytes;
  if (bytes->size() > kUnitsFileLimit) {
    Fail(kVerb, o.units + ": too large for a units table");
    return false;
  }
  UnitsTable table;
  std::string why;
  if (!ParseUnitsTable(*bytes, table, why)) {
    Fail(kVerb, o.units + ": " + why);
    return false;
  }
  // Each problem gets its own line before the single refusal line, so all of them are seen in one
  // run.
  UnitsCheck check = CheckUnitsTable(table, plan.settings, plan.channels);
  for (const auto& p : check.problems) Fail(kVerb, o.units + ": " + p);
  if (!check.Ok()) {
    Fail(kVerb, o.units + ": refused; no radio was touched");
    return false;
  }
  // The checked units move to the caller and then into the station.
  units = std::move(check.units);
  return true;
}

int Run(const Options& o) {
  std::set<std::string> seen;
  // Ports are compared by PortDevicePath, not as typed; a repeat is a usage error before any file
  // is read.
  for (const auto& p : o.ports) {
    if (!seen.insert(PortDevicePath(p)).second) {
      std::fprintf(stderr, "kvx50-cli fleet: --port %s is given twice\n", p.c_str());
      return kExitUsage;
    }
  }
  auto plan = std::make_unique<Workspace>();
  FilePrompts prompts(kVerb, o.plan);
  if (!StartFileSession(kVerb, o.home, *plan, prompts)) return kExitFailure;
  if (!OpenDataFile(kVerb, *plan, o.plan, o.filePassword)) return kExitFailure;
  std::vector<Unit> units;
  // A refused units table exits with 2, as the footer says, not 1.
  if (!LoadUnits(o, *plan, units)) return kExitUsage;

  // Default log: fleet-log.csv, or fleet-log.jsonl with --json, in the program folder.
  const std::string logPath =
      !o.log.empty() ? o.log
                     : plan->app.ProgramFolder + (o.json ? "/fleet-log.jsonl" : "/fleet-log.csv");
  std::string why;
  // The log is checked before any radio is touched, so a log that cannot be written stops the run
  // at once.
  if (!FleetLogWritable(logPath, why)) return Fail(kVerb, "the log " + why);

  FleetOptions options;
  options.verify = !o.noVerify;
  options.wait = o.wait;
  options.password = o.password;
  FleetStation station(*plan, std::move(units), options, o.ports);
  FleetJob& job = station.job();
  LiveLines live(job);
  bool logFailed = false;
  QEventLoop loop;
  // The callbacks capture locals by reference; they all live until Run returns, after the loop has
  // ended.
  job.changed = [&](int) { live.Touch(); };
  job.note = [&](int port, const std::string& text) {
    live.Print("kvx50-cli fleet: " + job.View(port).port + ": " + text);
  };
  // The CSV log gets a header from FleetLogHeader, while JSON lines pass none. A failed append is
  // reported and remembered for the exit status, but the other ports go on.
  job.recorded = [&](const FleetRecord& r) {
    std::string error;
    const bool ok = o.json ? AppendFleetLog(logPath, JsonLine(r), {}, error)
                           : AppendFleetLog(logPath, FleetLogLine(r), FleetLogHeader(), error);
    if (!ok) {
      logFailed = true;
      live.Print("kvx50-cli fleet: the log " + error);
    }
    // On a terminal the live line already shows the result; otherwise every record gets a line of
    // its own.
    if (!live.On()) live.Print(RecordLine(r));
  };
  // The end of the job ends the event loop that Run waits in.
  job.finished = [&] { loop.quit(); };

  std::fprintf(stderr, "kvx50-cli fleet: %zu port%s, log %s%s\n", o.ports.size(),
               o.ports.size() == 1 ? "" : "s", logPath.c_str(),
               o.wait ? "; Ctrl+C ends at the next safe point" : "");
  // Ctrl+C only asks the station to stop; the job then ends at its next safe point and finished
  // ends the loop.
  InterruptWatch interrupts(
      [&] {
        live.Print(
            "kvx50-cli fleet: stopping at the next safe point (a radio being written is "
            "finished first)");
        station.stop();
      },
      false);
  // The live block is drawn before the start, so there are lines to overwrite from the first
  // change on.
  live.Draw();
  station.start();
  // exec is entered only when the job is still running; a quit from finished before exec would be
  // lost, and the loop would then never end.
  if (job.Running()) loop.exec();
  // A last drawing shows each port's final state.
  live.Draw();

  const FleetSummary s = job.Summary();
  std::printf("fleet: %d radio%s, %d ok, %d failed\n", s.radios, s.radios == 1 ? "" : "s", s.ok,
              s.failed);
  std::fflush(stdout);
  // A failed radio, a port stopped before its radio was written, or a failed log append each give
  // 1.
  return s.failed > 0 || s.cutShort > 0 || logFailed ? kExitFailure : kExitOk;
}

VerbRun Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.description(
      "Writes PLAN.dat to the radios on every --port at once. For each radio: its information\n"
      "is read (identity and serial number; a radio of another model or band fails here,\n"
      "before anything is written), a unit of UNITS.csv is chosen (the row of its Serial, else\n"
      "the next row for its Port, else the next free row), the plan with the unit's fields is\n"
      "checked, written as the write verb writes (backup included), read back and compared\n"
      "field by field, and one record is appended to the log. A failure on one port never\n"
      "stops the others.\n\n"
      "UNITS.csv has a header row: Unit (required), Serial, Port and Password (optional), then\n"
      "field columns named by their dump path: FiveToneSettings.OwnId, DtmfSettings.OwnId,\n"
      "OptionSettings.PowerOnMessage, OptionSettings.PowerOnPassword,\n"
      "OptionSettings.PowerOnPasswordEnabled, ChannelList[#N].Name (channel number N),\n"
      "ChannelList[I].Name, BookEntries[I].CallId, BookEntries[I].EntryName. Every value must\n"
      "be one its window would take, and no two units may give the same five-tone or DTMF own\n"
      "ID; otherwise the table is refused before any radio is touched. An empty cell keeps the\n"
      "plan's value.\n\n"
      "The log gets one row per radio and is only ever appended to: started, finished, port,\n"
      "serial, model, band, version, unit, fields, result (ok or failed), stage and reason of a\n"
      "failure, tries (frames sent again) and seconds.");
  app.add_option("PLAN.dat", o->plan, "the data file every radio gets")->required();
  // expected(1) takes one path for each --port, and TakeAll keeps every occurrence, so "--port A
  // --port B" gives two ports.
  app.add_option("--port", o->ports, "a radio's serial device; give one --port per radio")
      ->type_name("PATH")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->required();
  AddValue(app, "--units", o->units, "UNITS.csv", "the units table");
  AddValue(app, "--log", o->log, "LOG.csv",
           "the log to append to (default: fleet-log.csv in the program folder)");
  AddValue(app, "--password", o->password, "X",
           "the programming password of the radios whose unit gives none");
  AddValue(app, "--file-password", o->filePassword, "X",
           "the data file's password, when it has one");
  app.add_flag("--no-verify", o->noVerify, "do not read the radios back after writing");
  app.add_flag("--wait", o->wait,
               "after a radio, watch its port for the next one (another serial number)");
  app.add_flag("--json", o->json, "write the log as JSON lines (one object per radio)");
  AddHome(app, o->home);
  app.footer(
      "On a terminal one line per port shows its stage, progress, serial number and unit; the\n"
      "last line on stdout is \"fleet: N radios, N ok, N failed\". Ctrl+C ends at the next safe\n"
      "point: a radio being written is finished first.\n\n"
      "Exit status: 0 every radio ended ok, 1 a radio failed (or a port was stopped before its\n"
      "radio was written), 2 usage error or a refused units table.");
  return [o] { return Run(*o); };
}

VerbRegistrar reg{Verb{.name = "fleet",
                       .summary = "write one data file to several radios at once",
                       .declare = Declare,
                       .unknownIsUnexpected = true}};

}  // namespace
}  // namespace kvx::cli
