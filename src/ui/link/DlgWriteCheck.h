#pragma once
// The check before a write, shown when the data check found errors: the errors and the
// warnings, Cancel as the default button, and "Write anyway" only when every error still
// encodes. Values the radio's memory cannot hold leave no way past: only Cancel.
#include <QDialog>

#include "core/check/CheckData.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace kvx {

struct Workspace;

class DlgWriteCheck : public QDialog {
  Q_OBJECT
 public:
  // `result` must hold at least one error. Accepted means "Write anyway".
  DlgWriteCheck(const Workspace& ws, const CheckResult& result, QWidget* parent = nullptr);

  QTableWidget* list() const { return list_; }
  // Null when the data cannot be written at all.
  QPushButton* writeAnyway() const { return writeAnyway_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::vector<Finding> shown_;  // errors and warnings
  QPushButton* cancel_ = nullptr;
  QTableWidget* list_ = nullptr;
  QPushButton* writeAnyway_ = nullptr;
};

}  // namespace kvx
