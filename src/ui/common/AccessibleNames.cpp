#include "ui/common/AccessibleNames.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>

namespace kvx {

namespace {

// Marks a name given here (not by the window), so that a new run may renew it.
constexpr const char* kNamedFromLabel = "kvxNamedFromLabel";

// The layout that holds `widget` directly, searched from `layout` down.
QLayout* HoldingLayout(QLayout* layout, QWidget* widget) {
  if (!layout) return nullptr;
  if (layout->indexOf(widget) >= 0) return layout;
  for (int i = 0; i < layout->count(); ++i)
    if (QLayout* inner = layout->itemAt(i)->layout())
      if (QLayout* found = HoldingLayout(inner, widget)) return found;
  return nullptr;
}

QString WithoutMnemonic(QString text) {
  text.replace(QLatin1String("&&"), QLatin1String("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text.simplified();
}

struct Found {
  bool stop = false;        // another control stands there: no label
  QLabel* label = nullptr;  // the one label
  QString text;             // what the label(s) say
};

// A layout item as a label: a label, or a layout holding labels only (stacked captions).
Found LabelOfItem(QLayoutItem* item) {
  Found f;
  if (!item) return f;
  if (auto* label = qobject_cast<QLabel*>(item->widget())) {
    f.label = label;
    f.text = WithoutMnemonic(label->text());
    return f;
  }
  if (item->widget()) {
    f.stop = true;
    return f;
  }
  if (QLayout* inner = item->layout()) {
    QStringList parts;
    for (int i = 0; i < inner->count(); ++i) {
      QLayoutItem* part = inner->itemAt(i);
      if (!part->widget() && !part->layout()) continue;  // spacing
      auto* label = qobject_cast<QLabel*>(part->widget());
      if (!label) {
        f.stop = true;
        return f;
      }
      if (!WithoutMnemonic(label->text()).isEmpty()) parts << WithoutMnemonic(label->text());
    }
    f.text = parts.join(QLatin1Char(' '));
    f.stop = f.text.isEmpty();
  }
  return f;
}

// The label before the item at `index` of `layout`: to its left in a grid row (or above it in
// its column), the form's label of its row, the previous item of a box.
Found LabelBeforeItem(QLayout* layout, int index) {
  if (auto* form = qobject_cast<QFormLayout*>(layout)) {
    int row;
    QFormLayout::ItemRole role;
    form->getItemPosition(index, &row, &role);
    if (role == QFormLayout::FieldRole)
      return LabelOfItem(form->itemAt(row, QFormLayout::LabelRole));
    return {};
  }
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    for (int c = column - 1; c >= 0; --c) {
      QLayoutItem* left = grid->itemAtPosition(row, c);
      if (!left) continue;
      const Found f = LabelOfItem(left);
      if (f.stop || !f.text.isEmpty()) return f;
    }
    if (row > 0) return LabelOfItem(grid->itemAtPosition(row - 1, column));
    return {};
  }
  for (int i = index - 1; i >= 0; --i) {
    QLayoutItem* before = layout->itemAt(i);
    if (!before->widget() && !before->layout()) continue;
    return LabelOfItem(before);
  }
  return {};
}

// The label text before the item at `index` of `layout`, else before the layouts around it
// (the caption of a grid cell holds for every control in the cell: a list with its box beside
// it, a row of character boxes).
QString TextBeforeItem(QLayout* layout, int index, QLabel** label) {
  while (layout && index >= 0) {
    const Found f = LabelBeforeItem(layout, index);
    if (!f.text.isEmpty()) {
      if (label) *label = f.label;
      return f.text;
    }
    auto* outer = qobject_cast<QLayout*>(layout->parent());
    if (!outer) break;
    index = outer->indexOf(layout);
    layout = outer;
  }
  return {};
}

// Whether `widget` is a control that has no text of its own to be named by.
bool WantsLabel(QWidget* widget) {
  if (!(widget->focusPolicy() & Qt::TabFocus)) return false;
  if (qobject_cast<QLabel*>(widget)) return false;
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().isEmpty();
  // Parts of other controls (a list's own text box, a spin box's editor) are named with them.
  for (QWidget* p = widget->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    if (p->focusProxy() == widget || widget->focusProxy() == p) return false;
  return true;
}

bool HasBuddyLabel(QWidget* widget) {
  QWidget* parent = widget->parentWidget();
  if (!parent) return false;
  for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label->buddy() == widget) return true;
  return false;
}

// In a box layout: the label before a row of controls of the same kind as `control` (one box
// per character), and the position of `control` in that row from 1. Zero when `control` does
// not stand in such a row.
int PositionInRow(QWidget* control, Found& found) {
  QLayout* layout = HoldingLayout(control->parentWidget()->layout(), control);
  if (!qobject_cast<QBoxLayout*>(layout)) return 0;
  const int index = layout->indexOf(control);
  auto alike = [&](QLayoutItem* item) {
    return item && item->widget() && item->widget()->metaObject() == control->metaObject();
  };
  int first = index;
  while (first > 0 && alike(layout->itemAt(first - 1))) --first;
  int last = index;
  while (last + 1 < layout->count() && alike(layout->itemAt(last + 1))) ++last;
  if (last == first) return 0;
  found.text = TextBeforeItem(layout, first, nullptr);
  if (found.text.isEmpty()) return 0;
  return index - first + 1;
}

// The layout items of `layout` in reading order: a grid's by row, then column.
QList<QLayoutItem*> ItemsInOrder(QLayout* layout) {
  QList<QLayoutItem*> items;
  for (int i = 0; i < layout->count(); ++i) items << layout->itemAt(i);
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    auto position = [grid](QLayoutItem* item) {
      int row, column, rowSpan, columnSpan;
      grid->getItemPosition(grid->indexOf(item), &row, &column, &rowSpan, &columnSpan);
      return std::make_pair(row, column);
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](QLayoutItem* a, QLayoutItem* b) { return position(a) < position(b); });
  }
  return items;
}

void CollectInLayoutOrder(QLayout* layout, QList<QWidget*>& out);

void CollectWidget(QWidget* w, QList<QWidget*>& out) {
  if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    out << tabs->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
      if (QWidget* page = tabs->widget(i); page && page->layout())
        CollectInLayoutOrder(page->layout(), out);
    return;
  }
  if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) out << w;
  if (w->layout()) CollectInLayoutOrder(w->layout(), out);
}

void CollectInLayoutOrder(QLayout* layout, QList<QWidget*>& out) {
  for (QLayoutItem* item : ItemsInOrder(layout)) {
    if (QWidget* w = item->widget())
      CollectWidget(w, out);
    else if (QLayout* inner = item->layout())
      CollectInLayoutOrder(inner, out);
  }
}

}  // namespace

QString LabelTextBefore(QWidget* control, QLabel** label) {
  if (label) *label = nullptr;
  QWidget* parent = control ? control->parentWidget() : nullptr;
  if (!parent) return {};
  QLayout* layout = HoldingLayout(parent->layout(), control);
  return layout ? TextBeforeItem(layout, layout->indexOf(control), label) : QString();
}

void NameControlsByTheirLabels(QWidget* window) {
  if (!window) return;
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->parentWidget() || !WantsLabel(control)) continue;
    const bool ours = control->property(kNamedFromLabel).toBool();
    if (!control->accessibleName().isEmpty() && !ours) continue;
    if (HasBuddyLabel(control)) continue;
    auto nameIt = [&](const QString& name) {
      control->setAccessibleName(name);
      control->setProperty(kNamedFromLabel, true);
    };
    Found row;
    if (const int position = PositionInRow(control, row)) {
      nameIt(row.text + QLatin1Char(' ') + QString::number(position));
      continue;
    }
    QLabel* label = nullptr;
    const QString text = LabelTextBefore(control, &label);
    if (text.isEmpty()) continue;
    const bool sibling = label && label->parentWidget() == control->parentWidget();
    if (sibling && !label->buddy() && !label->text().contains(QLatin1Char('&'))) {
      label->setBuddy(control);
      if (ours) control->setAccessibleName(QString());
    } else {
      nameIt(text);
    }
  }
}

void TabOrderAsLaidOut(QWidget* window) {
  if (!window || !window->layout()) return;
  QList<QWidget*> order;
  CollectInLayoutOrder(window->layout(), order);
  for (int i = 0; i + 1 < order.size(); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
}

}  // namespace kvx
