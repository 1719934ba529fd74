#include "journal/JournalFile.h"

#include "journal/JournalCsv.h"
#include "platform/FileEntry.h"
#include "platform/FileIdentity.h"
#include "platform/JournalAppend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

enum class Read { Whole, TooLarge, Failed };

// Reads an open file to its end, never more than cap bytes: a size the system reports may be
// wrong or change while the file is read.
Read readAtMost(QFile &file, qint64 cap, QByteArray &bytes)
{
    constexpr qint64 Chunk = 1 << 20;
    bytes.clear();
    bytes.reserve(qsizetype(qBound<qint64>(0, file.size(), cap) + 1));
    for (;;) {
        const qsizetype at = bytes.size();
        const qint64 want = qMin(Chunk, cap + 1 - at);
        bytes.resize(at + qsizetype(want));
        const qint64 got = file.read(bytes.data() + at, want);
        if (got < 0) {
            bytes.clear();
            return Read::Failed;
        }
        bytes.truncate(at + qsizetype(got));
        if (got == 0)
            return Read::Whole;
        if (bytes.size() > cap) {
            bytes.clear();
            return Read::TooLarge;
        }
    }
}

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" МБ");
}

// Why a path is not read as a journal file; empty for a regular file.
QString refusalOf(const QString &path)
{
    switch (Platform::entryKind(path)) {
    case Platform::EntryKind::Regular:
        return QString();
    case Platform::EntryKind::Link:
        return QStringLiteral("ссылка на другое место: не читается");
    case Platform::EntryKind::Missing:
        return QStringLiteral("файла нет");
    case Platform::EntryKind::Folder:
        return QStringLiteral("это папка");
    case Platform::EntryKind::Other:
        break;
    }
    return QStringLiteral("не обычный файл (канал, устройство или сокет): не читается");
}

} // namespace

bool append(const QString &path, const JournalRecord &record, QString *error)
{
    // The last field of a record is "да" or "нет", so a line cut short never reads as whole.
    static const Platform::JournalLines form { JournalCsv::fileStart(), JournalCsv::MaxLineBytes,
        [](QByteArrayView line) {
            JournalRecord parsed;
            return JournalCsv::parseLine(line, parsed).status != JournalCsv::LineStatus::Bad;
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
        const JournalCsv::Parsed parsed = JournalCsv::parseLine(line, entry.record);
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
    const QString refusal = refusalOf(path);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    // Looked at again once open: what stands at the path may have been swapped since.
    const std::unique_ptr<QFile> file = Platform::openRegularFile(path);
    if (!file) {
        refuse(QStringLiteral("файл не читается"));
        return;
    }
    const QByteArray identity = Platform::fileIdentity(*file);
    const auto seen = into.readAs.constFind(identity);
    if (!identity.isEmpty() && seen != into.readAs.constEnd()) {
        refuse(QStringLiteral("тот же файл, что ") + QDir::toNativeSeparators(*seen)
            + QStringLiteral(" (жёсткая ссылка): прочитан один раз"));
        return;
    }
    const qint64 left = qMax<qint64>(0, maxBytes - into.bytesRead);
    const qint64 cap = qMin(MaxFileBytes, left);
    QByteArray bytes;
    switch (file->size() > cap ? Read::TooLarge : readAtMost(*file, cap, bytes)) {
    case Read::Whole:
        break;
    case Read::TooLarge:
        refuse(cap < MaxFileBytes && file->size() <= MaxFileBytes
                ? QString(QStringLiteral("файлы журнала вместе больше ") + megabytes(maxBytes)
                    + QStringLiteral(": этот файл не прочитан"))
                : QString(QStringLiteral("файл больше ") + megabytes(MaxFileBytes)));
        return;
    case Read::Failed:
        refuse(QStringLiteral("файл не читается: ") + file->errorString());
        return;
    }
    into.bytesRead += bytes.size();
    if (!identity.isEmpty())
        into.readAs.insert(identity, path);
    into.files.append(path);
    readBytes(bytes, path, into);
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
    // Read as the view read it: what stands there now may be a pipe or a link put in its place.
    const QString refusal = refusalOf(path);
    const std::unique_ptr<QFile> in = refusal.isEmpty() ? Platform::openRegularFile(path) : nullptr;
    if (!in) {
        set(error, refusal.isEmpty() ? QStringLiteral("файл не читается") : refusal);
        return false;
    }
    QByteArray bytes;
    if (readAtMost(*in, MaxFileBytes, bytes) != Read::Whole) {
        set(error, QStringLiteral("файл изменился после чтения; откройте журнал заново"));
        return false;
    }
    in->close();

    QList<int> numbers;
    for (const Removal &r : lines)
        numbers.append(r.line);
    std::sort(numbers.begin(), numbers.end());
    QByteArray kept;
    kept.reserve(bytes.size());
    int found = 0;
    bool changed = false;
    forEachLine(
        bytes, [&](int number, QByteArrayView line, bool ended, qsizetype start, qsizetype stop) {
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
        set(error, QStringLiteral("файл изменился после чтения; откройте журнал заново"));
        return false;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(kept) != kept.size()) {
        set(error, out.errorString());
        return false;
    }
    // A record appended while this one was rewritten would be lost by the replacement.
    if (QFileInfo(path).size() != bytes.size()) {
        out.cancelWriting();
        set(error, QStringLiteral("файл изменился после чтения; откройте журнал заново"));
        return false;
    }
    if (!out.commit()) {
        set(error, out.errorString());
        return false;
    }
    return true;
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
