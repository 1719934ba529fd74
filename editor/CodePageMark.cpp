#include "editor/CodePageMark.h"

#include "core/Cp1251.h"

#include <QLineEdit>
#include <QVariant>

namespace CodePageMark {

void mark(QWidget *box, const QString &text)
{
    QString missing;
    for (QChar c : text) {
        if (Cp1251::codeOf(c) < 0) {
            missing = c;
            break;
        }
    }
    box->setProperty("codePageProblem", !missing.isEmpty());
    box->setStyleSheet(missing.isEmpty() ? QString() : QStringLiteral("background: #ffd0d0;"));
    box->setToolTip(missing.isEmpty()
            ? QString()
            : QStringLiteral("Символа «%1» нет в кодировке 1251: тест с ним не сохранится")
                  .arg(missing));
}

void setLineText(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
    mark(box, text);
}

} // namespace CodePageMark
