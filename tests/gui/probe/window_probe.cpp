// One window of the program, driven from outside: window_probe EXCHANGE_DIR PROJECT ROUNDS GO_FILE
// opens PROJECT in a window whose solver files live in EXCHANGE_DIR, waits for GO_FILE to appear
// (so that several probes press together), then presses 计算 ROUNDS times and prints after each
// press "=== round N", the memo and, for every message box (closed at once), "box: <text>".
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "gui/tform302.h"

namespace {

void print(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: window_probe EXCHANGE_DIR PROJECT ROUNDS GO_FILE\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTimer boxes;
  boxes.setInterval(5);
  QObject::connect(&boxes, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      print("box: " + box->text() + "\n");
      box->done(QMessageBox::Ok);
    }
  });
  boxes.start();

  TForm302 form{std::filesystem::path(argv[1])};
  form.show();
  if (!form.openProjectFile(QString::fromLocal8Bit(argv[2]))) return 1;
  const int rounds = QByteArray(argv[3]).toInt();
  const QString go = QString::fromLocal8Bit(argv[4]);
  while (!QFileInfo::exists(go))
    QThread::msleep(2);

  auto* button = form.findChild<QPushButton*>("Button1");
  auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
  for (int round = 1; round <= rounds; ++round) {
    button->click();
    print(QStringLiteral("=== round %1\n").arg(round) + memo->toPlainText() + "\n");
  }
  std::fflush(stdout);
  return 0;
}
