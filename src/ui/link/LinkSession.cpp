/*
 * Drives one serial link for the main window. Run refuses to start while another link is running,
 * offers a save before a read of modified data, and hands RunLink callbacks that open, update and
 * close the progress window and redraw menus, tree and lists. Inside the link callback it wires
 * the progress window's cancel to the link and records the radio's band and model when the link
 * finishes. ShowProgress, SetProgress and CloseProgress manage a single progress window held in a
 * QPointer, and the destructor closes one still open.
 */
#include "ui/link/LinkSession.h"

#include <QMainWindow>

#include "core/app/BandTable.h"
#include "core/files/Workspace.h"
#include "platform/SerialLink.h"
#include "ui/files/BackupCommands.h"
#include "ui/link/FrmEMG.h"
#include "ui/link/FrmProgress.h"
#include "ui/main/MainWindowHost.h"

namespace kvx {

LinkSession::LinkSession(MainWindowHost& main) : main_(main) {}

LinkSession::~LinkSession() {
  CloseProgress();
}

FrmProgress* LinkSession::Progress() const {
  return progress_.data();
}

LinkResult LinkSession::Run(CommMode mode) {
  // A second Run while a link is active returns NotStarted without touching anything.
  if (running_) return LinkResult::NotStarted;
  Workspace& ws = main_.ws();
  Prompts& prompts = main_.prompts();

  // Before a read, modified data are offered a save; No and Cancel both go on.
  if (mode == CommMode::Read && IsModified(ws)) {
    // Only Yes saves; No and Cancel both go on with the read.
    if (prompts.Message(ws.lang.GetLangKeyText("MSG", "9001"), Icon::Warning,
                        Buttons::YesNoCancel) == Answer::Yes)
      Save(ws, prompts);
  }

  LinkOptions options;
  options.progressShown = [this](const std::string& title) { ShowProgress(title); };
  options.progress = [this](int percent) { SetProgress(percent); };
  options.progressClosed = [this] { CloseProgress(); };
  options.featuresChanged = [this] {
    // A radio that reports a feature offers its window at once.
    main_.UpdateFeatureMenus();
    main_.LoadShowTree();
  };
  // The read's data are on the screen before its completion message.
  options.dataReplaced = [this] {
    main_.UpdateFeatureMenus();
    main_.LoadShowTree();
    main_.ShowListByData();
  };

  running_ = true;
  radioModel_.clear();
  // radioBand starts as the workspace's band and is replaced by the reported band only when the
  // link identified the radio; the radio information window shows whichever it holds.
  int radioBand = ws.app.BandCode;
  const LinkResult result = RunLink(ws, prompts, mode, std::move(options), [&](SerialLink& link) {
    link_ = &link;
    BackupAroundLink(ws, mode, link, &main_);
    // The progress window may exist before the link is handed over or appear later. This connect
    // covers the first case, and ShowProgress covers the second through link_.
    if (progress_)
      QObject::connect(progress_, &FrmProgress::cancelRequested, &link, &SerialLink::cancel);
    QObject::connect(&link, &SerialLink::finished, &link, [this, &radioBand, &link] {
      // A link without an identity leaves radioModel_ empty, as cleared before the run.
      if (!link.machine().HaveIdentity()) return;
      const RadioIdentity& radio = link.machine().Identity();
      radioBand = radio.bandCode;
      radioModel_ = DisplayModelName(radio.model, radio.bandCode);
    });
  });
  // link_ is cleared before the window closes, so no later window connects to the ended link.
  link_ = nullptr;
  running_ = false;
  CloseProgress();

  // The radio information window opens only after a successful InfoRead.
  if (result == LinkResult::Succeeded && mode == CommMode::InfoRead) {
    FrmEMG window(ws.lang, ws.radioInfo, radioBand, &main_.window());
    main_.RunDialog(window);
  }
  return result;
}

void LinkSession::ShowProgress(const std::string& title) {
  // Any open window is closed first, so at most one exists.
  CloseProgress();
  progress_ = new FrmProgress(main_.ws().lang, title, &main_.window());
  // With delete-on-close off, a user close does not delete the window; only CloseProgress's
  // deleteLater does.
  progress_->setAttribute(Qt::WA_DeleteOnClose, false);
  if (link_) QObject::connect(progress_, &FrmProgress::cancelRequested, link_, &SerialLink::cancel);
  progress_->show();
  if (onProgressShown) onProgressShown(*progress_);
}

void LinkSession::SetProgress(int percent) {
  if (!progress_) return;
  if (!progress_->SetProgressValue(percent))
    main_.prompts().Message("SetProgressValueError", Icon::Critical, Buttons::Ok);
}

void LinkSession::CloseProgress() {
  if (!progress_) return;
  // progress_ is cleared before CloseByLink, so a reentrant call finds no window. deleteLater
  // defers the deletion to the event loop.
  FrmProgress* p = progress_;
  progress_ = nullptr;
  p->CloseByLink();
  p->deleteLater();
}

}  // namespace kvx
