#pragma once

#include "core/Finding.h"
#include "formats/QuizTest.h"
#include "runner/PictureFile.h"

#include <QByteArray>
#include <QStringList>

// Tests to and from the question formats of Moodle (Aiken, GIFT, Moodle XML), in memory: a file
// of questions read into a test with its pictures, a test held in memory turned into the bytes
// of a file of questions with its pictures. What each step met goes into a report of the file,
// as erudan-check reports one. Only writeFiles writes; erudan-convert and the editor's import
// and export are built on these.
namespace Conversion {

enum class Format { None, Tst, Aiken, Gift, MoodleXml };

// "tst", "aiken", "gift" or "moodle-xml"; None for any other name.
Format formatNamed(const QString &name);
// By the file's name: .tst, .gift, .xml; an input .txt is GIFT when it holds a "{", else Aiken.
Format formatOf(const QString &path, bool input);

// The largest input read: far beyond any test or question bank a school keeps.
constexpr qint64 MaxInputSize = 256 * 1024 * 1024;

// A file of questions as read.
struct Questions
{
    bool ok = false; // no error was found
    Quiz quiz;
    FileReport report; // its path the file's
};

// Reads the file at path in the format from (not Tst); a GIFT file's pictures are read from
// beside it.
Questions readQuestions(const QString &path, Format from);

// A file of questions made a test.
struct Imported
{
    bool ok = false; // no error was found: the test is whole
    QuizTest::Test test; // its pictures named as the test names them
    QByteArray bytes; // the test file, as the program's writer writes it
    FileReport report;
};

// The questions into a test, what was found on the way added to their report.
Imported toTest(const Questions &questions, const QuizTest::Options &options);
// readQuestions and toTest; the file's name is the title when options and file give none.
Imported importFile(const QString &path, Format from, QuizTest::Options options);

// A test made a file of questions.
struct Exported
{
    bool ok = false; // no error was found
    QByteArray bytes; // the file of questions
    QList<QuizTest::Picture> pictures; // the files to go beside it, named from its folder
    int questions = 0;
    int picturesShown = 0; // the pictures its questions show, as many times as shown
    FileReport report;
};

// A test as loaded, or as the editor holds it, into the format to (not Tst); pictures finds the
// pictures it names. A GIFT file's pictures go into the folder pictureFolder beside it.
Exported exportTest(const TestFile &test, const RunState &header, Format to,
    const QString &pictureFolder, const PictureLookup &pictures);

// Puts pictures (named from output's folder) and output in place together or not at all
// (OutputCommit); a "cannot-write" error into report when it fails, else every file put in
// place into written, the output last.
bool writeFiles(const QString &output, const QByteArray &bytes,
    const QList<QuizTest::Picture> &pictures, FileReport &report, QStringList &written);

} // namespace Conversion
