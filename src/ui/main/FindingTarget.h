#pragma once
// Where a finding of the data check leads: the window that edits its field and the control in
// it (by objectName), with the grid cell or the list choice that shows the record.
#include <QString>
#include <optional>

#include "core/check/CheckData.h"

class QWidget;

namespace kvx {

struct FindingTarget {
  // The window of this area opens (the channel edit dialog for the channels); none when there
  // is nothing to open (a channel number outside the list, test values outside factory mode).
  std::optional<CheckArea> window;
  QString control;
  // A cell of a grid control (QTableWidget rows and columns).
  int row = -1;
  int column = -1;
  // A list to set first, so that the control shows the record (the information code shown).
  QString selector;
  int selectorIndex = -1;
  // For a channel: its row and column in the channel list.
  int gridRow = 0;
  int gridColumn = 1;
};

FindingTarget TargetOf(const Finding& finding);

// Makes the control visible (its tab page current, its grid cell current, the selector set)
// and gives it the focus. Does nothing when `window` has no such control.
void FocusTarget(QWidget& window, const FindingTarget& target);

// Runs FocusTarget once `window` is shown, after its own opening has set its focus.
void FocusWhenShown(QWidget& window, const FindingTarget& target);

}  // namespace kvx
