#pragma once
// The print-out of the working data: the page frame (header with title, date, model, band and
// file name; footer with the page number) and one section per print item, each section taking
// its texts from the window that edits the same data, loaded hidden. Printing never changes
// the working data: the windows are loaded on a copy.
#include <QString>
#include <vector>

#include "print/PrintItems.h"

class QPrinter;

namespace kvx {

struct Workspace;

// What the page header shows besides the title; the date and time are taken when printing
// starts unless set.
struct PrintHeaderInfo {
  QString dateTime;  // empty: now, "yyyy-MM-dd    HH:mm:ss"
};

// Prints the sections of `items` (any order, duplicates ignored; printed in item order) on
// `printer`, which is set up already (a printer, a PDF file, a preview). Page numbers run on
// across the sections. False when the printer cannot be painted on or a page cannot be added
// (the job ends there).
bool PrintSections(QPrinter& printer, const Workspace& ws, const std::vector<int>& items,
                   const PrintHeaderInfo& header = {});

}  // namespace kvx
