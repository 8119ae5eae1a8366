// Shows the window after one calculation on the default inputs and keeps it open for a few
// seconds, so a screen grab (import -window root) can record it. Used for the pictures in docs/;
// run under QT_SCALE_FACTOR to see the window at 125 % or 150 %.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "gui/tform302.h"
#include "gui/translations.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tervalin");
  loadQtChineseTranslations(app);
  TForm302 form;
  // Optional second argument: the wall type to show (0 out of the ground, 1 fully buried).
  if (argc > 2) form.findChild<QComboBox*>("ComboBox9")->setCurrentIndex(QString(argv[2]).toInt());
  form.show();
  QTimer::singleShot(300, &form, [&form, argc, argv] {
    form.findChild<QPushButton*>("Button1")->click();
    // Optional third and fourth arguments: where to save the load and moment diagrams as PNG.
    if (argc > 3) form.saveDiagram("Image2", QString::fromLocal8Bit(argv[3]));
    if (argc > 4) form.saveDiagram("Image3", QString::fromLocal8Bit(argv[4]));
  });
  QTimer::singleShot(argc > 1 ? QString(argv[1]).toInt() : 6000, &app, &QApplication::quit);
  return app.exec();
}
