#include <QApplication>

#include "gui/tform302.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tervalin");
  TForm302 form; // creates the solver right after itself
  form.show();
  return app.exec();
}
