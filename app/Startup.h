#pragma once

#include <QString>

// Start-up: the toolkit's Russian texts, the single-copy check, the code page and font set-up,
// then the main window. Command-line arguments are not read (Qt's own, such as -platform, still
// work).
int runErudan(int argc, char *argv[]);

// Installs Qt's own Russian texts (file dialog, message-box buttons, input box, context menus)
// from qtbase_ru.qm in the given folder, by default Qt's translations folder, and makes Russian
// the default locale. The program speaks Russian whatever the user's locale. False, silently,
// when the file is missing or unreadable: the program then goes on with the toolkit's English
// texts.
bool installToolkitTranslation(const QString &folder = QString());

// The fonts test files and windows name are mapped to the Liberation fonts, which have the same
// metrics and carry Cyrillic: "Arial Cyr", "MS Sans Serif" and Arial to Liberation Sans,
// "Times New Roman" to Liberation Serif.
void installFontSubstitutions();
