#pragma once
// What the five-tone special-call window reads and writes of the five-tone window: its
// working copy, its decode-code grid and its own-ID and PTT ID boxes. The five-tone window
// implements it, so the special-call window does not depend on the five-tone window itself.
class QLineEdit;
class QTableWidget;

namespace kvx {

struct SettingsRecord;
class LanguageTable;
class Prompts;

class FiveToneSpecialTarget {
 public:
  // Grid columns.
  static constexpr int kColNumber = 0;
  static constexpr int kColType = 1;
  static constexpr int kColDigits = 2;
  static constexpr int kColStandard = 3;
  static constexpr int kColPeriod = 4;
  static constexpr int kColName = 5;

  // Where the special-call window writes: the grid's decode code, PttIdBegin, PttIdEnd.
  static constexpr int kTargetDecodeCode = 0;
  static constexpr int kTargetPttIdBegin = 1;
  static constexpr int kTargetPttIdEnd = 2;

  virtual int SpecialTarget() const = 0;
  virtual SettingsRecord& Working() = 0;
  virtual QTableWidget* Grid() const = 0;
  virtual QLineEdit* OwnIdBox() const = 0;
  virtual QLineEdit* PttIdBox(int target) const = 0;
  // The decode code of the grid's current row; -1 when no row is current.
  virtual int CurrentCode() const = 0;
  virtual const LanguageTable& Lang() const = 0;
  virtual Prompts& PromptsOf() = 0;

 protected:
  ~FiveToneSpecialTarget() = default;
};

}  // namespace kvx
