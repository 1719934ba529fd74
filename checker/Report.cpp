#include "checker/Report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace {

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

// "1 ошибка", "3 ошибки", "5 ошибок".
QString counted(int n, const char *one, const char *few, const char *many)
{
    const int tens = n % 100;
    const int units = n % 10;
    const char *word = many;
    if (units == 1 && tens != 11)
        word = one;
    else if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        word = few;
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(word);
}

} // namespace

int FileReport::count(Finding::Severity severity) const
{
    int n = 0;
    for (const Finding &f : findings)
        n += f.severity == severity ? 1 : 0;
    return n;
}

Finding::Severity FileReport::worst() const
{
    Finding::Severity worst = Finding::Severity::Note;
    for (const Finding &f : findings)
        worst = qMax(worst, f.severity);
    return worst;
}

void FileReport::sort()
{
    auto rank = [](const Finding &f) {
        if (f.severity == Finding::Severity::Note)
            return std::numeric_limits<int>::max();
        return f.line > 0 ? f.line : std::numeric_limits<int>::max() - 1;
    };
    std::stable_sort(findings.begin(), findings.end(),
        [&rank](const Finding &a, const Finding &b) { return rank(a) < rank(b); });
}

namespace Report {

QByteArray text(const QList<FileReport> &files)
{
    QString out;
    for (const FileReport &file : files) {
        for (const Finding &f : file.findings) {
            out += file.path;
            if (f.line > 0)
                out += QLatin1Char(':') + QString::number(f.line);
            out += QStringLiteral(": ") + severityWord(f.severity) + QStringLiteral(": ")
                + f.message + QLatin1Char('\n');
        }
        out += file.path + QStringLiteral(": ")
            + counted(file.count(Finding::Severity::Error), "ошибка", "ошибки", "ошибок")
            + QStringLiteral(", ")
            + counted(file.count(Finding::Severity::Warning), "предупреждение", "предупреждения",
                "предупреждений")
            + QStringLiteral(", ")
            + counted(file.count(Finding::Severity::Note), "заметка", "заметки", "заметок")
            + QLatin1Char('\n');
    }
    return out.toUtf8();
}

QByteArray json(const QList<FileReport> &files)
{
    QJsonArray fileArray;
    for (const FileReport &file : files) {
        QJsonArray findings;
        for (const Finding &f : file.findings) {
            QJsonObject o;
            o.insert(QStringLiteral("file"), file.path);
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
        fileArray.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("status"), exitStatus(files));
    root.insert(QStringLiteral("files"), fileArray);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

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
