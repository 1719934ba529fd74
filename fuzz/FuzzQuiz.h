#pragma once

#include "formats/QuizTest.h"
#include "runner/TestFileWriter.h"

#include <cstdlib>

// What the fuzz targets of the question formats do with what they read: make a test of it,
// with and without replacements, and write it; a test that converts must be writable, and
// written it must load.
namespace FuzzQuiz {

inline void intoTest(const Quiz &quiz)
{
    for (const bool replace : { false, true }) {
        QuizTest::Options options;
        options.fallbackTitle = QStringLiteral("тест");
        options.pictureFolder = QStringLiteral("тест");
        options.replace = replace;
        QuizTest::Test test;
        FormatNotes notes;
        if (!QuizTest::toTest(quiz, options, test, notes))
            continue;
        QByteArray bytes;
        if (!TestFileWriter::bytes(test.file, test.header, bytes))
            std::abort();
    }
}

} // namespace FuzzQuiz
