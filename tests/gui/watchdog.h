#pragma once

#include <QString>
#include <QStringList>

// Closes every modal message box as soon as it appears and keeps its text, so a test that
// meets an unexpected box fails on the recorded text instead of hanging.
class ModalWatchdog {
public:
  static ModalWatchdog& instance();
  void start();
  // The texts of the boxes closed since the last call.
  QStringList take();

private:
  QStringList seen_;
};
