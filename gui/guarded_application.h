#pragma once

#include <QApplication>

// The application object of the window: an exception that escapes a slot or an event handler is
// shown in a message box and the program goes on, instead of ending with the user's work.
class GuardedApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};
