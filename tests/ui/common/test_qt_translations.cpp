// Qt's own dialogs speak the program's language: chosen in the language dialog, Chinese
// reaches the file dialog and the buttons Qt supplies; English brings Qt's English back.
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "support/DialogTestSteps.h"
#include "support/UiWorld.h"
#include "support/UserSteps.h"
#include "ui/common/QtTranslations.h"
#include "ui/common/UiText.h"

using namespace kvx;
using namespace kvx::test;

namespace {

bool HasChinese(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
  return false;
}

// The texts of Qt's own file dialog (not the desktop's) and of its standard buttons.
QStringList FileDialogTexts(const QString& folder) {
  QFileDialog dialog(nullptr, "kvx50", folder, "*.dat");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  QStringList texts;
  for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
    if (auto* label = dialog.findChild<QLabel*>(name)) texts << label->text();
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox"))
    for (QAbstractButton* b : buttons->buttons()) texts << b->text();
  return texts;
}

// Chooses a language in the language dialog, as the user does.
void ChooseLanguage(UiWorld& w, int entry) {
  w.OnDialog([entry](QDialog& d) {
    d.findChild<QComboBox*>("Combo1")->setCurrentIndex(entry);
    d.findChild<QPushButton*>("CommandOK")->click();
  });
  QVERIFY(ChooseMenuEntry(w.main(), "MnuSetLanguage"));
}

}  // namespace

class TestQtTranslations : public QObject {
  Q_OBJECT
 private slots:
  void fileDialogFollowsTheLanguage() {
    UiWorld w;
    w.main();
    QVERIFY(UseQtTranslations(w.ws.app.LanguageIndex));
    const QStringList english = FileDialogTexts(Q(w.folder()));
    QVERIFY(english.size() >= 4);
    for (const QString& t : english) QVERIFY2(!HasChinese(t), qPrintable(t));

    ChooseLanguage(w, 1);
    QCOMPARE(w.ws.app.LanguageIndex, kLanguageChinese);
    const QStringList chinese = FileDialogTexts(Q(w.folder()));
    QCOMPARE(chinese.size(), english.size());
    for (const QString& t : chinese) QVERIFY2(HasChinese(t), qPrintable(t));
    QDialogButtonBox standard(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    for (QAbstractButton* b : standard.buttons())
      QVERIFY2(HasChinese(b->text()), qPrintable(b->text()));

    ChooseLanguage(w, 0);
    QCOMPARE(FileDialogTexts(Q(w.folder())), english);
  }
};

QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
