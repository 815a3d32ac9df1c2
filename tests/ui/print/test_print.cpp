// The print selection dialog, the window reader the sections are printed from, page breaks
// and what printing leaves alone. PDF texts are read back with pdftotext.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "core/image/Tones.h"
#include "frm_settings_helpers.h"
#include "print/FrmPrintList.h"
#include "print/PrintOut.h"
#include "print/WindowReader.h"
#include "support/PrintedData.h"
#include "support/UiWorld.h"
#include "support/UserSteps.h"
#include "ui/common/UiText.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// The text of each page of a PDF file.
QStringList PdfPages(const QString& pdf) {
  // Runs pdftotext in layout mode, writing to standard output. pdftotext ends each page with a
  // form feed, so splitting on it gives one piece per page. The empty piece after the last form
  // feed is then dropped.
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  // A missing tool, a run over 60 s or a non-zero exit all return an empty list, so the page-count
  // checks fail instead of reading garbage.
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
  while (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// The last line of a page without its blanks ("-3-").
QString Footer(const QString& page) {
  // Trailing blank lines are dropped before taking the last line. All spaces are removed from it,
  // so a centred "- 3 -" or " -3- " both compare as "-3-".
  QStringList lines = page.split(u'\n');
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines.isEmpty() ? QString() : lines.last().remove(u' ');
}

// Sends everything printed on this printer into the PDF at `path` instead of a device. The tests
// call it before printing, or from inside the print-dialog runner.
void PdfOutput(QPrinter& printer, const QString& path) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
}


// A small window with the shapes the reader meets in the real ones.
class Fixture : public QDialog {
 public:
  // Every widget gets this dialog as parent, so the dialog owns them and frees them with itself.
  Fixture() {
    auto* grid = new QGridLayout;
    // Two columns of label-and-list pairs: read column by column.
    const char* labels[2][2] = {{"A0", "A1"}, {"B0", "B1"}};
    // Band b puts its labels in column 2b and its lists in column 2b+1. For example, B0 lands in
    // row 0, columns 2 and 3. The expected reading order A0, A1, B0, B1 therefore shows the reader
    // going down each column before moving right.
    for (int band = 0; band < 2; ++band) {
      for (int row = 0; row < 2; ++row) {
        auto* l = new QLabel(labels[band][row], this);
        auto* c = new QComboBox(this);
        // The first item, "v" plus the label, is current, so the reader reports vA0 and not
        // "other".
        c->addItems({QString("v") + labels[band][row], "other"});
        grid->addWidget(l, row, band * 2);
        grid->addWidget(c, row, band * 2 + 1);
      }
    }
    // This pair sits in row 2 but is hidden, and no "Hidden" appears in the expected lines, so
    // hidden widgets are skipped.
    auto* hiddenLabel = new QLabel("Hidden", this);
    auto* hiddenBox = new QLineEdit("x", this);
    hiddenLabel->hide();
    hiddenBox->hide();
    grid->addWidget(hiddenLabel, 2, 0);
    grid->addWidget(hiddenBox, 2, 1);

    // Check boxes without labels: read row by row.
    auto* checks = new QGridLayout;
    // Box i goes to row i/2, column i%2. Only box 2 (row 1, column 0) is ticked. The "&" mnemonic
    // must not reach the printed label, which reads Check0.
    for (int i = 0; i < 4; ++i) {
      auto* c = new QCheckBox(QString("&Check%1").arg(i), this);
      c->setChecked(i == 2);
      checks->addWidget(c, i / 2, i % 2);
    }

    // A titled frame: a two-line caption, one-character boxes read as one text.
    auto* frame = new QGroupBox("Frame", this);
    auto* frameGrid = new QGridLayout(frame);
    auto* captions = new QVBoxLayout;
    captions->addWidget(new QLabel("Two", frame));
    captions->addWidget(new QLabel("Lines", frame));
    frameGrid->addLayout(captions, 0, 0);
    auto* chars = new QHBoxLayout;
    // The third box is empty. The expected value "HI YO" shows an empty one-character box read as
    // a space, and the two caption labels joined with a space into "Two Lines".
    for (QString c : {"H", "I", "", "Y", "O"}) {
      auto* box = new QLineEdit(c, frame);
      box->setMaxLength(1);
      chars->addWidget(box);
    }
    frameGrid->addLayout(chars, 0, 1);

    // Tab pages, each read though only one is current; a grid with its used rows.
    auto* tabs = new QTabWidget(this);
    auto* page1 = new QWidget;
    auto* p1 = new QVBoxLayout(page1);
    p1->addWidget(new QLabel("Standalone note", page1));
    auto* page2 = new QWidget;
    auto* p2 = new QVBoxLayout(page2);
    // Row 1 has a number but an empty name. The expected rows "0,N0;2,N2" show that such a row is
    // left out.
    auto* table = new QTableWidget(3, 2, page2);
    table->setHorizontalHeaderLabels({"No.", "Name"});
    for (int r = 0; r < 3; ++r) {
      table->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
      table->setItem(r, 1, new QTableWidgetItem(r == 1 ? QString() : QString("N%1").arg(r)));
    }
    p2->addWidget(table);
    // The tab captions become headings without their "&", and the page that is not current is read
    // as well.
    tabs->addTab(page1, "&First");
    tabs->addTab(page2, "Second");

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(checks);
    outer->addWidget(frame);
    outer->addWidget(tabs);
    outer->addWidget(new QPushButton("OK", this));
  }
};

// Turns a PrintLine into one short string: H, T, P or G for heading, text, pair or table, then its
// level. Whole read-outs can then be compared as string lists.
QString Describe(const PrintLine& l) {
  switch (l.kind) {
    case PrintLine::Heading:
      return QString("H%1 %2").arg(l.level).arg(l.label);
    case PrintLine::Text:
      return QString("T%1 %2").arg(l.level).arg(l.label);
    case PrintLine::Pair:
      return QString("P%1 %2=%3").arg(l.level).arg(l.label, l.value);
    case PrintLine::Table: {
      QStringList rows;
      for (const QStringList& r : l.rows) rows << r.join(u',');
      return QString("G%1 %2|%3").arg(l.level).arg(l.head.join(u','), rows.join(u';'));
    }
  }
  return {};
}

}  // namespace

class TestPrint : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QuietOffscreenWarnings(); }

  // Runs once per language, checking the captions, the first and last item boxes, and that Select
  // All and Clear All tick and untick everything.
  void selectionDialogTexts() {
    struct Case {
      int16_t language;
      QString caption, selectAll, set, ok, item0, item9;
    };
    const Case cases[] = {
        {1, "Print", "Select &All", "&Set", "&OK", "Channel Infomation", "Emergency Alarm"},
        {2, "打印", "选择所有(&A)", "设置(&S)", "确定(&O)", "信道信息", "紧急报警"},
    };
    for (const Case& c : cases) {
      WorldOptions options;
      options.language = c.language;
      UiWorld w(options);
      QPrinter printer;
      FrmPrintList d(w.ws, w.prompts, printer);
      QCOMPARE(d.windowTitle(), c.caption);
      QCOMPARE(d.findChild<QPushButton*>("CommandSelectAll")->text(), c.selectAll);
      QCOMPARE(d.findChild<QPushButton*>("CommandSet")->text(), c.set);
      QCOMPARE(d.findChild<QPushButton*>("CommandOK")->text(), c.ok);
      QCOMPARE(d.ItemBox(0)->text(), c.item0);
      QCOMPARE(d.ItemBox(9)->text(), c.item9);
      // Item numbers 1 and 2 have no box.
      QVERIFY(!d.ItemBox(1) && !d.ItemBox(2));
      QVERIFY(d.TickedItems().empty());

      QTest::mouseClick(d.findChild<QPushButton*>("CommandSelectAll"), Qt::LeftButton);
      // Select All ticks exactly the entries of kPrintItems, in their order.
      QVERIFY(d.TickedItems() == std::vector<int>(kPrintItems.begin(), kPrintItems.end()));
      QTest::mouseClick(d.findChild<QPushButton*>("CommandClearAll"), Qt::LeftButton);
      QVERIFY(d.TickedItems().empty());
    }
  }

  // Pressing OK with nothing ticked shows one warning, never opens the print dialog and leaves the
  // result Rejected.
  void nothingSelectedWarnsAndStaysOpen() {
    UiWorld w;
    QPrinter printer;
    FrmPrintList d(w.ws, w.prompts, printer);
    bool printDialogShown = false;
    d.printDialogRunner = [&](QDialog&) {
      printDialogShown = true;
      return int(QDialog::Accepted);
    };
    Click(&d, "CommandOK");
    QCOMPARE(int(w.prompts.shown.size()), 1);
    QCOMPARE(w.prompts.shown[0].text, std::string("Please select printing items."));
    QVERIFY(w.prompts.shown[0].icon == Icon::Warning);
    QVERIFY(!printDialogShown);
    QCOMPARE(d.result(), int(QDialog::Rejected));
  }

  // Cancelling the print dialog prints nothing, shows nothing and keeps the dialog open with its
  // ticks; a PDF that cannot be written says so with the cause and keeps it open too; a print
  // that ends closes it.
  void printCancelledFailedOrDone() {
    // One set of data is printed three ways: print dialog cancelled, PDF path in a folder that
    // does not exist, and a writable path.
    UiWorld w;
    FillPrintedData(w.ws);
    QTemporaryDir tmp;
    const QString good = tmp.filePath("out.pdf");
    const QString bad = tmp.filePath("missing/folder/out.pdf");
    struct Case {
      QString output;  // empty: the print dialog is cancelled
      bool done;
    };
    for (const Case& c : {Case{{}, false}, Case{bad, false}, Case{good, true}}) {
      QPrinter printer;
      FrmPrintList d(w.ws, w.prompts, printer);
      d.ItemBox(9)->setChecked(true);
      d.ItemBox(8)->setChecked(true);
      d.printDialogRunner = [&](QDialog& dialog) {
        auto* pd = qobject_cast<QPrintDialog*>(&dialog);
        // Anything but a print dialog on this dialog's own printer is rejected, and so is an empty
        // output, which stands for the user cancelling.
        if (!pd || pd->printer() != &printer || c.output.isEmpty()) return int(QDialog::Rejected);
        PdfOutput(*pd->printer(), c.output);
        return int(QDialog::Accepted);
      };
      Click(&d, "CommandOK");
      QCOMPARE(d.PrintDone, c.done);
      QCOMPARE(d.result(), int(c.done ? QDialog::Accepted : QDialog::Rejected));
      // Ticked as 9 then 8, both lists still come back in ascending order, and the ticks survive a
      // cancel or a failure.
      QVERIFY(d.PrintItems() == (std::vector<int>{8, 9}));
      QVERIFY(d.TickedItems() == (std::vector<int>{8, 9}));
      if (c.output == bad) {
        QCOMPARE(int(w.prompts.shown.size()), 1);
        // The failure message starts with the built-in file-error text and carries the cause from
        // the file system.
        QVERIFY(w.prompts.shown[0].text.starts_with(w.ws.lang.BuiltIn().FileError));
        QVERIFY(w.prompts.shown[0].text.find("does not exist") != std::string::npos);
        // Cleared so the check below also proves that the other cases show nothing.
        w.prompts.shown.clear();
      }
      QVERIFY(w.prompts.shown.empty());
    }
    // The failed print leaves no file behind.
    QVERIFY(!QFile::exists(bad));
    const QStringList pages = PdfPages(good);
    // Items 8 and 9 print on one page each, numbered -1- and -2-.
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].contains("Embedded Message"));
    QVERIFY(pages[0].contains("SN0012345"));
    QCOMPARE(Footer(pages[0]), QString("-1-"));
    QVERIFY(pages[1].contains("Emergency Alarm"));
    QCOMPARE(Footer(pages[1]), QString("-2-"));
  }

  void printerSetupAndPreview() {
    UiWorld w;
    QPrinter printer;
    FrmPrintList d(w.ws, w.prompts, printer);
    QPrinter* setupPrinter = nullptr;
    // The page set-up runner only records which printer the set-up dialog was given. It is
    // rejected, so the settings stay as they were.
    d.setupRunner = [&](QDialog& dialog) {
      if (auto* s = qobject_cast<QPageSetupDialog*>(&dialog)) setupPrinter = s->printer();
      return int(QDialog::Rejected);
    };
    QTest::mouseClick(d.findChild<QPushButton*>("CommandSet"), Qt::LeftButton);
    QCOMPARE(setupPrinter, &printer);

    // Stays -1 if the preview runner is never reached.
    int previewPages = -1;
    d.previewRunner = [&](QDialog& dialog) {
      if (!qobject_cast<QPrintPreviewDialog*>(&dialog)) return int(QDialog::Rejected);
      auto* view = dialog.findChild<QPrintPreviewWidget*>();
      // Forces the pages to be rendered, so the count is known before the dialog is shown.
      view->updatePreview();
      previewPages = view->pageCount();
      return int(QDialog::Rejected);
    };
    QTest::mouseClick(d.findChild<QPushButton*>("CommandPreview"), Qt::LeftButton);
    QCOMPARE(previewPages, -1);  // nothing ticked: the warning instead
    QCOMPARE(int(w.prompts.shown.size()), 1);
    d.ItemBox(7)->setChecked(true);
    d.ItemBox(9)->setChecked(true);
    QTest::mouseClick(d.findChild<QPushButton*>("CommandPreview"), Qt::LeftButton);
    // Two ticked items give two preview pages.
    QCOMPARE(previewPages, 2);
    QCOMPARE(d.result(), int(QDialog::Rejected));  // the preview closes nothing
  }

  void mainWindowOpensTheSelection() {
    UiWorld w;
    frmMain& main = w.main();
    // The print command is absent until InstallPrintCommand puts it on the main window.
    QVERIFY(!main.printCommand);
    InstallPrintCommand(main);
    QVERIFY(main.printCommand);
    QString opened;
    w.OnDialog([&](QDialog& d) {
      opened = d.objectName();
      QTest::mouseClick(d.findChild<QPushButton*>("CommandCancel"), Qt::LeftButton);
    });
    // The dialog that the menu entry opens is caught by OnDialog, named and then cancelled.
    QVERIFY(ChooseMenuEntry(main, "mnuFilePrint"));
    QCOMPARE(opened, QString("FrmPrintList"));
  }

  void readerFollowsTheWindowsOrder() {
    Fixture f;
    // The two texts are what unticked and ticked check boxes read as, as Check0=OFF and Check2=ON
    // show.
    WindowReader reader("OFF", "ON");
    reader.ReadWindow(&f);
    QStringList got;
    for (const PrintLine& l : reader.Lines()) got << Describe(l);
    // Level 0 is the window itself, and level 1 is inside a frame or a tab page.
    const QStringList expected = {
        "P0 A0=vA0",     "P0 A1=vA1",
        "P0 B0=vB0",     "P0 B1=vB1",
        "P0 Check0=OFF", "P0 Check1=OFF",
        "P0 Check2=ON",  "P0 Check3=OFF",
        "H0 Frame",      "P1 Two Lines=HI YO",
        "H0 First",      "T1 Standalone note",
        "H0 Second",     "G1 No.,Name|0,N0;2,N2",
    };
    QCOMPARE(got, expected);
  }

  // A section longer than a page goes on over several, each with its header and footer, and
  // no line passes the footer.
  void longSectionBreaksBeforeTheFooter() {
    UiWorld w;
    // One hundred filled five-tone codes, enough to run the grid over several pages.
    for (int j = 0; j < 100; ++j) {
      FiveToneCode& c = w.ws.settings.FiveTone.Codes[static_cast<size_t>(j)];
      c.Empty = 0;
      c.Digits = std::to_string(10000 + j);
      c.Length = 5;
      c.Name = "C" + std::to_string(j);
    }
    QTemporaryDir tmp;
    QPrinter printer;
    PdfOutput(printer, tmp.filePath("ft.pdf"));
    QVERIFY(PrintSections(printer, w.ws, {kPrintFiveTone, kPrintAlert}));
    const QStringList pages = PdfPages(tmp.filePath("ft.pdf"));
    QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size())));
    int codes = 0;
    for (int p = 0; p < pages.size(); ++p) {
      QVERIFY(pages[p].contains("KV_X50_WQN7 Radio Programming Information"));
      QCOMPARE(Footer(pages[p]), QString("-%1-").arg(p + 1));
      for (const QString& line : pages[p].split(u'\n')) {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        // A line counts as a code row when its last word is C followed by its first word, as in a
        // row starting 17 and ending C17. Reaching 100 means every code printed once, with its
        // name on the same line.
        if (words.size() >= 2 && words.last() == "C" + words.first()) ++codes;
      }
      // The grid's heading starts every page the grid goes on over.
      if (p > 0 && p + 1 < pages.size()) QVERIFY(pages[p].contains("Tone Period (ms)"));
    }
    QCOMPARE(codes, 100);
    // The alert section follows the five-tone grid and ends the print.
    QVERIFY(pages.last().contains("Emergency Alarm"));
  }

  // Margins that leave the paper a sliver (the page set-up allows them; found by the monkey):
  // every section prints, in valid fonts, the channel blocks running on over further pages;
  // margins that leave no room print nothing.
  void paperAlmostAllMargin() {
    UiWorld w;
    FillPrintedData(w.ws);
    // Any Qt warning mentioning QFont fails the test, so invalid font sizes from a tiny page are
    // caught.
    QTest::failOnWarning(QRegularExpression("QFont"));
    // In millimetres. The first leaves a short strip in height, the second a narrow one in width.
    const QMarginsF margins[] = {{10, 140, 10, 140}, {104, 10, 104, 10}};
    for (const QMarginsF& m : margins) {
      QTemporaryDir tmp;
      QPrinter printer(QPrinter::HighResolution);
      PdfOutput(printer, tmp.filePath("thin.pdf"));
      QVERIFY(printer.setPageMargins(m, QPageLayout::Millimeter));
      // Confirms the margins still leave a printable area, so the case is a sliver and not zero.
      QVERIFY(printer.width() > 0 && printer.height() > 0);
      QVERIFY(PrintSections(printer, w.ws, {kPrintItems.begin(), kPrintItems.end()}));
      const QStringList pages = PdfPages(tmp.filePath("thin.pdf"));
      // With so little room, the sections must run on beyond one page.
      QVERIFY(pages.size() > 1);
    }
  }

  // The windows correct odd values in what they show; printing must not carry that back.
  void printingLeavesTheWorkingDataAlone() {
    UiWorld w;
    FillPrintedData(w.ws);
    // Values that the edit windows would correct when shown: a zero divider, an all-ones tone, a
    // zero period and an odd per-code period.
    w.ws.settings.TwoTone.FirstDivider = 0;
    w.ws.settings.TwoTone.ToneA = 0xFFFF;
    w.ws.settings.FiveTone.TonePeriod = 0;
    w.ws.settings.FiveTone.Codes[17].TonePeriod = 99;
    w.ws.app.CurrentEditChannel = 2;
    // Makes the saved copy match the working data, so IsModified is false before printing and any
    // change made by printing would show.
    CopyWorkingToSaved(w.ws);
    // Copies taken before printing, to compare against afterwards.
    const SettingsRecord settings = w.ws.settings;
    const ChannelList channels = w.ws.channels;
    QTemporaryDir tmp;
    QPrinter printer;
    PdfOutput(printer, tmp.filePath("all.pdf"));
    QVERIFY(PrintSections(printer, w.ws, {kPrintItems.begin(), kPrintItems.end()}));
    QVERIFY(w.ws.settings == settings);
    QVERIFY(w.ws.channels == channels);
    QCOMPARE(w.ws.app.CurrentEditChannel, int16_t(2));
    QVERIFY(!IsModified(w.ws));
  }
};

// Creates the application object and runs each private slot above as a test.
QTEST_MAIN(TestPrint)
#include "test_print.moc"
