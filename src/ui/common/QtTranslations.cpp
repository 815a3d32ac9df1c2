/*
 * Installs or removes Qt's Chinese translator. It is kept as one QTranslator child of the
 * application, found by its object name, so repeated calls never stack translators.
 */
#include "ui/common/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/lang/LanguageTable.h"

namespace kvx {

namespace {

constexpr const char* kTranslatorName = "QtOwnTexts";

}  // namespace

bool UseQtTranslations(int16_t languageIndex) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  auto* current = app->findChild<QTranslator*>(kTranslatorName, Qt::FindDirectChildrenOnly);
  const bool chinese = languageIndex == kLanguageChinese;
  // Chinese is already installed, so there is nothing to reload.
  if (chinese && current) return true;
  if (current) {
    QCoreApplication::removeTranslator(current);
    delete current;
  }
  if (!chinese) return true;
  auto* translator = new QTranslator(app);
  translator->setObjectName(kTranslatorName);
  if (!translator->load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    // The old translator was already removed at this point, so a failed load leaves Qt's texts in
    // English.
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace kvx
