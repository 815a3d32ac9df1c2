/*
 * Builds and runs the print selection dialog. The constructor makes one check box per entry of
 * kPrintItems, kept in a map by item number, and wires the buttons. OK and preview both refuse an
 * empty selection with a warning. OK records the ticked items and calls PrintSelected, which runs
 * the system print dialog and then either prints straight to the printer or, for PDF output,
 * renders into memory and writes through WriteFileSafely. The dialog closes only when PrintDone
 * ends true. InstallPrintCommand gives frmMain a command that reuses one lazily made QPrinter.
 */
#include "print/FrmPrintList.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/files/FileMessages.h"
#include "core/files/Workspace.h"
#include "core/util/Prompts.h"
#include "print/PrintItems.h"
#include "print/PrintOut.h"
#include "print/PrintTexts.h"
#include "ui/common/UiText.h"
#include "ui/main/frmMain.h"

namespace kvx {

FrmPrintList::FrmPrintList(const Workspace& ws, Prompts& prompts, QPrinter& printer,
                           QWidget* parent)
    : QDialog(parent), ws_(ws), prompts_(prompts), printer_(printer) {
  setObjectName("FrmPrintList");
  const PrintTexts& t = PrintTextsFor(ws.lang.LanguageIndex());
  setWindowTitle(Q(ws.lang.GetLangText(3008)));

  auto* frame = new QGroupBox(Q(ws.lang.GetLangText(3009)), this);
  frame->setObjectName("FrameItems");
  auto* boxes = new QVBoxLayout(frame);
  for (int item : kPrintItems) {
    auto* box = new QCheckBox(PrintItemCaption(ws, item), frame);
    box->setObjectName(QStringLiteral("Check1_%1").arg(item));
    boxes->addWidget(box);
    boxes_[item] = box;
  }
  boxes->addStretch(1);

  // Auto-default is off for every button, so Enter reaches only OK, the one default button.
  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* selectAll = button("CommandSelectAll", t.selectAll);
  QPushButton* clearAll = button("CommandClearAll", t.clearAll);
  QPushButton* setup = button("CommandSet", t.printerSetup);
  QPushButton* preview = button("CommandPreview", t.preview);
  QPushButton* ok = button("CommandOK", t.ok);
  QPushButton* cancel = button("CommandCancel", t.cancel);
  ok->setDefault(true);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {selectAll, clearAll, setup, preview}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* outer = new QHBoxLayout(this);
  outer->addWidget(frame, 1);
  outer->addLayout(buttons);

  connect(selectAll, &QPushButton::clicked, this, &FrmPrintList::CommandSelectAll_Click);
  connect(clearAll, &QPushButton::clicked, this, &FrmPrintList::CommandClearAll_Click);
  connect(setup, &QPushButton::clicked, this, &FrmPrintList::CommandSet_Click);
  connect(preview, &QPushButton::clicked, this, &FrmPrintList::CommandPreview_Click);
  connect(ok, &QPushButton::clicked, this, &FrmPrintList::CommandOK_Click);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ApplyLanguageToForm(this, ws.lang);
}

QCheckBox* FrmPrintList::ItemBox(int item) const {
  const auto it = boxes_.find(item);
  return it == boxes_.end() ? nullptr : it->second;
}

// boxes_ is a std::map, so items come out in ascending number, which is also the order of
// kPrintItems.
std::vector<int> FrmPrintList::TickedItems() const {
  std::vector<int> items;
  for (const auto& [item, box] : boxes_)
    if (box->isChecked()) items.push_back(item);
  return items;
}

void FrmPrintList::CommandSelectAll_Click() {
  for (const auto& [item, box] : boxes_) box->setChecked(true);
}

void FrmPrintList::CommandClearAll_Click() {
  for (const auto& [item, box] : boxes_) box->setChecked(false);
}

void FrmPrintList::CommandSet_Click() {
  // The set-up dialog writes into the printer only when it is accepted.
  QPageSetupDialog dialog(&printer_, this);
  RunModal(setupRunner, dialog);
}

bool FrmPrintList::AnyTicked() {
  if (!TickedItems().empty()) return true;
  prompts_.Message(PrintTextsFor(ws_.lang.LanguageIndex()).nothingSelected, Icon::Warning,
                   Buttons::Ok);
  return false;
}

void FrmPrintList::CommandPreview_Click() {
  if (!AnyTicked()) return;
  const std::vector<int> items = TickedItems();
  QPrintPreviewDialog preview(&printer_, this);
  preview.setObjectName("PrintPreview");
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [this, &items](QPrinter* printer) { PrintSections(*printer, ws_, items); });
  RunModal(previewRunner, preview);
}

// When the print dialog is cancelled or printing fails, PrintDone stays false and the dialog stays
// open for another try; the recorded items remain readable through PrintItems.
void FrmPrintList::CommandOK_Click() {
  if (!AnyTicked()) return;
  printItems_ = TickedItems();
  PrintSelected();
  if (PrintDone) accept();
}

void FrmPrintList::PrintSelected() {
  // Reset first, so that every early return below leaves it false.
  PrintDone = false;
  QPrintDialog dialog(&printer_, this);
  dialog.setObjectName("PrintDialog");
  if (RunModal(printDialogRunner, dialog) != QDialog::Accepted) return;
  // Printing to a PDF file goes through the safe writer: Qt would write the file in place.
  if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty()) {
    // The PDF is rendered in memory with the printer's page layout and resolution and titled with
    // the current file name. A failed render returns without a message; a failed write shows the
    // file error.
    QByteArray pdf;
    if (!PrintToPdf(ws_, printItems_, printer_.pageLayout(), printer_.resolution(),
                    Q(ws_.CurrentFileName), pdf))
      return;
    const FileStatus status =
        WriteFileSafely(U8(printer_.outputFileName()),
                        std::string_view(pdf.constData(), static_cast<size_t>(pdf.size())));
    if (!status) {
      prompts_.Message(FileErrorText(ws_.lang, status), Icon::Critical, Buttons::Ok);
      return;
    }
    PrintDone = true;
    return;
  }
  // This is false, for example, when the margins leave no room on the page or the painter cannot
  // begin.
  PrintDone = PrintSections(printer_, ws_, printItems_);
}

void InstallPrintCommand(frmMain& main) {
  // One printer for the session, made on first use: finding the printers can take a moment.
  auto printer = std::make_shared<std::unique_ptr<QPrinter>>();
  main.printCommand = [&main, printer] {
    if (!*printer) *printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FrmPrintList dialog(main.ws(), main.prompts(), **printer, &main);
    main.RunDialog(dialog);
  };
}

}  // namespace kvx
