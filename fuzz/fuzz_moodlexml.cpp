// Reads arbitrary bytes as a Moodle XML file; what it reads is turned into a test and written,
// and written back as Moodle XML and read again.
#include "formats/MoodleXmlFormat.h"
#include "fuzz/FuzzQuiz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FormatNotes notes;
    const Quiz quiz = MoodleXmlFormat::read(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), notes);
    FuzzQuiz::intoTest(quiz);
    (void)MoodleXmlFormat::read(MoodleXmlFormat::write(quiz, QStringLiteral("Т")), notes);
    return 0;
}
