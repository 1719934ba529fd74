#include "core/JournalFile.h"

#include "core/JournalCsv.h"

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
        // The test against start keeps an empty line from looking at the byte before it.
        if (end > start && bytes[end - 1] == '\r')
            --end;
        f(number, QByteArrayView(bytes.constData() + start, end - start), ended, start, stop);
        start = ended ? nl + 1 : n;
    }
}

} // namespace

void readBytes(const QByteArray &bytes, const QString &name, Contents &into)
{
    forEachLine(bytes, [&](int number, QByteArrayView line, bool ended, qsizetype, qsizetype) {
        // Blank lines and headers are passed over without a word but still counted, so numbers
        // stay those of the physical lines.
        if (line.trimmed().isEmpty())
            return;
        // Tested before parsing: a line cut short could still parse, with its last field
        // truncated.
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

void readFile(const QString &path, Contents &into)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        into.skipped.append({ path, 0, QStringLiteral("файл не читается: ") + file.errorString() });
        return;
    }
    if (file.size() > MaxFileBytes) {
        into.skipped.append({ path, 0, QStringLiteral("файл больше 512 МБ") });
        return;
    }
    // Listed only once both checks have passed, so a refused file appears in skipped alone.
    into.files.append(path);
    readBytes(file.readAll(), path, into);
}

Contents readFolder(const QString &folder)
{
    Contents contents;
    const QFileInfoList files = QDir(folder).entryInfoList(
        { QStringLiteral("*.csv") }, QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name);
    for (const QFileInfo &f : files)
        readFile(f.absoluteFilePath(), contents);
    return contents;
}

bool remove(const QString &path, const QList<Removal> &lines, QString *error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        set(error, in.errorString());
        return false;
    }
    const QByteArray bytes = in.readAll();
    in.close();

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
    // Unbuffered, so that a write cut short (a full disk) is seen before the commit.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(kept) != kept.size()) {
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
    // "PC 01" becomes "PC_01" and an empty text "_". A character outside the basic plane is two
    // QChars and gives two underscores.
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
