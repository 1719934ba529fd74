// Reads arbitrary bytes as a journal file. Every record read must write out as a line that
// reads back as a record writing out the same line: the reader and the writer agree on every
// record the reader accepts. And whatever a journal file holds, a record appended to it reads
// back as its last record: the append never glues a record to what stood before it; a file that
// does not begin as a journal file is never written to.
#include "journal/JournalCsv.h"
#include "journal/JournalFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

JournalRecord appended()
{
    JournalRecord r;
    r.started = QDateTime(QDate(2026, 9, 1), QTime(8, 30), QTimeZone(3 * 3600));
    r.ended = r.started.addSecs(600);
    r.computer = QStringLiteral("pc");
    r.login = QStringLiteral("u");
    r.testTitle = QStringLiteral("Тест");
    r.asked = 5;
    r.right = 4;
    r.grade = 4;
    return r;
}

void appendAfter(const QByteArray &bytes)
{
    static QTemporaryDir dir;
    static const JournalRecord record = appended();
    const QString path = dir.filePath(QStringLiteral("fuzz.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    // A file that does not begin as a journal file does is no journal of ours: it is left as it
    // is, never written to.
    const QByteArray start = JournalCsv::fileStart();
    const qsizetype n = qMin(bytes.size(), start.size());
    const bool ours = bytes.left(n) == start.left(n);
    const bool written = JournalFile::append(path, record);
    if (!ours) {
        if (written || !file.open(QIODevice::ReadOnly) || file.readAll() != bytes)
            std::abort();
        return;
    }
    if (!written)
        std::abort();
    JournalFile::Contents back;
    JournalFile::readFile(path, back);
    if (back.entries.isEmpty() || !(back.entries.last().record == record))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    JournalFile::Contents contents;
    JournalFile::readBytes(bytes, QStringLiteral("fuzz.csv"), contents);
    for (const JournalFile::Entry &e : contents.entries) {
        const QByteArray line = JournalCsv::line(e.record);
        JournalRecord again;
        if (JournalCsv::parseLine(line.chopped(2), again).status != JournalCsv::LineStatus::Record
            || JournalCsv::line(again) != line)
            std::abort();
    }
    appendAfter(bytes);
    return 0;
}
