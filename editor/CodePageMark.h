#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// A text code page 1251 cannot hold is marked in its box at once: the test would not save.
namespace CodePageMark {

void mark(QWidget *box, const QString &text);
// Sets the box's text when it differs (the cursor stays while typing), and marks it.
void setLineText(QLineEdit *box, const QString &text);

} // namespace CodePageMark
