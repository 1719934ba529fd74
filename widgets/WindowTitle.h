#pragma once

#include <QString>

class QWidget;

// Qt reads "[*]" in a window title as the place of the modified mark, and shows "[*][*]" as a
// literal "[*]". Titles taken from files (a test's title, a file's name) are shown as written.
namespace WindowTitle {

// text for setWindowTitle, every "[*]" in it shown as written.
QString literal(const QString &text);

// The title window shows, as Qt makes it from windowTitle(): for lists of windows.
QString shown(const QWidget &window);

} // namespace WindowTitle
