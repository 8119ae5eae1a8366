/*
 * Starts the GUI tests in one Qt application, without a display unless a platform was chosen. A
 * timer notes the text of each message box it finds and closes it, and tests collect these texts
 * through the watchdog. What a test has not collected by its end counts as a failure.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include "gui/guarded_application.h"
#include "gui/translations.h"
#include "tests/gui/watchdog.h"

ModalWatchdog& ModalWatchdog::instance() {
  static ModalWatchdog w;
  return w;
}

void ModalWatchdog::start() {
  auto* timer = new QTimer(qApp);
  timer->setInterval(20);
  // A modal box runs its own event loop, which still delivers this timer; without it the test
  // would wait for a click.
  QObject::connect(timer, &QTimer::timeout, [this] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      seen_ << box->text();
      box->done(QMessageBox::Ok);
    }
  });
  timer->start();
}

QStringList ModalWatchdog::take() {
  // Swapping empties the list, so a text is handed out once.
  QStringList r;
  r.swap(seen_);
  return r;
}

// Every test leaves no box unaccounted for.
class NoStrayBoxes : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    const QStringList stray = ModalWatchdog::instance().take();
    EXPECT_TRUE(stray.isEmpty()) << "unexpected message box: " << stray.join(" | ").toStdString();
  }
};

int main(int argc, char** argv) {
  // Qt reads the platform when the application is constructed, so this must come first.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  GuardedApplication app(argc, argv);
  QApplication::setApplicationName("Tervalin");
  loadQtChineseTranslations(app);
  QStandardPaths::setTestModeEnabled(true); // recent files and settings stay out of the user's
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new NoStrayBoxes);
  ModalWatchdog::instance().start();
  return RUN_ALL_TESTS();
}
