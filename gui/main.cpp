#include "gui/guarded_application.h"
#include "gui/tform302.h"

int main(int argc, char* argv[]) {
  GuardedApplication app(argc, argv);
  QApplication::setApplicationName("Tervalin");
  TForm302 form; // creates the solver right after itself
  form.show();
  return app.exec();
}
