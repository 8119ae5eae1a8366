/*
 * Wraps Qt's event dispatch in a try block, so an exception stops at the event that raised it and
 * ends in a critical message box.
 */
#include "gui/guarded_application.h"

#include <QMessageBox>
#include <exception>

namespace {

void showUnexpected(const QString& what) {
  QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Tervalin"),
                        QStringLiteral("内部错误：") + what +
                            QStringLiteral("\n\n当前操作已中止，窗口中的数据保持不变。"));
}

} // namespace

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    showUnexpected(QString::fromUtf8(e.what()));
  } catch (...) {
    showUnexpected(QStringLiteral("未知异常"));
  }
  // After an exception the event counts as not handled.
  return false;
}
