#pragma once
// The fleet log: one record per radio, appended to a file that is never rewritten, so that a
// day's work builds up in one file (the customer's list of which serial number got which IDs).
//
// CSV columns: started, finished, port, serial, model, band, version, unit, fields, result,
// stage, reason, tries, seconds. `result` is "ok" or "failed"; a failed radio names the stage
// it failed in (identify, unit, check, write, verify) and why. `tries` counts the frames that
// had to be sent again; `fields` lists what the unit set ("path=value; path=value").
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

struct FleetRecord {
  std::string started;  // local time "2024-05-01 14:03:22"
  std::string finished;
  std::string port;
  std::string serial;  // UTF-8
  std::string model;   // as shown ("KV-510_WQN7"); empty when the radio did not answer
  std::string band;    // the band code the radio reported, empty when it did not answer
  std::string version;
  std::string unit;
  std::string fields;
  bool ok = false;
  std::string stage;   // of a failure
  std::string reason;  // of a failure (English, one line)
  int tries = 0;
  double seconds = 0;
};

// The names of the CSV columns, in order.
const std::vector<std::string_view>& FleetLogColumns();
// "started,finished,...\r\n" and one record's line, both ending "\r\n".
std::string FleetLogHeader();
std::string FleetLogLine(const FleetRecord& record);
// The record's values by column, as the CSV line holds them (for other forms of the log).
std::vector<std::string> FleetLogValues(const FleetRecord& record);

// Appends `line` to `path` in one write and flushes it to disk. With `header`, a file that is
// new or empty gets the header first. Only a regular file (or none yet) is written; false with
// `why` otherwise.
bool AppendFleetLog(const std::string& path, std::string_view line, std::string_view header,
                    std::string& why);
// Whether `path` can take the log: a regular file or a new one in an existing folder. Nothing
// is created.
bool FleetLogWritable(const std::string& path, std::string& why);

}  // namespace kvx
