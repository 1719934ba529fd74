#pragma once

#include "core/RunState.h"
#include "formats/Quiz.h"
#include "runner/PictureFile.h"
#include "runner/TestFile.h"

#include <QSet>

// A set of questions into a test, and a test into a set of questions: what each keeps, and a
// warning or an error for what it cannot.
namespace QuizTest {

struct Options
{
    QString title; // given by the teacher; else the category, else fallbackTitle
    QString fallbackTitle; // the input file's name
    int askCount = 0; // 0: every question
    int timeLimit = 0; // seconds per question, 0 none
    QString password; // checked by the caller: at most 5 typable characters
    bool replace = false; // characters code page 1251 lacks replaced by the table
    // How the user asks for the table, as a message that names a replacement tells it.
    QString replaceRemedy = QStringLiteral("с параметром --replace");
    QString pictureFolder; // the folder beside the test the pictures go to, by its name
};

struct Picture
{
    QString fileName; // as the test names it: folder/name
    QByteArray bytes;
};

struct Test
{
    TestFile file;
    RunState header;
    QList<Picture> pictures;
};

// Every multiple-choice question with exactly one right answer and 2 to 5 answers becomes a
// question of the test (the first 50 of them). False when an error was noted; then out is not
// to be written.
bool toTest(const Quiz &quiz, const Options &options, Test &out, FormatNotes &notes);

// The questions of a loaded test, pictures found by lookup (without it, beside the test) and
// read capped; a name out of the test's folder is never read. What the question formats cannot
// carry (the time limit, the number asked, the password) is noted once each by the caller with
// notesForHeader.
Quiz fromTest(const TestFile &test, const RunState &header, FormatNotes &notes,
    const PictureLookup &lookup = {});
void notesForHeader(const RunState &header, FormatNotes &notes);

// A file name that Windows accepts and code page 1251 holds, unique (ignoring letter case) among
// used, which it joins; the extension from the bytes when the name has none.
QString safeFileName(const QString &name, const QByteArray &bytes, QSet<QString> &used);

// A folder name that Windows accepts and code page 1251 holds.
QString safeFolderName(const QString &name);

// The first words of a text, to name a question in a message.
QString excerpt(const QString &text);

} // namespace QuizTest
