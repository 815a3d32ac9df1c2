#pragma once
// kvx50-radiosim as a child process for the window tests: its first output line is the device
// path of its pseudo-terminal. Stopped when the object goes.
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <string>

namespace kvx::test {

class RadioProcess {
 public:
  // False when the simulator is not built or does not start.
  bool Start(const QStringList& args = {}) {
    const QString bin = QString(KVX50_BIN_DIR) + "/kvx50-radiosim";
    if (!QFileInfo::exists(bin)) return false;
    process_.start(bin, args);
    if (!process_.waitForStarted(5000)) return false;
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(5000)) return false;
    path_ = QString::fromUtf8(process_.readLine()).trimmed();
    return !path_.isEmpty();
  }
  ~RadioProcess() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
  }
  std::string path() const { return path_.toStdString(); }

 private:
  QProcess process_;
  QString path_;
};

}  // namespace kvx::test
