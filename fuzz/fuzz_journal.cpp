// Reads arbitrary bytes as a journal file. Every record read must write out as a line that
// reads back as a record writing out the same line: the reader and the writer agree on every
// record the reader accepts.
#include "journal/JournalCsv.h"
#include "journal/JournalFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    JournalFile::Contents contents;
    JournalFile::readBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
        QStringLiteral("fuzz.csv"), contents);
    for (const JournalFile::Entry &e : contents.entries) {
        const QByteArray line = JournalCsv::line(e.record);
        JournalRecord again;
        if (JournalCsv::parseLine(line.chopped(2), again).status != JournalCsv::LineStatus::Record
            || JournalCsv::line(again) != line)
            std::abort();
    }
    return 0;
}
