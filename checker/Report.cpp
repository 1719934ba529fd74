#include "checker/Report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Note leaves the switch and shares the last return, so the function has a result on every path.
QString severityWord(Finding::Severity severity)
{
    switch (severity) {
    case Finding::Severity::Error:
        return QStringLiteral("ошибка");
    case Finding::Severity::Warning:
        return QStringLiteral("предупреждение");
    case Finding::Severity::Note:
        break;
    }
    return QStringLiteral("заметка");
}

// The ASCII words for scripts, kept apart from severityWord() so that rewording the Russian report
// does not change the JSON.
QLatin1String severityCode(Finding::Severity severity)
{
    switch (severity) {
    case Finding::Severity::Error:
        return QLatin1String("error");
    case Finding::Severity::Warning:
        return QLatin1String("warning");
    case Finding::Severity::Note:
        break;
    }
    return QLatin1String("note");
}

// Texts from the files (titles, answers, paths) with every control character and line separator
// shown as an escape, so that none can end a line of the report, forge one or steer the terminal.
QString escaped(const QString &text)
{
    auto plain = [](QChar c) {
        return c.category() != QChar::Other_Control && c.category() != QChar::Separator_Line
            && c.category() != QChar::Separator_Paragraph;
    };
    // Usual text has nothing to escape and is returned as it is, which shares its data instead of
    // building a new string.
    if (std::all_of(text.cbegin(), text.cend(), plain))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        if (plain(c)) {
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += c.unicode() < 0x100
                ? QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0'))
                : QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

// "1 ошибка", "3 ошибки", "5 ошибок".
QString counted(int n, const char *one, const char *few, const char *many)
{
    // The form depends on the last two digits, not just on the last: 21 takes one, 22 takes few,
    // but 11 and 112 take many, as their tens values 11 and 12 are excluded below.
    const int tens = n % 100;
    const int units = n % 10;
    const char *word = many;
    if (units == 1 && tens != 11)
        word = one;
    else if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        word = few;
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(word);
}

QString severityCount(Finding::Severity severity, int n)
{
    switch (severity) {
    case Finding::Severity::Error:
        return counted(n, "ошибка", "ошибки", "ошибок");
    case Finding::Severity::Warning:
        return counted(n, "предупреждение", "предупреждения", "предупреждений");
    case Finding::Severity::Note:
        break;
    }
    return counted(n, "заметка", "заметки", "заметок");
}

} // namespace

namespace Report {

QByteArray text(const QList<FileReport> &files)
{
    QByteArray out;
    for (const FileReport &file : files) {
        const QString path = escaped(file.path);
        QString lines;
        for (const Finding &f : file.findings) {
            lines += path;
            if (f.line > 0)
                lines += QLatin1Char(':') + QString::number(f.line);
            lines += QStringLiteral(": ") + severityWord(f.severity) + QStringLiteral(": ")
                + escaped(f.message) + QLatin1Char('\n');
        }
        // These lines follow the findings and say how many more of a code there were, so a capped
        // list is not taken for the full one.
        for (const FileReport::Omitted &o : file.omitted) {
            lines += path + QStringLiteral(": ещё ") + severityCount(o.severity, o.count)
                + QStringLiteral(" вида ") + o.code
                + QStringLiteral(" (показаны первые %1)").arg(FileReport::ShownPerCode)
                + QLatin1Char('\n');
        }
        // The totals come from count(), so they include the omitted findings and can exceed the
        // number of lines printed above.
        lines += path + QStringLiteral(": ")
            + severityCount(Finding::Severity::Error, file.count(Finding::Severity::Error))
            + QStringLiteral(", ")
            + severityCount(Finding::Severity::Warning, file.count(Finding::Severity::Warning))
            + QStringLiteral(", ")
            + severityCount(Finding::Severity::Note, file.count(Finding::Severity::Note))
            + QLatin1Char('\n');
        out += lines.toUtf8();
    }
    return out;
}

// Paths and messages go in without escaped(), as QJsonDocument does the escaping JSON needs and a
// script gets the original text back.
QByteArray json(const QList<FileReport> &files)
{
    QJsonArray fileArray;
    for (const FileReport &file : files) {
        QJsonArray findings;
        for (const Finding &f : file.findings) {
            QJsonObject o;
            o.insert(QStringLiteral("file"), file.path);
            // A default QJsonValue is null, so the key is present even when there is no line; the
            // question below is treated the same way.
            o.insert(QStringLiteral("line"), f.line > 0 ? QJsonValue(f.line) : QJsonValue());
            o.insert(
                QStringLiteral("question"), f.question > 0 ? QJsonValue(f.question) : QJsonValue());
            o.insert(QStringLiteral("severity"), severityCode(f.severity));
            o.insert(QStringLiteral("code"), f.code);
            o.insert(QStringLiteral("message"), f.message);
            findings.append(o);
        }
        QJsonObject o;
        o.insert(QStringLiteral("file"), file.path);
        o.insert(QStringLiteral("kind"),
            file.kind == FileReport::Kind::Catalogue ? QStringLiteral("catalogue")
                                                     : QStringLiteral("test"));
        o.insert(QStringLiteral("errors"), file.count(Finding::Severity::Error));
        o.insert(QStringLiteral("warnings"), file.count(Finding::Severity::Warning));
        o.insert(QStringLiteral("notes"), file.count(Finding::Severity::Note));
        o.insert(QStringLiteral("findings"), findings);
        QJsonArray omitted;
        for (const FileReport::Omitted &m : file.omitted) {
            omitted.append(QJsonObject { { QStringLiteral("code"), m.code },
                { QStringLiteral("severity"), severityCode(m.severity) },
                { QStringLiteral("count"), m.count } });
        }
        o.insert(QStringLiteral("omitted"), omitted);
        fileArray.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("status"), exitStatus(files));
    root.insert(QStringLiteral("files"), fileArray);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// An empty list gives 0, as the search starts from Note.
int exitStatus(const QList<FileReport> &files)
{
    Finding::Severity worst = Finding::Severity::Note;
    for (const FileReport &file : files)
        worst = qMax(worst, file.worst());
    switch (worst) {
    case Finding::Severity::Error:
        return 2;
    case Finding::Severity::Warning:
        return 1;
    case Finding::Severity::Note:
        break;
    }
    return 0;
}

} // namespace Report
