#pragma once
// What the DTMF special-code window writes into: the code box last focused in the DTMF window,
// completed with the separator and the own ID. The DTMF window implements it, so the
// special-code window does not depend on the DTMF window itself.
#include <QString>

class QLineEdit;

namespace kvx {

class DtmfSpecialTarget {
 public:
  virtual int CurDTMFEditID() const = 0;
  virtual QLineEdit* CodeBox(int index) const = 0;
  virtual QLineEdit* OwnIdBox() const = 0;
  virtual QString SeparatorText() const = 0;

 protected:
  ~DtmfSpecialTarget() = default;
};

}  // namespace kvx
