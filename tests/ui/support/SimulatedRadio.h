#pragma once
// kvx50-radiosim on a pseudo-terminal for the window tests: its first output line is the device
// path. It keeps the reply clock of the links this test program starts while it runs
// (KVX50_REPLY_CLOCK), so that no outcome depends on how fast the machine is, and writes a
// journal of the frames it saw.
#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <string>

namespace kvx::test {

class SimulatedRadio {
 public:
  SimulatedRadio() = default;
  ~SimulatedRadio();
  SimulatedRadio(const SimulatedRadio&) = delete;
  SimulatedRadio& operator=(const SimulatedRadio&) = delete;

  // Starts the simulator with `args` (its options); false when it did not come up.
  bool Start(const QStringList& args = {});
  // The device the programs open.
  std::string path() const { return path_.toStdString(); }
  // One line per frame the simulator saw.
  QStringList JournalLines() const;

 private:
  QTemporaryDir dir_;
  QProcess process_;
  QString path_;
  std::optional<QByteArray> previousClock_;
  bool ownsClock_ = false;
};

}  // namespace kvx::test
