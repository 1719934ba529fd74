#include "journal/ClassSheet.h"

#include "journal/JournalModel.h"

#include <QMap>

#include <algorithm>

namespace ClassSheet {

QString html(const QList<const JournalFile::Entry *> &rows)
{
    // Test, then day; the students in alphabetical order within each.
    QMap<std::pair<QString, QDate>, QList<const JournalFile::Entry *>> groups;
    for (const JournalFile::Entry *e : rows)
        groups[{ e->record.testTitle, e->record.started.date() }].append(e);
    QString out = QStringLiteral("<html><body style=\"font-family: 'DejaVu Sans', Arial;\">");
    if (groups.isEmpty())
        out += QStringLiteral("<p>Нет записей.</p>");
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        QList<const JournalFile::Entry *> &records = it.value();
        std::stable_sort(records.begin(), records.end(), [](const auto *a, const auto *b) {
            return JournalModel::studentOf(a->record).compare(
                       JournalModel::studentOf(b->record), Qt::CaseInsensitive)
                < 0;
        });
        out += QStringLiteral("<h3>") + it.key().first.toHtmlEscaped() + QStringLiteral(" — ")
            + it.key().second.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("</h3>");
        out += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
                              "width=\"100%\"><tr><th>№</th><th>Ученик</th><th>Класс</th>"
                              "<th>Верно</th><th>Оценка</th><th>Завершение</th></tr>");
        int n = 0;
        for (const JournalFile::Entry *e : records) {
            const JournalRecord *r = &e->record;
            out += QStringLiteral("<tr><td align=\"right\">%1</td><td>%2</td><td>%3</td>"
                                  "<td align=\"center\">%4 из %5</td><td align=\"center\">"
                                  "<b>%6</b></td><td>%7</td></tr>")
                       .arg(++n)
                       .arg(JournalModel::studentOf(*r).toHtmlEscaped(),
                           r->className.toHtmlEscaped())
                       .arg(r->right)
                       .arg(r->asked)
                       .arg(r->grade)
                       .arg(JournalModel::endingOf(*e));
        }
        out += QStringLiteral("</table>");
    }
    return out + QStringLiteral("</body></html>");
}

} // namespace ClassSheet
