#pragma once

#include "core/LoadFinding.h"

#include <QByteArray>
#include <QString>

class TestFile;
struct RunState;

// Writes a test file: the tables of a TestFile (title, question texts, question parameters) and
// the header in TestSettings slots 1 to 12 of a RunState, exactly the two things the loader
// TestFile::load fills. The number of question rows written is the header's QuestionCount.
//
// The form is the editor program's, the one of the sample tests: the title on the first line;
// the twelve header values on the second; then one line of seven texts per question row; then
// one line of eleven numbers per question row. Fields are separated by commas, texts are in
// double quotes, lines end in CR LF, bytes are code page 1251. Numbers are written in their
// shortest form that reads back as the same value (a float parameter as the same float).
//
// What the writer writes the loader reads back equal, field for field: before anything is
// written the bytes are loaded again, and a test the loader would refuse or take other than as
// given is not written at all. Hence a text with a character code page 1251 lacks, a double
// quote inside a text that needs quotes, a text beyond TestFile::MaxTextLength (which the test
// window would show cut), a right answer
// that names no answer row, an untypable password code (with the password on) or a header
// value that the loader would bring into range are refused, and the result says which field.
//
// Writing goes through QSaveFile: the bytes go to a temporary file beside the target, which
// then replaces it; a failed write leaves the old file whole.
//
// Usage:
//   RunState header;  TestFile test;  ... fill both ...
//   const TestFileWriter::Result r = TestFileWriter::write(path, test, header);
//   if (!r) show(r.message);
class TestFileWriter
{
public:
    enum class Problem {
        None,
        TextNotInCodePage, // row/column name the text; character the first one missing
        QuoteInText, // a double quote in a text that can only be written quoted
        NotAsGiven, // the loader would refuse the bytes or read another value (see findings)
        CannotWrite, // the file could not be written; message holds the system's reason
    };

    struct [[nodiscard]] Result
    {
        Problem problem = Problem::None;
        // The field concerned: row 0 and column -1 is the title, row 0 and column k (1 to 12)
        // header value k, row r > 0 and column c the text of column c (0 to 6) of row r; for
        // NotAsGiven the loader's findings say more.
        int row = 0;
        int column = -1;
        QChar character; // for TextNotInCodePage
        LoadFindings findings; // for NotAsGiven: what the loader said of the bytes
        QString message; // for CannotWrite
        bool ok() const { return problem == Problem::None; }
        explicit operator bool() const { return ok(); }
    };

    // The bytes of the test file, in out; out is left empty when the test cannot be written.
    static Result bytes(const TestFile &test, const RunState &header, QByteArray &out);
    // Writes the test file at path, replacing the file there only when all is written.
    static Result write(const QString &path, const TestFile &test, const RunState &header);
};
