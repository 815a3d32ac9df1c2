#pragma once
// Help > Connection Check...: what stands between the user and the programming cable (the same
// check as kvx50-cli doctor: devices, permissions, groups, brltty, ModemManager, the udev rule,
// a process holding a port), each problem with the command that fixes it, followed by the
// system information a support request needs. "Check again" looks anew (after plugging the
// cable in or running a command); "Copy" puts the whole text on the clipboard. Reads only.
#include <QDialog>
#include <QString>
#include <functional>

#include "core/link/ConnectionCheck.h"

class QLabel;
class QPlainTextEdit;

namespace kvx {

struct AppState;
class LanguageTable;

class FrmConnectionCheck : public QDialog {
  Q_OBJECT
 public:
  // `systemInformation` follows the check (the about box's text); `gather` reads the facts
  // (null: this machine's, with app.ComPort as the chosen port).
  FrmConnectionCheck(const AppState& app, const LanguageTable& lang, QString systemInformation,
                     QWidget* parent = nullptr, std::function<ConnectionFacts()> gather = {});

  // Gathers the facts again and shows the new report.
  void CheckAgain();
  // The whole text shown.
  QString Text() const;
  int Problems() const { return problems_; }

 private:
  const LanguageTable& lang_;
  QString systemInformation_;
  std::function<ConnectionFacts()> gather_;
  QLabel* LabelSummary_ = nullptr;
  QPlainTextEdit* TextReport_ = nullptr;
  int problems_ = 0;
};

}  // namespace kvx
