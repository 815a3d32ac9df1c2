// The main window's commands that open the function, signalling and factory windows (the tree's
// nodes and the View, Function and Help menus lead here). Each window edits a copy and writes it
// back on OK; where OK changes what the grid or the tree shows, they are drawn again.
#include <QVariant>

#include "core/files/Workspace.h"
#include "ui/factory/FrmTestData.h"
#include "ui/factory/Frm_AutoTest.h"
#include "ui/main/frmMain.h"
#include "ui/settings/FrmAlert.h"
#include "ui/settings/FrmAm.h"
#include "ui/settings/FrmCommuBook.h"
#include "ui/settings/FrmFm.h"
#include "ui/settings/FrmOption.h"
#include "ui/settings/FrmScan.h"
#include "ui/signalling/Frm2Tone.h"
#include "ui/signalling/Frm5Tone.h"
#include "ui/signalling/FrmDTMF.h"

namespace kvx {

void frmMain::MnuViewSetMode_Click() {
  FrmOption dialog(ws().settings, ws().channels, ws().app, ws().lang, this);
  if (RunDialog(dialog) == QDialog::Accepted) LoadShowTree();
}

void frmMain::MnuViewDTMF_Click() {
  FrmDTMF dialog(ws().settings.Dtmf, ws().lang, prompts(), this);
  RunDialog(dialog);
}

void frmMain::MnuView2Tone_Click() {
  Frm2Tone dialog(ws().settings, ws().channels, ws().lang, this);
  // OK re-points the channels' decode references.
  if (RunDialog(dialog) == QDialog::Accepted) ShowListByData();
}

void frmMain::MnuView5Tone_Click() {
  Frm5Tone dialog(ws().settings, ws().channels, ws().lang, prompts(), this);
  // OK re-points the channels' decode references.
  if (RunDialog(dialog) == QDialog::Accepted) ShowListByData();
}

void frmMain::MnuViewScan_Click() {
  FrmScan dialog(ws().settings.Scan, ws().channels, ws().app, ws().lang, this);
  RunDialog(dialog);
}

void frmMain::MnuViewAlert_Click() {
  Workspace& w = ws();
  FrmAlert dialog(w.settings.Alert, w.channels, w.settings.Dtmf, w.settings.FiveTone, w.app, w.lang,
                  this);
  RunDialog(dialog);
}

void frmMain::MnuCommBook_Click() {
  FrmCommuBook dialog(ws().settings.Book, ws().BookFileName, prompts(), ws().lang, this);
  RunDialog(dialog);
}

void frmMain::OpenFmList() {
  FrmFm window(ws().settings.Fm, ws().lang, this);
  RunDialog(window);
}

void frmMain::OpenAmList() {
  FrmAm window(ws().settings.Am, ws().lang, this);
  RunDialog(window);
}

void frmMain::mnuTestData_Click() {
  // The name the dialog's file commands start from: the last test-data file the dialog used
  // (kept with the window), else the one that goes with the current data file.
  std::string last = property("LastTestDataFile").toString().toStdString();
  if (last.empty() && !ws().Untitled) last = TestDataPathFor(ws().CurrentFileName);
  const std::string before = last;
  FrmTestData dialog(ws().testValues, ws().lang, prompts(), last, this);
  RunDialog(dialog);
  if (last != before) setProperty("LastTestDataFile", QString::fromStdString(last));
}

void frmMain::MnuHelpAutoTest_Click() {
  Frm_AutoTest dialog(ws(), prompts(), this);
  RunDialog(dialog);
}

}  // namespace kvx
