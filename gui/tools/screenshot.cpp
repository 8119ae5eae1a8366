// Shows the window after one calculation on the default inputs and keeps it open for a few
// seconds, so a screen grab (import -window root) can record it. Used for docs/screenshot.png.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "gui/tform302.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tervalin");
  TForm302 form;
  // Optional second argument: the wall type to show (0 out of the ground, 1 fully buried).
  if (argc > 2) form.findChild<QComboBox*>("ComboBox9")->setCurrentIndex(QString(argv[2]).toInt());
  form.show();
  QTimer::singleShot(300, &form, [&form] { form.findChild<QPushButton*>("Button1")->click(); });
  QTimer::singleShot(argc > 1 ? QString(argv[1]).toInt() : 6000, &app, &QApplication::quit);
  return app.exec();
}
