// Reads arbitrary bytes as a GIFT file, its pictures looked for in an empty folder that exists,
// so that a name climbing out of it ("../../proc/self/pagemap") would reach the file it names;
// what it reads is turned into a test and written, and written back as GIFT and read again.
#include "formats/GiftFormat.h"
#include "fuzz/FuzzQuiz.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir empty;
    FormatNotes notes;
    const QString text = QuizNotes::decodeText(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), notes);
    const Quiz quiz = GiftFormat::read(text, empty.path(), notes);
    FuzzQuiz::intoTest(quiz);
    (void)GiftFormat::read(
        GiftFormat::write(quiz, QStringLiteral("Т"), empty.path()), empty.path(), notes);
    return 0;
}
