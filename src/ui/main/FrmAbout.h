#pragma once
// The about box: the program's name and version, the Qt it was built with and runs on, and
// the program folder in use; its System Info button opens the connection check, which ends
// with the system information a support request needs, in a text the user can copy.
#include <QDialog>
#include <QString>

#include "ui/common/FormHelpers.h"

namespace kvx {

struct AppState;
class LanguageTable;

// The program's version ("0.1.0"); empty when the build does not tell it.
QString ProgramVersion();

// The system information text: program, program folder, language, radio, the port chosen,
// system, kernel and Qt. English on purpose: it goes into support requests. It follows the
// connection check, which lists the user, the groups and the serial devices.
QString SystemInformationText(const AppState& app);

class FrmAbout : public QDialog {
  Q_OBJECT
 public:
  FrmAbout(const AppState& app, const LanguageTable& lang, QWidget* parent = nullptr);

  // Opens the connection check with the system information ("FrmConnectionCheck") modally.
  // `runner` lets a test drive it (null: exec()).
  void ShowSystemInfo();
  DialogRunner runner;

 private:
  const AppState& app_;
  const LanguageTable& lang_;
};

}  // namespace kvx
