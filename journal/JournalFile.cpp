#include "journal/JournalFile.h"

#include "journal/JournalCsv.h"
#include "journal/JournalDoubt.h"
#include "platform/CappedRead.h"
#include "platform/FileEntry.h"
#include "platform/JournalAppend.h"
#include "platform/UserNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <vector>

namespace JournalFile {

namespace {

void set(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Calls f(lineNumber, bytesWithoutEnd, endedByNewline) for every line.
template<class F> void forEachLine(const QByteArray &bytes, F f)
{
    qsizetype start = 0;
    int number = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        ++number;
        const qsizetype nl = bytes.indexOf('\n', start);
        const bool ended = nl >= 0;
        const qsizetype stop = ended ? nl : n;
        qsizetype end = stop;
        if (end > start && bytes[end - 1] == '\r')
            --end;
        f(number, QByteArrayView(bytes.constData() + start, end - start), ended, start, stop);
        start = ended ? nl + 1 : n;
    }
}

// Why a journal file was not read, for the list of what was skipped.
QString notRead(const Platform::CappedRead &read)
{
    return QStringLiteral("файл не прочитан: ") + read.why(MaxFileBytes);
}

} // namespace

bool append(const QString &path, const JournalRecord &record, QString *error)
{
    // A record is written with its end in the same write, so one without it was cut short: the
    // answers, its last field, read as whole at any space. A line of the older form ends with
    // "да" or "нет" and so never reads as whole cut short; it may lack its end by a hand edit.
    static const Platform::JournalLines form { JournalCsv::fileStart(), JournalCsv::MaxLineBytes,
        [](QByteArrayView line) {
            JournalRecord parsed;
            const JournalCsv::LineStatus status = JournalCsv::parseLine(line, parsed).status;
            return status == JournalCsv::LineStatus::Header
                || (status == JournalCsv::LineStatus::Record && !parsed.answersKnown);
        } };
    return Platform::appendJournal(path, JournalCsv::line(record), form, error);
}

namespace {

// readBytes(), with the bytes of each record's line (without its end) added to `lines` when asked.
void readLines(const QByteArray &bytes, const QString &name, Contents &into,
    std::vector<QByteArrayView> *lines)
{
    forEachLine(bytes, [&](int number, QByteArrayView line, bool ended, qsizetype, qsizetype) {
        if (line.trimmed().isEmpty())
            return;
        if (!ended) {
            into.skipped.append({ name, number, QStringLiteral("строка оборвана") });
            return;
        }
        Entry entry;
        const JournalCsv::Parsed parsed = JournalCsv::parseLine(line, entry.record, into.texts);
        if (parsed.status == JournalCsv::LineStatus::Header)
            return;
        if (parsed.status == JournalCsv::LineStatus::Bad) {
            into.skipped.append({ name, number, parsed.reason });
            return;
        }
        entry.file = name;
        entry.line = number;
        into.entries.append(std::move(entry));
        if (lines)
            lines->push_back(line);
    });
}

// The file's bytes as readFile takes them (a link, a pipe or a device is not read; on Windows
// as a rewrite under way will leave them).
Platform::CappedRead readJournalFile(const QString &path, qint64 cap)
{
    return Platform::readJournal(path, cap);
}

} // namespace

void readBytes(const QByteArray &bytes, const QString &name, Contents &into)
{
    readLines(bytes, name, into, nullptr);
}

namespace {

// The bytes of a journal file, taken against the caps and the files read before it (a hard link
// of one is read once); empty with the reason when it is not read.
struct Taken
{
    QString path;
    QByteArray bytes;
    QString refused;
    bool ok() const { return refused.isEmpty(); }
};

Taken take(const QString &path, Contents &into, qint64 maxBytes)
{
    Taken taken { path, {}, {} };
    const qint64 left = qMax<qint64>(0, maxBytes - into.bytesRead);
    const qint64 cap = qMin(MaxFileBytes, left);
    Platform::CappedRead read = readJournalFile(path, cap);
    if (read.status == Platform::CappedRead::Status::TooLarge && cap < MaxFileBytes
        && QFileInfo(path).size() <= MaxFileBytes) {
        taken.refused = QStringLiteral("файлы журнала вместе больше %1 МБ: этот файл не прочитан")
                            .arg(maxBytes >> 20);
        return taken;
    }
    if (!read.ok()) {
        taken.refused = notRead(read);
        return taken;
    }
    const auto seen = into.readAs.constFind(read.identity);
    if (!read.identity.isEmpty() && seen != into.readAs.constEnd()) {
        taken.refused = QStringLiteral("тот же файл, что ") + QDir::toNativeSeparators(*seen)
            + QStringLiteral(" (жёсткая ссылка): прочитан один раз");
        return taken;
    }
    into.bytesRead += read.bytes.size();
    if (!read.identity.isEmpty())
        into.readAs.insert(read.identity, path);
    into.files.append(path);
    taken.bytes = std::move(read.bytes);
    return taken;
}

// Looks at the records read from the file from `first` on against its name and owner, and marks
// those the teacher accepted; `lines` holds their lines when any acceptance is looked for.
void judge(
    const QString &path, Contents &into, qsizetype first, const std::vector<QByteArrayView> &lines)
{
    const QFileInfo info(path);
    std::optional<uint> owner;
#ifndef Q_OS_WIN
    owner = info.ownerId();
#endif
    // Each login is looked up once: the user database may be a school's directory server.
    QHash<QString, std::optional<uint>> ids;
    // A file's records name one computer and login as a rule: its name is made for the first
    // and again only where the next one names others.
    const QString name = info.fileName();
    QString computer;
    QString login;
    bool namedAfter = false;
    for (qsizetype i = first; i < into.entries.size(); ++i) {
        Entry &e = into.entries[i];
        auto id = ids.constFind(e.record.login);
        if (id == ids.cend())
            id = ids.insert(e.record.login, Platform::userIdOf(e.record.login));
        if (i == first || e.record.computer != computer || e.record.login != login) {
            computer = e.record.computer;
            login = e.record.login;
            namedAfter = fileName(computer, login) == name;
        }
        e.doubt = JournalDoubt::ofMatched(e.record, namedAfter, owner, *id);
        // A key is a hash of the line: made for the doubtful records only, and only when the
        // teacher accepted any.
        e.accepted = !e.doubt.isEmpty() && !lines.empty()
            && into.accepted.contains(JournalDoubt::acceptanceKey(path, lines[size_t(i - first)]));
    }
}

// A file taken and its lines read apart from the others (in a thread of its own), to be put
// after the files before it.
struct Part
{
    Taken taken;
    Contents contents;
    std::vector<QByteArrayView> lines;
};

} // namespace

void readFile(const QString &path, Contents &into, qint64 maxBytes)
{
    const Taken taken = take(path, into, maxBytes);
    if (!taken.ok()) {
        into.skipped.append({ path, 0, taken.refused });
        return;
    }
    const qsizetype first = into.entries.size();
    std::vector<QByteArrayView> lines;
    readLines(taken.bytes, path, into, into.accepted.isEmpty() ? nullptr : &lines);
    judge(path, into, first, lines);
}

Contents readFolder(const QString &folder, qint64 maxBytes, const QSet<QByteArray> &accepted)
{
    Contents contents;
    contents.accepted = accepted;
    // Pipes, devices and links too, so that each is listed as not read; sub-folders are not
    // journal files.
    const QFileInfoList files = QDir(folder).entryInfoList({ QStringLiteral("*.csv") },
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QStringList paths;
    for (const QFileInfo &f : files) {
        const QString path = f.absoluteFilePath();
        if (Platform::entryKind(path) != Platform::EntryKind::Folder)
            paths.append(path);
    }
    // A few files at a time, their lines read side by side (a district's year is mostly the
    // reading of its lines); taken, looked at and put in name order one by one.
    const int side = qBound(1, QThread::idealThreadCount(), 4);
    for (qsizetype start = 0; start < paths.size(); start += side) {
        std::vector<Part> parts(size_t(qMin<qsizetype>(side, paths.size() - start)));
        for (size_t p = 0; p < parts.size(); ++p)
            parts[p].taken = take(paths[start + qsizetype(p)], contents, maxBytes);
        QThreadPool pool;
        pool.setMaxThreadCount(side);
        for (Part &part : parts) {
            if (part.taken.ok())
                pool.start([&part, keys = !accepted.isEmpty()] {
                    readLines(part.taken.bytes, part.taken.path, part.contents,
                        keys ? &part.lines : nullptr);
                });
        }
        pool.waitForDone();
        for (Part &part : parts) {
            if (!part.taken.ok()) {
                contents.skipped.append({ part.taken.path, 0, part.taken.refused });
                continue;
            }
            const qsizetype first = contents.entries.size();
            contents.entries.append(std::move(part.contents.entries));
            contents.skipped.append(std::move(part.contents.skipped));
            judge(part.taken.path, contents, first, part.lines);
        }
    }
    return contents;
}

QList<QByteArray> acceptanceKeys(const QList<const Entry *> &entries)
{
    QHash<QString, QList<const Entry *>> byFile;
    for (const Entry *e : entries)
        byFile[e->file].append(e);
    QList<QByteArray> keys;
    for (auto file = byFile.cbegin(); file != byFile.cend(); ++file) {
        const Platform::CappedRead read = readJournalFile(file.key(), MaxFileBytes);
        if (!read.ok())
            continue;
        QHash<int, const Entry *> atLine;
        for (const Entry *e : *file)
            atLine.insert(e->line, e);
        forEachLine(
            read.bytes, [&](int number, QByteArrayView line, bool ended, qsizetype, qsizetype) {
                const Entry *e = atLine.value(number);
                if (!e || !ended)
                    return;
                JournalRecord now;
                if (JournalCsv::parseLine(line, now).status == JournalCsv::LineStatus::Record
                    && now == e->record)
                    keys.append(JournalDoubt::acceptanceKey(file.key(), line));
            });
    }
    return keys;
}

bool remove(const QString &path, const QList<Removal> &lines, QString *error)
{
    // Read as the view read it (what stands there now may be a pipe or a link put in its
    // place), under the appends' lock until the new file stands: a record appended meanwhile
    // waits and goes to the new file.
    const auto edit = [&](const QByteArray &bytes, QByteArray &kept, QString *why) {
        kept.reserve(bytes.size());
        int found = 0;
        bool changed = false;
        forEachLine(bytes,
            [&](int number, QByteArrayView line, bool ended, qsizetype start, qsizetype stop) {
                const auto removal = std::find_if(lines.cbegin(), lines.cend(),
                    [number](const Removal &r) { return r.line == number; });
                if (removal != lines.cend()) {
                    JournalRecord now;
                    if (ended
                        && JournalCsv::parseLine(line, now).status == JournalCsv::LineStatus::Record
                        && now == removal->expected) {
                        ++found;
                        return;
                    }
                    changed = true;
                }
                kept.append(bytes.constData() + start, (ended ? stop + 1 : stop) - start);
            });
        if (changed || found != lines.size()) {
            set(why, QStringLiteral("файл изменился после чтения; откройте журнал заново"));
            return false;
        }
        return true;
    };
    return Platform::rewriteJournal(path, MaxFileBytes, edit, error);
}

QString fileName(const QString &computer, const QString &login)
{
    auto clean = [](QString text) {
        for (QChar &c : text) {
            if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')
                    || c == QLatin1Char('.')))
                c = QLatin1Char('_');
        }
        // A leading dot would hide the file.
        return text.isEmpty() || text.startsWith(QLatin1Char('.')) ? QLatin1Char('_') + text : text;
    };
    return clean(computer) + QLatin1Char('-') + clean(login) + QStringLiteral(".csv");
}

} // namespace JournalFile
