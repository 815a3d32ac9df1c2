#pragma once
// Every dialog of the program, one after the other: those the main window's menus open (and
// the special-code dialogs those open), then the few that need a radio or a file to appear,
// made directly. Each is shown, handed to a visitor and cancelled. For the tests that hold a
// rule over all windows (mnemonics, the text-box rules).
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <functional>

#include "print/FrmPrintList.h"
#include "support/UiWorld.h"
#include "ui/files/Frm_File_Password.h"
#include "ui/link/FrmEMG.h"
#include "ui/link/FrmPassWord.h"
#include "ui/link/FrmProgress.h"
#include "ui/main/frmMain.h"
#include "ui/signalling/Frm5Tone.h"
#include "ui/signalling/FrmDTMF.h"

namespace kvx::test {

// A world in which every window and every menu entry exists: factory mode and every
// signalling feature on.
inline WorldOptions EveryWindowOptions(int16_t language) {
  WorldOptions o;
  o.factoryMode = true;
  o.features.DtmfFeature = 1;
  o.features.TwoToneFeature = 1;
  o.features.FiveToneFeature = 1;
  o.language = language;
  o.defaultChannelsOnly = false;  // the default data's channels: the channel dialog is live
  return o;
}

// The menu entries that leave the program, start a link or open another program: not walked.
inline bool WalkedEntry(const QAction* a) {
  static const QSet<QString> skipped = {
      "mnuFileExit",   "mnuFileBackups", "mnuProRead", "MnuProWrite", "MnuProVerify",
      "MnuCHDelete",   "MnuEMg",         "MnuCHCut",   "MnuCHPaste",  "MnuCHFind",
      "MnuCHFindNext", "mnuFileNew",     "MnuSetInit"};
  return !a->isSeparator() && !a->menu() && !skipped.contains(a->objectName());
}

// Visits every dialog; returns the object names of those visited.
inline QStringList VisitEveryDialog(UiWorld& w, const std::function<void(QDialog&)>& visit) {
  QStringList visited;
  std::function<void(QDialog&)> onDialog = [&](QDialog& d) {
    visited << d.objectName();
    QApplication::processEvents();
    visit(d);
    // The special-code dialogs open from their signalling dialog.
    DialogRunner nested = [&](QDialog& inner) {
      inner.show();
      onDialog(inner);
      inner.hide();
      return int(QDialog::Rejected);
    };
    if (auto* dtmf = qobject_cast<FrmDTMF*>(&d)) {
      dtmf->specialRunner = nested;
      if (auto* b = d.findChild<QPushButton*>("CommandSpecial")) b->click();
    } else if (auto* five = qobject_cast<Frm5Tone*>(&d)) {
      five->specialRunner = nested;
      if (auto* b = d.findChild<QPushButton*>("CommandSpecialBegin")) b->click();
    }
  };
  frmMain& m = w.main();
  InstallPrintCommand(m);
  m.show();
  m.SetCurrentCell(1, 1);
  w.OnDialog(onDialog);
  for (QMenu* menu : m.menuBar()->findChildren<QMenu*>())
    for (QAction* a : menu->actions())
      if (WalkedEntry(a)) a->trigger();

  const LanguageTable& L = w.ws.lang;
  auto direct = [&](QDialog& d) {
    d.show();
    onDialog(d);
    d.hide();
  };
  FrmPassWord programPassword(L, "1234");
  direct(programPassword);
  Frm_File_Password filePassword(L, "", "");
  direct(filePassword);
  FrmProgress progress(L, L.BuiltIn().ReadTitle);
  direct(progress);
  FrmEMG information(L, w.ws.radioInfo, w.ws.app.BandCode);
  direct(information);
  return visited;
}

}  // namespace kvx::test
