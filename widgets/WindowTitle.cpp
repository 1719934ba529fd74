#include "widgets/WindowTitle.h"

#include <QStyle>
#include <QWidget>

namespace WindowTitle {

namespace {

const QString Mark = QStringLiteral("[*]");

} // namespace

QString literal(const QString &text)
{
    QString out = text;
    return out.replace(Mark, Mark + Mark);
}

QString shown(const QWidget &window)
{
    const QString title = window.windowTitle();
    const bool modified = window.isWindowModified()
        && window.style()->styleHint(QStyle::SH_TitleBar_ModifyNotification, nullptr, &window);
    // In each run of marks an odd one out is the place of the mark; the pairs left are literal.
    QString out;
    qsizetype at = 0;
    while (at < title.size()) {
        if (!QStringView(title).mid(at).startsWith(Mark)) {
            out += title.at(at++);
            continue;
        }
        int run = 0;
        while (QStringView(title).mid(at).startsWith(Mark)) {
            ++run;
            at += Mark.size();
        }
        for (int pair = 0; pair < run / 2; ++pair)
            out += Mark;
        if (run % 2 == 1 && modified)
            out += QLatin1Char('*');
    }
    return out;
}

} // namespace WindowTitle
