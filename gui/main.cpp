#include <QStringList>

#include "gui/guarded_application.h"
#include "gui/tform302.h"
#include "gui/translations.h"

int main(int argc, char* argv[]) {
  GuardedApplication app(argc, argv);
  QApplication::setApplicationName("Tervalin");
  loadQtChineseTranslations(app);
  TForm302 form; // creates the solver right after itself
  form.show();
  // `tervalin FILE.twall`, as the file manager starts it for a project file.
  const QStringList args = QApplication::arguments();
  if (args.size() > 1) form.openProjectFile(args.at(1));
  return app.exec();
}
