#include "journal/Rescoring.h"

#include "platform/FileEntry.h"
#include "platform/JournalAppend.h"
#include "platform/TrustedFile.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>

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
    // Every entry of the name, links, pipes and folders too, so that what is not read is told.
    const QStringList names = QDir(folder).entryList({ QString::fromLatin1(FilePattern) },
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    Contents out;
    Platform::GroupMembers teachers;
    QSet<QByteArray> read;
    for (const QString &fileName : names) {
        const QString path = QDir(folder).filePath(fileName);
        const Platform::TrustedRead trusted = Platform::readTrusted(path, MaxFileBytes, &teachers);
        const QString name = QDir::toNativeSeparators(path);
        if (!trusted.distrust.isEmpty()) {
            out.problems << QStringLiteral("%1 не принят: %2").arg(name, trusted.distrust);
        } else if (trusted.read.status == Platform::CappedRead::Status::Missing) {
            continue; // gone since the folder was listed
        } else if (!trusted.read.ok()) {
            out.problems
                << QStringLiteral("%1 не прочитан: %2").arg(name, trusted.read.why(MaxFileBytes));
        } else if (trusted.read.identity.isEmpty() || !read.contains(trusted.read.identity)) {
            // A second name of a file read already (a hard link) says nothing new.
            read.insert(trusted.read.identity);
            const Contents file = parse(trusted.read.bytes);
            out.changes << file.changes;
            for (const QString &p : file.problems)
                out.problems << QStringLiteral("%1, %2").arg(name, p);
        }
    }
    // A withdrawal holds for what was made before it, whoever's file that is in.
    std::stable_sort(out.changes.begin(), out.changes.end(),
        [](const Change &a, const Change &b) { return a.when < b.when; });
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

QString fileNameOf(const QString &login)
{
    // A login may hold what no file name may (a domain's backslash, a colon).
    QString name = login;
    static const QRegularExpression unsafe(
        QStringLiteral("[^\\w.-]"), QRegularExpression::UseUnicodePropertiesOption);
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    return QStringLiteral("erudan-rescoring-%1.txt").arg(name);
}

namespace {

// Whether the file at path is one this user's re-scorings may go on into: their own, and
// begun as a re-scoring file (a file of theirs others could once write may have been spoilt).
bool usable(const QString &path)
{
    if (!Platform::isOwnFile(path))
        return false;
    const QByteArray start = fileStart();
    QByteArray head(start.size(), '\0');
    const qint64 read = Platform::readFileStart(path, head.data(), head.size());
    return read >= 0 && start.startsWith(head.left(qsizetype(read)));
}

// The file of this user's re-scorings in the folder: fileNameOf(login) when it is free or
// theirs, else one of theirs with a random ending, else a new one made so (O_EXCL: nobody can
// have taken it first). Empty with a reason when none could be made.
QString ownFile(const QString &folder, const QString &login, QString *error)
{
    const QDir dir(folder);
    const QString plain = fileNameOf(login);
    QString path = dir.filePath(plain);
    if (Platform::entryKind(path) == Platform::EntryKind::Missing || usable(path))
        return path; // appendJournal makes it, and refuses it should another take it meanwhile
    const QString stem = plain.chopped(4) + QLatin1Char('-');
    const QRegularExpression made(
        QStringLiteral("^%1[A-Za-z0-9]{16}\\.txt$").arg(QRegularExpression::escape(stem)));
    const QStringList names = dir.entryList(
        { stem + QStringLiteral("*.txt") }, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (made.match(name).hasMatch() && usable(dir.filePath(name)))
            return dir.filePath(name);
    }
    QTemporaryFile file(
        dir.filePath(stem + QString(16, QLatin1Char('X')) + QStringLiteral(".txt")));
    file.setAutoRemove(false);
    if (!file.open()) {
        if (error)
            *error = QStringLiteral("пересчёт не записан: имя файла %1 занято чужим файлом, а "
                                    "нового не сделать: %2")
                         .arg(plain, file.errorString());
        return {};
    }
    // Readable by the folder's group, as appendJournal makes a file, for the other teachers.
    QString name = file.fileName();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    return name;
}

} // namespace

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
    // Should a student take the free name between the look and the write, the write is refused
    // and goes once more, to a name nobody can take first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString path = ownFile(folder, change.who, error);
        if (path.isEmpty())
            return false;
        if (Platform::appendJournal(path, bytes, form, error))
            return true;
        if (Platform::entryKind(path) == Platform::EntryKind::Missing || usable(path))
            return false;
    }
    return false;
}

} // namespace Rescoring
