// Reads arbitrary bytes as a GIFT file (pictures looked for in a folder that does not exist);
// what it reads is turned into a test and written, and written back as GIFT and read again.
#include "formats/GiftFormat.h"
#include "fuzz/FuzzQuiz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FormatNotes notes;
    const QString text = QuizNotes::decodeText(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), notes);
    const QString nowhere = QStringLiteral("/nonexistent-erudan-fuzz");
    const Quiz quiz = GiftFormat::read(text, nowhere, notes);
    FuzzQuiz::intoTest(quiz);
    (void)GiftFormat::read(GiftFormat::write(quiz, QStringLiteral("Т"), nowhere), nowhere, notes);
    return 0;
}
