#pragma once

class QCoreApplication;

// Loads Qt's own Chinese texts (dialogs, standard buttons, context menus) from where Qt keeps
// its translations, whatever the system locale: the interface is Chinese throughout.
// Returns false when they are not installed (the texts then stay English).
bool loadQtChineseTranslations(QCoreApplication& app);
