#pragma once
// What dialog tests share: finding a control by name, and opening a dialog as the active window.
#include <QApplication>
#include <QDialog>
#include <QTest>

namespace kvx::test {

// The control of `window` with this object name; the test stops when there is none.
template <class T>
T* Child(QObject& window, const char* name) {
  T* w = window.findChild<T*>(name);
  if (!w) qFatal("no control %s", name);
  return w;
}

inline void Open(QDialog& d) {
  d.show();
  d.activateWindow();
  QApplication::setActiveWindow(&d);
  QVERIFY(QTest::qWaitForWindowActive(&d));
}

}  // namespace kvx::test
