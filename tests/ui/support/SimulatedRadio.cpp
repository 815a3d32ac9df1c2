/*
 * Runs the simulator with a journal and a reply-clock FIFO in its own temporary folder, and points
 * KVX50_REPLY_CLOCK at that FIFO for the links this process starts. The destructor stops the
 * process and puts the variable back as it found it.
 */
#include "support/SimulatedRadio.h"

#include <QFile>

namespace kvx::test {

bool SimulatedRadio::Start(const QStringList& args) {
  const QString bin = QString(KVX50_BIN_DIR) + "/kvx50-radiosim";
  const QString clock = dir_.filePath("reply-clock");
  QStringList all = {"--journal", dir_.filePath("journal.txt"), "--reply-clock", clock};
  all += args;
  // The variable is set before the start, and ownsClock_ with it, so the destructor restores it
  // even when the simulator does not come up.
  if (qEnvironmentVariableIsSet("KVX50_REPLY_CLOCK")) previousClock_ = qgetenv("KVX50_REPLY_CLOCK");
  qputenv("KVX50_REPLY_CLOCK", clock.toLocal8Bit());
  ownsClock_ = true;
  process_.start(bin, all);
  if (!process_.waitForStarted(30000)) return false;
  // Waits on the line itself; the limit only keeps a broken simulator from hanging the test.
  while (!process_.canReadLine())
    if (!process_.waitForReadyRead(30000)) return false;
  path_ = QString::fromUtf8(process_.readLine()).trimmed();
  return !path_.isEmpty();
}

SimulatedRadio::~SimulatedRadio() {
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    if (!process_.waitForFinished(30000)) process_.kill();
  }
  if (!ownsClock_) return;
  if (previousClock_)
    qputenv("KVX50_REPLY_CLOCK", *previousClock_);
  else
    qunsetenv("KVX50_REPLY_CLOCK");
}

QStringList SimulatedRadio::JournalLines() const {
  QFile f(dir_.filePath("journal.txt"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace kvx::test
