#include "gui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool loadQtChineseTranslations(QCoreApplication& app) {
  auto* qt = new QTranslator(&app);
  // "qt_zh_CN" pulls in qtbase_zh_CN and the other modules' files it lists.
  if (!qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  QCoreApplication::installTranslator(qt);
  return true;
}
