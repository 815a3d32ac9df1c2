#pragma once
// kvx50-radiosim on a pseudo-terminal for the Qt tests that talk to a radio: its first output
// line is the device path; the journal of every frame it saw is kept in a folder of its own.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace kvx::test {

class Radio {
 public:
  // False when the simulator is not built or does not start.
  bool Start(const QStringList& args = {}) {
    const QString bin = QString(KVX50_BIN_DIR) + "/kvx50-radiosim";
    if (!QFileInfo::exists(bin)) return false;
    process_.start(bin, QStringList{"--journal", JournalPath()} + args);
    if (!process_.waitForStarted(5000)) return false;
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(5000)) return false;
    path_ = QString::fromUtf8(process_.readLine()).trimmed();
    return !path_.isEmpty();
  }
  ~Radio() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
  }
  std::string path() const { return path_.toStdString(); }
  // One line per frame the radio saw ("frame=write ..." for each block written).
  QByteArray Journal() const {
    QFile f(JournalPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  bool SawWrite() const { return Journal().contains("frame=write"); }

 private:
  QString JournalPath() const { return dir_.filePath("journal.txt"); }

  QTemporaryDir dir_;
  QProcess process_;
  QString path_;
};

}  // namespace kvx::test
