#include "journal/Rescoring.h"

#include "platform/JournalAppend.h"
#include "platform/TrustedFile.h"

#include <QDir>
#include <QRegularExpression>

namespace Rescoring {

namespace {

// A teacher writes a few lines a test; a file larger than this was not written by one.
constexpr qint64 MaxFileBytes = 4LL * 1024 * 1024;
constexpr qsizetype MaxLineBytes = 512;
constexpr int MaxQuestion = 50;
constexpr int MaxAnswer = 5;

QByteArray fileStart()
{
    return QByteArrayLiteral("# erudan-rescoring 1: when\twho\tsha256\twhat\tquestion\tanswer\n");
}

QByteArray kindWord(Kind kind)
{
    switch (kind) {
    case Kind::Drop:
        return QByteArrayLiteral("drop");
    case Kind::AcceptAnswer:
        return QByteArrayLiteral("accept");
    case Kind::Withdraw:
        return QByteArrayLiteral("withdraw");
    }
    return {};
}

// The change a line holds, or why it holds none.
QString parseLine(QByteArrayView line, Change &change)
{
    const QList<QByteArray> fields = line.toByteArray().split('\t');
    if (fields.size() != 6)
        return QStringLiteral("не шесть полей");
    change.when = QDateTime::fromString(QString::fromUtf8(fields[0]), Qt::ISODate);
    change.who = QString::fromUtf8(fields[1]);
    change.sha256 = QString::fromLatin1(fields[2]);
    bool questionOk = false;
    bool answerOk = false;
    change.question = fields[4].toInt(&questionOk);
    change.answer = fields[5].toInt(&answerOk);
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (!change.when.isValid())
        return QStringLiteral("нет времени");
    if (!hex.match(change.sha256).hasMatch())
        return QStringLiteral("нет SHA-256 файла теста");
    if (!questionOk || change.question < 1 || change.question > MaxQuestion)
        return QStringLiteral("нет номера вопроса");
    if (fields[3] == "drop" && answerOk && change.answer == 0)
        change.kind = Kind::Drop;
    else if (fields[3] == "accept" && answerOk && change.answer >= 1 && change.answer <= MaxAnswer)
        change.kind = Kind::AcceptAnswer;
    else if (fields[3] == "withdraw" && answerOk && change.answer >= 0
        && change.answer <= MaxAnswer)
        change.kind = Kind::Withdraw;
    else
        return QStringLiteral("непонятно, что изменено");
    return {};
}

QString stamp(const Change &c)
{
    return QStringLiteral(" (%1, %2)")
        .arg(c.who, c.when.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

} // namespace

bool Change::operator==(const Change &o) const
{
    return kind == o.kind && sha256 == o.sha256 && question == o.question && answer == o.answer
        && who == o.who && when == o.when;
}

QString description(const Change &c)
{
    switch (c.kind) {
    case Kind::Drop:
        return QStringLiteral("Вопрос %1 не засчитывается").arg(c.question) + stamp(c);
    case Kind::AcceptAnswer:
        return QStringLiteral("Вопрос %1: ответ %2 тоже верный").arg(c.question).arg(c.answer)
            + stamp(c);
    case Kind::Withdraw:
        if (c.answer == 0)
            return QStringLiteral("Вопрос %1 снова засчитывается").arg(c.question) + stamp(c);
        return QStringLiteral("Вопрос %1: ответ %2 снова неверный").arg(c.question).arg(c.answer)
            + stamp(c);
    }
    return {};
}

QList<Change> inForce(const QList<Change> &changes, const QString &sha256)
{
    QList<Change> out;
    for (const Change &c : changes) {
        if (c.sha256 != sha256)
            continue;
        if (c.kind != Kind::Withdraw) {
            out << c;
            continue;
        }
        const Kind undone = c.answer == 0 ? Kind::Drop : Kind::AcceptAnswer;
        out.removeIf([&](const Change &o) {
            return o.kind == undone && o.question == c.question && o.answer == c.answer;
        });
    }
    return out;
}

Contents parse(const QByteArray &bytes)
{
    Contents out;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        // The piece after the last line end is a line a kill cut short: not believed.
        Change change;
        const QString why
            = i + 1 == lines.size() ? QStringLiteral("строка оборвана") : parseLine(line, change);
        if (why.isEmpty())
            out.changes << change;
        else
            out.problems << QStringLiteral("строка %1: %2").arg(i + 1).arg(why);
    }
    return out;
}

Contents read(const QString &folder)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(FileName));
    const Platform::TrustedRead trusted = Platform::readTrusted(path, MaxFileBytes);
    if (trusted.read.status == Platform::CappedRead::Status::Missing)
        return {};
    Contents out;
    const QString name = QDir::toNativeSeparators(path);
    if (!trusted.read.ok())
        out.problems
            << QStringLiteral("%1 не прочитан: %2").arg(name, trusted.read.why(MaxFileBytes));
    else if (!trusted.distrust.isEmpty())
        out.problems << QStringLiteral("%1 не принят: %2").arg(name, trusted.distrust);
    else
        out = parse(trusted.read.bytes);
    return out;
}

QByteArray line(const Change &c)
{
    // A login holds no tab or line end; should one, it must not split the line.
    QString who = c.who;
    who.replace(QRegularExpression(QStringLiteral("[\\t\\r\\n]")), QStringLiteral(" "));
    return c.when.toString(Qt::ISODate).toUtf8() + '\t' + who.toUtf8() + '\t' + c.sha256.toLatin1()
        + '\t' + kindWord(c.kind) + '\t' + QByteArray::number(c.question) + '\t'
        + QByteArray::number(c.answer) + '\n';
}

bool append(const QString &folder, const Change &change, QString *error)
{
    static const Platform::JournalLines form { fileStart(), MaxLineBytes, [](QByteArrayView l) {
                                                  Change parsed;
                                                  return l.startsWith('#')
                                                      || parseLine(l, parsed).isEmpty();
                                              } };
    const QByteArray bytes = line(change);
    Change check;
    if (bytes.size() > MaxLineBytes
        || !parseLine(QByteArrayView(bytes).chopped(1), check).isEmpty()) {
        if (error)
            *error = QStringLiteral("пересчёт не записан: в нём не всё указано");
        return false;
    }
    return Platform::appendJournal(
        QDir(folder).filePath(QString::fromLatin1(FileName)), bytes, form, error);
}

} // namespace Rescoring
