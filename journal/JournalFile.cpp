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

#include <algorithm>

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

void readBytes(const QByteArray &bytes, const QString &name, Contents &into)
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
    });
}

void readFile(const QString &path, Contents &into, qint64 maxBytes)
{
    const auto refuse = [&](const QString &why) { into.skipped.append({ path, 0, why }); };
    const qint64 left = qMax<qint64>(0, maxBytes - into.bytesRead);
    const qint64 cap = qMin(MaxFileBytes, left);
    Platform::CappedRead read = Platform::readJournal(path, cap);
    if (read.status == Platform::CappedRead::Status::TooLarge && cap < MaxFileBytes
        && QFileInfo(path).size() <= MaxFileBytes) {
        refuse(QStringLiteral("файлы журнала вместе больше %1 МБ: этот файл не прочитан")
                   .arg(maxBytes >> 20));
        return;
    }
    if (!read.ok()) {
        refuse(notRead(read));
        return;
    }
    const auto seen = into.readAs.constFind(read.identity);
    if (!read.identity.isEmpty() && seen != into.readAs.constEnd()) {
        refuse(QStringLiteral("тот же файл, что ") + QDir::toNativeSeparators(*seen)
            + QStringLiteral(" (жёсткая ссылка): прочитан один раз"));
        return;
    }
    into.bytesRead += read.bytes.size();
    if (!read.identity.isEmpty())
        into.readAs.insert(read.identity, path);
    into.files.append(path);
    const qsizetype first = into.entries.size();
    readBytes(read.bytes, path, into);
    const QFileInfo info(path);
    std::optional<uint> owner;
#ifndef Q_OS_WIN
    owner = info.ownerId();
#endif
    // Each login is looked up once: the user database may be a school's directory server.
    QHash<QString, std::optional<uint>> ids;
    for (qsizetype i = first; i < into.entries.size(); ++i) {
        Entry &e = into.entries[i];
        auto id = ids.constFind(e.record.login);
        if (id == ids.cend())
            id = ids.insert(e.record.login, Platform::userIdOf(e.record.login));
        e.doubt = JournalDoubt::of(e.record, info.fileName(), owner, *id);
    }
}

Contents readFolder(const QString &folder, qint64 maxBytes)
{
    Contents contents;
    // Pipes, devices and links too, so that each is listed as not read; sub-folders are not
    // journal files.
    const QFileInfoList files = QDir(folder).entryInfoList({ QStringLiteral("*.csv") },
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &f : files) {
        const QString path = f.absoluteFilePath();
        if (Platform::entryKind(path) != Platform::EntryKind::Folder)
            readFile(path, contents, maxBytes);
    }
    return contents;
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
