// A build without the Word, Excel and DXF writers has no 导出 menu.
#include "gui/tform302.h"

void TForm302::buildExportMenu(QMenu*) {}

bool TForm302::exportHandOff(HandOff, const QString&) { return false; }

void TForm302::handOffAction(HandOff) {}
