#pragma once

#include <QString>

// What every windowed program of the family does before its first window, in one place so that
// no program misses a step: Russian as the default locale (dates, numbers, the names of file
// types), Qt's own texts in Russian (message-box buttons, file dialog, input box, context
// menus), the fonts test files name, and the program's icon. Call it once the QApplication
// exists.
void startWindowedProgram();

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
