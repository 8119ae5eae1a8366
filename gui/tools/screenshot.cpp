// Shows the window after one calculation on the default inputs and keeps it open for a few
// seconds, so a screen grab (import -window root) can record it. Used for the pictures in docs/;
// run under QT_SCALE_FACTOR to see the window at 125 % or 150 %.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

#include "gui/tform302.h"
#include "gui/thickness_study_dialog.h"
#include "gui/translations.h"

namespace {

// `study OUT.png`: the 墙厚比选 window after a study of the default wall, grabbed into OUT.png.
int studyShot(QApplication& app, const QString& file) {
  TForm302 form;
  form.show();
  form.findChild<QAction*>("Action_ThicknessStudy")->trigger();
  ThicknessStudyDialog* dialog = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "ThicknessStudyDialog") dialog = qobject_cast<ThicknessStudyDialog*>(w);
  if (dialog == nullptr) return 1;
  dialog->findChild<QSpinBox*>("StudyStart")->setValue(150); // a wall too thin shows its failing check
  dialog->start();
  auto* poll = new QTimer(&app);
  QObject::connect(poll, &QTimer::timeout, &app, [&] {
    if (dialog->running()) return;
    poll->stop();
    QTimer::singleShot(200, &app, [&] { app.exit(dialog->grab().save(file) ? 0 : 1); });
  });
  poll->start(50);
  return app.exec();
}

// `check MS`: after the calculation, the 现行规范校核 window on top of the main one, as it places
// itself on the screen, for MS ms.
int checkShot(QApplication& app, int ms) {
  TForm302 form;
  form.show();
  QTimer::singleShot(300, &form, [&form] {
    form.findChild<QPushButton*>("Button1")->click();
    form.findChild<QAction*>("Action_CodeCheck")->trigger();
  });
  QTimer::singleShot(ms, &app, &QApplication::quit);
  return app.exec();
}

// `studywindow MS`: the 墙厚比选 window after a study, on the screen beside the main one, for MS ms.
int studyWindowShot(QApplication& app, int ms) {
  TForm302 form;
  form.show();
  QTimer::singleShot(300, &form, [&form] {
    form.findChild<QPushButton*>("Button1")->click();
    form.findChild<QAction*>("Action_ThicknessStudy")->trigger();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<ThicknessStudyDialog*>(w)) d->start();
  });
  QTimer::singleShot(ms, &app, &QApplication::quit);
  return app.exec();
}

// `warnings OUT.png DIAGRAM.png`: one low storey with a thin wall and the water below its base
// (three warnings); the status bar grabbed into OUT.png and the load diagram, with the water
// table at the base, saved as DIAGRAM.png.
int warningsShot(QApplication& app, const QString& bar, const QString& diagram) {
  TForm302 form;
  form.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(0);
  form.findChild<QLineEdit*>("Edit5")->setText("1200");
  form.findChild<QLineEdit*>("Edit6")->setText("140");
  form.show();
  QTimer::singleShot(300, &form, [&] {
    form.findChild<QPushButton*>("Button1")->click();
    QWidget* status = form.statusBar();
    const bool saved = status->grab().save(bar) && form.saveDiagram("Image2", diagram);
    app.exit(saved ? 0 : 1);
  });
  return app.exec();
}

} // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tervalin");
  loadQtChineseTranslations(app);
  if (argc > 2 && QString(argv[1]) == QLatin1String("study")) return studyShot(app, QString::fromLocal8Bit(argv[2]));
  if (argc > 2 && QString(argv[1]) == QLatin1String("check")) return checkShot(app, QString(argv[2]).toInt());
  if (argc > 2 && QString(argv[1]) == QLatin1String("studywindow"))
    return studyWindowShot(app, QString(argv[2]).toInt());
  if (argc > 3 && QString(argv[1]) == QLatin1String("warnings"))
    return warningsShot(app, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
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
