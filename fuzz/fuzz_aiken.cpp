// Reads arbitrary bytes as an Aiken file; what it reads is turned into a test and written.
#include "formats/AikenFormat.h"
#include "fuzz/FuzzQuiz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FormatNotes notes;
    const QString text = QuizNotes::decodeText(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), notes);
    FuzzQuiz::intoTest(AikenFormat::read(text, notes));
    return 0;
}
