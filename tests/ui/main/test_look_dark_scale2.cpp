// The windows at a scale factor of 2 with a dark palette: every colour of the windows' own
// (the channel grid's heads, labels and shaded rows, the book's and five-tone grids' headings,
// a refused CSV line, the find box that found nothing) reads on the palette (contrast 4.5 or
// more), and the toolbar's drawn pictures are sharp at the scale. Pictures of the main window
// and three dialogs, to be looked at.
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QListWidget>
#include <QStyleFactory>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "frm_settings_helpers.h"
#include "support/UiWorld.h"
#include "ui/common/PaletteColours.h"
#include "ui/files/DlgCsvImport.h"
#include "ui/main/FindBar.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// A dark palette as desktops give it (dark grey base, light text, a blue link colour).
QPalette DarkPalette() {
  QPalette p;
  const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor(48, 48, 48));
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Link, QColor(42, 130, 218));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
  return p;
}

QColor Brush(const QVariant& v) {
  return v.value<QBrush>().color();
}

void ExpectReadable(const QColor& ink, const QColor& ground, const QString& what) {
  const double ratio = ContrastRatio(ink, ground);
  QVERIFY2(ratio >= 4.5, qPrintable(QString("%1: %2 on %3 has contrast %4")
                                        .arg(what, ink.name(), ground.name())
                                        .arg(ratio, 0, 'f', 2)));
}

}  // namespace

class TestLookDarkScale2 : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QuietOffscreenWarnings();
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    QVERIFY(IsDarkPalette(QApplication::palette()));
  }

  void designedColoursStayOnALightPalette() {
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Button, QColor(239, 239, 239));
    QVERIFY(!IsDarkPalette(light));
    QCOMPARE(TextColourOn(QColor(0, 0, 155), light.color(QPalette::Button)), QColor(0, 0, 155));
    QCOMPARE(ShadeOn(QColor(250, 250, 240), light), QColor(250, 250, 240));
  }

  void channelGridReadsOnTheDarkPalette() {
    UiWorld w;
    w.ws.channels.AppendChannel(MakeChannel(2, "014500000"));
    frmMain& m = w.main();
    m.show();
    const QPalette& pal = QApplication::palette();
    const auto* model = m.findChild<QTableView*>("MSFlexGrid1")->model();
    ExpectReadable(Brush(model->headerData(0, Qt::Horizontal, Qt::ForegroundRole)),
                   pal.color(QPalette::Button), "column head");
    ExpectReadable(Brush(model->headerData(1, Qt::Vertical, Qt::ForegroundRole)),
                   pal.color(QPalette::Button), "row label");
    // Row 2 is shaded: the text of the palette reads on the shade.
    const QColor shade = Brush(model->index(1, 1).data(Qt::BackgroundRole));
    ExpectReadable(pal.color(QPalette::Text), shade, "shaded row");
    QVERIFY(!model->index(0, 1).data(Qt::BackgroundRole).isValid());

    // The find box that found nothing: its text on its shade.
    auto* find = m.findChild<FindBar*>();
    QVERIFY(find);
    find->SetFound(false);
    auto* box = m.findChild<QLineEdit*>("txtFind");
    const QString sheet = box->styleSheet();
    QRegularExpression colours("background: (#[0-9a-f]{6}); color: (#[0-9a-f]{6})");
    const auto match = colours.match(sheet);
    QVERIFY2(match.hasMatch(), qPrintable(sheet));
    ExpectReadable(QColor(match.captured(2)), QColor(match.captured(1)), "find box, nothing found");
    find->SetFound(true);

    // The drawn toolbar pictures come at twice the size for the scale.
    auto* toolBar = m.findChild<QToolBar*>("tbToolBar");
    for (const char* name : {"CHCut", "TUndo"}) {
      auto* action = m.findChild<QAction*>(name);
      QVERIFY(action);
      const QPixmap pm = action->icon().pixmap(QSize(24, 24), 2.0);
      QCOMPARE(pm.width(), 48);
    }
    m.resize(1000, 640);
    m.SetCurrentCell(2, 1);
    QVERIFY(toolBar);
  }

  void dialogsReadOnTheDarkPalette() {
    UiWorld w(EveryWindowOptionsForLook());
    frmMain& m = w.main();
    m.show();
    const QPalette& pal = QApplication::palette();
    int seen = 0;
    w.OnDialog([&](QDialog& d) {
      ++seen;
      if (auto* grid = d.findChild<QTableWidget*>("MSFlexGrid1")) {
        for (int c = 0; c < grid->columnCount(); ++c)
          if (QTableWidgetItem* head = grid->horizontalHeaderItem(c))
            ExpectReadable(head->foreground().color(), pal.color(QPalette::Button),
                           d.objectName() + " heading");
        QTableWidgetItem* first = grid->item(0, 0);
        if (first && first->foreground().style() != Qt::NoBrush)
          ExpectReadable(first->foreground().color(), pal.color(QPalette::Base),
                         d.objectName() + " number column");
      }
    });
    m.SetCurrentCell(1, 1);
    m.mnuEditCH_Click();
    m.MnuCommBook_Click();
    m.MnuView5Tone_Click();
    QCOMPARE(seen, 3);

    // A refused CSV line.
    ChannelList channels;
    DlgCsvImport csv(w.ws.lang, channels, w.ws.app, "Location,Frequency\n1,999.000\n");
    auto* notes = csv.findChild<QListWidget*>();
    QVERIFY(notes && notes->count() > 0);
    ExpectReadable(notes->item(0)->foreground().color(), pal.color(QPalette::Base),
                   "refused CSV line");
  }

 private:
  static WorldOptions EveryWindowOptionsForLook() {
    WorldOptions o;
    o.features.FiveToneFeature = 1;
    o.defaultChannelsOnly = false;
    return o;
  }
};

int main(int argc, char** argv) {
  // Set before the application exists, as a desktop set to 200 % does.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setPalette(DarkPalette());
  TestLookDarkScale2 test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_look_dark_scale2.moc"
