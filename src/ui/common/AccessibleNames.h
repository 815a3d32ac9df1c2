#pragma once
// Every control of a window tells assistive technology what it is: a control without a text of
// its own (a text box, a list, a spin box, a grid) takes the text of the label that stands
// before it in the window's layout (to its left, or above it; several labels stacked there
// together), so a screen reader says the label, in the window's language. A row of like boxes
// after one label (one box per character) takes the label with the box's number. The label
// becomes the control's buddy where it can, which keeps the name right when the label's text
// changes; a label whose text carries a mnemonic, or that already has a buddy, gives its text as
// the accessible name instead, so no mnemonic is added.
//
// The Tab key follows the layout: TabOrderAsLaidOut orders a window's controls as its layouts
// hold them (rows before columns in a grid, a tab widget's bar before its pages).
#include <QString>

class QLabel;
class QWidget;

namespace kvx {

// Names the controls of `window` from their labels. Controls named by the window itself (an
// accessible name set before) keep their name. Run again after a change of language.
void NameControlsByTheirLabels(QWidget* window);

// What the label (or labels) before `control` in its layout say: left in its row, else above.
// `label` is the one label when there is one. Empty when no label stands there.
QString LabelTextBefore(QWidget* control, QLabel** label = nullptr);

// Sets the Tab order of `window`'s controls to the order of its layouts.
void TabOrderAsLaidOut(QWidget* window);

}  // namespace kvx
