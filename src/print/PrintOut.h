#pragma once
// The print-out of the working data: the page frame (header with title, date, model, band and
// file name; footer with the page number) and one section per print item, each section taking
// its texts from the window that edits the same data, loaded hidden. Printing never changes
// the working data: the windows are loaded on a copy.
#include <QByteArray>
#include <QString>
#include <vector>

#include "print/PrintItems.h"

class QPageLayout;
class QPagedPaintDevice;

namespace kvx {

struct Workspace;

// What the page header shows besides the title; the date and time are taken when printing
// starts unless set.
struct PrintHeaderInfo {
  QString dateTime;  // empty: now, "yyyy-MM-dd    HH:mm:ss"
};

// Prints the sections of `items` (any order, duplicates ignored; printed in item order) on
// `printer`, which is set up already (a printer, a PDF writer, a preview). Page numbers run on
// across the sections. False when the printer cannot be painted on or a page cannot be added
// (the job ends there).
bool PrintSections(QPagedPaintDevice& printer, const Workspace& ws, const std::vector<int>& items,
                   const PrintHeaderInfo& header = {});

// The print-out as a PDF document in memory (`resolution` dots per inch), for the safe writer
// to put in a file: a PDF is never written in place. False when it cannot be made.
bool PrintToPdf(const Workspace& ws, const std::vector<int>& items, const QPageLayout& layout,
                int resolution, const QString& title, QByteArray& pdf,
                const PrintHeaderInfo& header = {});

}  // namespace kvx
