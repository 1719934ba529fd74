#include "journal/ClassSheet.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/ListStore.h"
#include "journal/JournalModel.h"
#include "journal/JournalStats.h"
#include "platform/CatalogueFolder.h"
#include "platform/Settings.h"
#include "platform/UserNames.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QSettings>

#include <algorithm>
#include <tuple>

namespace ClassSheet {

QString Heading::pathKey(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
#ifdef Q_OS_WIN
    return clean.toCaseFolded();
#else
    return clean;
#endif
}

Heading headingOfThisComputer()
{
    Heading heading;
    heading.school
        = Platform::textSetting(QStringLiteral("Journal/School"), Platform::Precedence::Machine)
              .text;
    heading.teacher = teacherOfThisComputer();
    // The catalogue as it is: never made here, and a list that cannot be read names no subject.
    const Platform::CatalogueFolder folder = Platform::catalogueFolder(Platform::MakeFolder::No);
    const QString list = ListStore::listFileIn(folder.path);
    CatalogueModel model;
    if (!list.isEmpty() && QFileInfo(list).isFile() && ListStore::readFile(list, model).ok) {
        for (int i = 1; i <= model.testCount() && i < model.TestPaths.size(); ++i) {
            heading.subjects.insert(Heading::pathKey(model.TestPaths.at(i)),
                model.subjectName(model.TestSubjects.value(i)));
        }
    }
    return heading;
}

QString typedTeacher()
{
    return Platform::textSetting(QStringLiteral("Journal/Teacher")).text;
}

QString teacherOfThisComputer()
{
    QString name = typedTeacher();
    if (name.isEmpty())
        name = Platform::fullUserName();
    return name.isEmpty() ? Platform::loginName() : name;
}

void rememberTeacher(const QString &name)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("erudan"),
        QStringLiteral("erudan"));
    if (name.trimmed().isEmpty())
        settings.remove(QStringLiteral("Journal/Teacher"));
    else
        settings.setValue(QStringLiteral("Journal/Teacher"), name.trimmed());
}

double Marks::meanGrade() const
{
    if (written == 0)
        return 0;
    return double(2 * of(2) + 3 * of(3) + 4 * of(4) + 5 * of(5)) / written;
}

double Marks::uspevaemost() const
{
    return written == 0 ? 0 : 100.0 * (of(5) + of(4) + of(3)) / written;
}

double Marks::kachestvo() const
{
    return written == 0 ? 0 : 100.0 * (of(5) + of(4)) / written;
}

double Marks::sou() const
{
    if (written == 0)
        return 0;
    return double(100 * of(5) + 64 * of(4) + 36 * of(3) + 16 * of(2)) / written;
}

QString percent(double value)
{
    return QLocale(QLocale::Russian, QLocale::Russia).toString(value, 'f', 1)
        + QStringLiteral(" %");
}

Marks marksOf(const QList<const JournalFile::Entry *> &rows)
{
    Marks marks;
    for (const JournalFile::Entry *e : rows) {
        if (!e->counted())
            continue;
        ++marks.written;
        ++marks.grades[size_t(qBound(2, e->record.grade, 5) - 2)];
    }
    return marks;
}

namespace {

// One table of the sheet: a class, a version of a test, a day.
struct Group
{
    QString className;
    QString test; // as the sums name the version
    QDate day;
    bool operator<(const Group &o) const
    {
        return std::tie(className, test, day) < std::tie(o.className, o.test, o.day);
    }
};

QString headingHtml(const Group &g, const QString &subject, const Heading &heading)
{
    auto line = [](const QString &name, const QString &value) {
        return QStringLiteral("<p style=\"margin: 0\">%1: <b>%2</b></p>")
            .arg(name, value.toHtmlEscaped());
    };
    return QStringLiteral("<h2 align=\"center\">Ведомость результатов тестирования</h2>")
        + line(QStringLiteral("Школа"), heading.school) + line(QStringLiteral("Класс"), g.className)
        + line(QStringLiteral("Предмет"), subject) + line(QStringLiteral("Тест"), g.test)
        + line(QStringLiteral("Дата"), g.day.toString(QStringLiteral("dd.MM.yyyy")))
        + line(QStringLiteral("Учитель"), heading.teacher) + QStringLiteral("<br>");
}

QString marksHtml(const Marks &m)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    return QStringLiteral(
        "<p>Писали: <b>%1</b>. «5» — <b>%2</b>, «4» — <b>%3</b>, «3» — <b>%4</b>, "
        "«2» — <b>%5</b>.</p><p>Средний балл: <b>%6</b>. Успеваемость: "
        "<b>%7</b>. Качество: <b>%8</b>.</p>")
        .arg(m.written)
        .arg(m.of(5))
        .arg(m.of(4))
        .arg(m.of(3))
        .arg(m.of(2))
        .arg(russian.toString(m.meanGrade(), 'f', 2), percent(m.uspevaemost()),
            percent(m.kachestvo()));
}

} // namespace

QString html(const QList<const JournalFile::Entry *> &rows, const Heading &heading)
{
    // Class, then test (each version apart), then day; the students in alphabetical order.
    const QHash<JournalStats::Version, QString> names = JournalStats::versionNames(rows);
    QMap<Group, QList<const JournalFile::Entry *>> groups;
    for (const JournalFile::Entry *e : rows) {
        const JournalRecord &r = e->record;
        groups[{ r.className, names.value({ r.testTitle, r.sha256 }), r.started.date() }].append(e);
    }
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
        // Each table on a page of its own: a sheet is filed per class and test.
        out += it == groups.begin() ? QStringLiteral("<div>")
                                    : QStringLiteral("<div style=\"page-break-before: always\">");
        out += headingHtml(it.key(), heading.subjectOf(records.first()->record.testFile), heading);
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
        out += QStringLiteral("</table>") + marksHtml(marksOf(records));
        out += QStringLiteral("<br><p>Учитель: ______________________ ")
            + heading.teacher.toHtmlEscaped() + QStringLiteral("</p></div>");
    }
    return out + QStringLiteral("</body></html>");
}

QString fitForFileName(const QString &text)
{
    QString fit;
    fit.reserve(text.size());
    for (const QChar c : text) {
        const bool refused = c.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(c);
        fit += refused ? QLatin1Char('_') : c;
    }
    // Windows drops dots and blanks at the end of a name.
    while (fit.endsWith(QLatin1Char('.')) || fit.endsWith(QLatin1Char(' ')))
        fit.chop(1);
    return fit;
}

QString fileName(const QList<const JournalFile::Entry *> &rows, const QString &suffix)
{
    QStringList classes;
    QDate first;
    QDate last;
    for (const JournalFile::Entry *e : rows) {
        if (!classes.contains(e->record.className))
            classes.append(e->record.className);
        const QDate day = e->record.started.date();
        if (!first.isValid() || day < first)
            first = day;
        if (!last.isValid() || day > last)
            last = day;
    }
    std::sort(classes.begin(), classes.end());
    QString name = QStringLiteral("Ведомость");
    if (!classes.isEmpty())
        name += QLatin1Char(' ') + classes.join(QLatin1Char(' '));
    if (first.isValid())
        name += QLatin1Char(' ') + first.toString(Qt::ISODate);
    if (last != first)
        name += QStringLiteral(" – ") + last.toString(Qt::ISODate);
    return fitForFileName(name.simplified()) + suffix;
}

} // namespace ClassSheet
