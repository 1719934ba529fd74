#pragma once

#include "core/Finding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// A set of questions as the question formats of other systems carry them (Aiken, GIFT,
// Moodle XML), before it becomes a test or after it was taken from one. Texts are plain text,
// lines separated by "\n"; what a format holds beyond a test's reach is kept as flags, so that
// turning the set into a test can say what it leaves out.
struct QuizPicture
{
    QString name; // the name the format gives it (a file name, perhaps with folders)
    QByteArray bytes;
};

struct QuizPictureRefused
{
    QString name; // as written
    QString why; // in Russian: "путь ведёт за пределы папки файла"
};

struct QuizAnswer
{
    QString text;
    double fraction = 0; // percent of the mark: 100 right, 0 wrong, anything else a weight
};

struct QuizQuestion
{
    // Multiple choice is the only kind a test holds; other kinds are read so that they can be
    // named when they are left out.
    enum class Kind { MultipleChoice, Other };

    Kind kind = Kind::MultipleChoice;
    QString kindName; // the format's own name of an Other kind ("truefalse", "сопоставление")
    QString name; // the question's title in the format, if any
    QString text;
    QList<QuizAnswer> answers;
    QList<QuizPicture> pictures; // in the order they appear in the text
    QStringList missingPictures; // referenced but not found (names as written)
    QList<QuizPictureRefused> refusedPictures; // found but not read, and why
    int line = 0; // where the question begins in its file, 1-based
    // What the format carried that a test cannot.
    bool feedback = false;
    bool generalFeedback = false;
    bool tags = false;
};

struct Quiz
{
    QString category; // the last level of the category, if the file names one
    QList<QuizQuestion> questions;
};

// What a reader or writer of a format met, for the converter's report: a finding of its file,
// placed by line (a format's reader knows no byte offsets). Messages are Russian.
using FormatNote = Finding;
using FormatNotes = QList<FormatNote>;

// The lines of a text one by one (CR LF, CR or LF ends a line; the text after the last end is
// the last line, perhaps empty), without a list of them all: a file of millions of lines is
// read in the memory it already takes.
class TextLines
{
public:
    explicit TextLines(QStringView text)
        : m_text(text)
    { }

    // The next line, without its end; false after the last.
    bool next(QStringView &line);
    // The number of the line given last, 1-based.
    int number() const { return m_number; }

private:
    QStringView m_text;
    qsizetype m_at = 0;
    int m_number = 0;
    bool m_done = false;
};

namespace QuizNotes {

// The most questions a reader takes from one file: far more than a test is made from (it holds
// 50), and few enough that a file of millions of tiny questions does not fill the memory with
// them and their warnings. The reader stops there with tooManyQuestions().
constexpr int MaxQuestionsRead = 10000;
FormatNote tooManyQuestions(int line);

FormatNote error(const QString &code, const QString &message, int line = 0, int question = 0);
FormatNote warning(const QString &code, const QString &message, int line = 0, int question = 0);

// Text of a format file: UTF-8 (a byte-order mark is dropped). Bytes that are no UTF-8 are taken
// as code page 1251, as files from older Windows editors are, with a warning.
QString decodeText(const QByteArray &bytes, FormatNotes &notes);

} // namespace QuizNotes
