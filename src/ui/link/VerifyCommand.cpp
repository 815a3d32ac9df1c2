/*
 * Verifies the radio against the working data. VerifyRadioCommand copies the workspace, runs a
 * read link into the copy with its own progress window callbacks and a VerifyPrompts wrapper, and
 * keeps the image the link read when it succeeds. It then carries the program password and feature
 * flags back to the real workspace and compares that image with the working settings and channels
 * through VerifyRadio. The result is either a no-difference message or a DlgCompare listing the
 * differences.
 */
#include "ui/link/VerifyCommand.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "core/files/DataDiff.h"
#include "core/files/Workspace.h"
#include "platform/SerialLink.h"
#include "ui/common/UiText.h"
#include "ui/files/BackupCommands.h"
#include "ui/files/DlgCompare.h"
#include "ui/link/FrmProgress.h"
#include "ui/main/MainWindowHost.h"

namespace kvx {

namespace {

// The link's messages pass, except the completion of the read: the verification's own result
// follows at once.
class VerifyPrompts : public Prompts {
 public:
  // Every prompt is forwarded to inner, except the one message filtered below.
  VerifyPrompts(Prompts& inner, std::string readDone)
      : inner_(inner), readDone_(std::move(readDone)) {}
  Answer Message(std::string_view text, Icon icon, Buttons buttons,
                 std::string_view title = {}) override {
    // Only an Ok-only information message whose text equals readDone_ exactly is answered Ok
    // without showing. The same text with another icon or other buttons still passes.
    if (icon == Icon::Information && buttons == Buttons::Ok && text == readDone_) return Answer::Ok;
    return inner_.Message(text, icon, buttons, title);
  }
  std::optional<std::string> OpenFileName(std::string_view a, std::string_view b,
                                          std::string_view c) override {
    return inner_.OpenFileName(a, b, c);
  }
  std::optional<std::string> SaveFileName(std::string_view a, std::string_view b,
                                          std::string_view c) override {
    return inner_.SaveFileName(a, b, c);
  }
  std::optional<std::string> FilePassword(std::string_view a, std::string_view b) override {
    return inner_.FilePassword(a, b);
  }
  std::optional<std::string> ProgramPassword(std::string_view current) override {
    return inner_.ProgramPassword(current);
  }

 private:
  Prompts& inner_;
  std::string readDone_;
};

}  // namespace

void VerifyRadioCommand(MainWindowHost& main) {
  Workspace& ws = main.ws();
  std::string readDone = ws.lang.GetLangText(2004);
  // An empty lookup is replaced by a fixed text, so the filter compares against a non-empty
  // string.
  if (readDone.empty()) readDone = "Message 2004";
  VerifyPrompts prompts(main.prompts(), readDone);

  // The radio is read into a copy: the working data, the file state and the SavedCopy stay.
  auto radio = std::make_unique<Workspace>(ws);
  QPointer<FrmProgress> progress;
  // Same order as LinkSession::CloseProgress: the pointer is cleared first, then the window is
  // closed as the link's close and deleted later.
  auto closeProgress = [&progress] {
    if (!progress) return;
    FrmProgress* p = progress;
    progress = nullptr;
    p->CloseByLink();
    p->deleteLater();
  };
  // A progress window shown after running is set is connected to the link's cancel when it is
  // created; one shown before is connected in the link callback.
  SerialLink* running = nullptr;
  LinkOptions options;
  options.progressShown = [&](const std::string& title) {
    closeProgress();
    progress = new FrmProgress(ws.lang, title, &main.window());
    progress->setAttribute(Qt::WA_DeleteOnClose, false);
    if (running)
      QObject::connect(progress, &FrmProgress::cancelRequested, running, &SerialLink::cancel);
    progress->show();
  };
  options.progress = [&](int percent) {
    if (progress && !progress->SetProgressValue(percent))
      prompts.Message("SetProgressValueError", Icon::Critical, Buttons::Ok);
  };
  options.progressClosed = closeProgress;
  RadioImage raw;
  const LinkResult result =
      RunLink(*radio, prompts, CommMode::Read, std::move(options), [&](SerialLink& link) {
        running = &link;
        if (progress)
          QObject::connect(progress, &FrmProgress::cancelRequested, &link, &SerialLink::cancel);
        // raw is filled only when finished reports Succeeded; otherwise the function returns
        // before raw is used.
        QObject::connect(&link, &SerialLink::finished, &link, [&raw, &link](LinkResult r) {
          if (r == LinkResult::Succeeded) raw = link.machine().ReadImage();
        });
        BackupAroundLink(*radio, CommMode::Read, link, &main);
      });
  closeProgress();

  // What the radio told about itself and the password entered belong to the program.
  ws.app.ProgramPassWord = radio->app.ProgramPassWord;
  // Menus and tree are redrawn only when the features actually changed.
  if (!(ws.app.Features == radio->app.Features)) {
    ws.app.Features = radio->app.Features;
    main.UpdateFeatureMenus();
    main.LoadShowTree();
  }
  if (result != LinkResult::Succeeded) return;

  std::vector<FieldDifference> differences;
  // VerifyRadio gets the unwrapped prompts; when it returns false, the command ends with no
  // further message.
  if (!VerifyRadio(ws.settings, ws.channels, ws.app, raw, radio->app, differences, &main.prompts()))
    return;
  if (differences.empty()) {
    main.prompts().Message(ws.lang.GetLangText(9119), Icon::Information, Buttons::Ok);
    return;
  }
  DlgCompare dialog(ws.lang, Q(ws.lang.GetLangText(9111)), Q(ws.lang.GetLangText(9115)),
                    Q(ws.lang.GetLangText(9116)), differences, &main.window());
  main.RunDialog(dialog);
}

}  // namespace kvx
