#include "runner/TestFile.h"

#include "core/DialogServices.h"
#include "core/Rounding.h"
#include "core/RunState.h"
#include "platform/Platform.h"

#include <QtGlobal>

#include <cmath>

namespace {

TestFile::LoadResult failure(RecordStatus status, int row = 0)
{
    TestFile::LoadResult result;
    result.status = status;
    result.row = row;
    return result;
}

} // namespace

bool TestFile::OpenFile(const QString &path, RunState &run, DialogServices &dialogs)
{
    if (load(path, run))
        return true;
    dialogs.message(QStringLiteral("Невозможно открыть файл!"), DialogServices::Icon::Error,
        DialogServices::Buttons::Ok, QStringLiteral("Ошибка в файле теста"));
    return false;
}

TestFile::LoadResult TestFile::load(const QString &path, RunState &run)
{
    TestPath = path;
    const QString dir = directoryOf(TestPath);
    if (!dir.isEmpty())
        TestDir = dir;
    RecordReader reader;
    // A path in this system's own form is opened as it is; only a path that fails is looked
    // for the way test files from Windows name them (backslashes, letter case).
    RecordStatus opened = reader.open(TestPath);
    if (opened != RecordStatus::Ok) {
        const QString resolved = Platform::resolveDataPath(TestPath);
        if (resolved != TestPath)
            opened = reader.open(resolved);
    }
    if (opened != RecordStatus::Ok)
        return failure(opened);
    return read(reader, run);
}

TestFile::LoadResult TestFile::loadBytes(const QByteArray &bytes, RunState &run)
{
    RecordReader reader;
    reader.openBytes(bytes);
    return read(reader, run);
}

namespace {

// Rounded halves to even, then clamped into [lo, hi]; +inf gives hi, -inf and NaN lo.
double wholeIn(double v, double lo, double hi)
{
    if (std::isnan(v) || v <= lo)
        return lo;
    if (v >= hi)
        return hi;
    return qBound(lo, roundHalfEven(v), hi);
}

float clampedFloat(float v, float lo, float hi)
{
    if (std::isnan(v) || v <= lo)
        return lo;
    return v >= hi ? hi : v;
}

} // namespace

// The values the program uses as counts, indexes, sizes or codes, brought into the range in
// which a test can be shown and graded, or a failed load where it cannot be taken sensibly.
// Runs on the copy, after the whole file was read and before anything is committed. Whole
// numbers are rounded halves to even, as everywhere.
//
// Header (texts were refused already; empty values count as 0):
// - QuestionCount: the number of rows read (below 0, none).
// - TimeLimit: below 0 is no limit (0); at most 32767 seconds, so that the countdown and the
//   progress bar stay within 16-bit figures.
// - PasswordOn: as read; only exactly 1 locks the result window.
// - PasswordCodes: with PasswordOn 1 each must be a code that a key can type (see
//   isTypablePasswordCode). Any other figure would lock the result window for good: the load
//   fails. Without the password they are held as read.
// - AskCount: at least 1 and at most 32767; a run lowers it to QuestionCount as before.
// - CurrentRow: clamped into the table rows 0 to 50; the window's load and every resize look
//   the row up.
// - Values 1 and 3 are held as read.
// Each question row 1 to QuestionCount:
// - LastAnswerIndex: clamped into 1 to 4, as the layout takes it: there are five answer rows,
//   and the first two are always shown (0 would hide row 1 for every later question).
// - RightAnswer: must name one of the five answer rows, 0 to 4. Any other figure names no row
//   (and 10 would pass for the no-run mark, which stops the countdown): the load fails. A row
//   beyond the question's own answers loads as stored; it stays hidden and the question then
//   scores nothing, as showing it has always done.
// - QuestionKind: exactly 1 is a picture question, any other value a text question (0).
//   Showing a question has always taken other values as text; with this the resize agrees and
//   no longer lays out an empty picture frame beside a text question.
// - QuestionFontSize, AnswerFontSize: clamped into 1 to 1000 points, fractions kept: a size of
//   0 or below cannot be shown, and a huge one would take memory without bound for its glyphs.
// - QuestionColor, AnswerColor: outside 0 to 0xFFFFFF, black (0).
// - PictureHeight, PictureWidth: clamped into 0 to 32767 twips.
// - The font numbers are held as read: NameFont gives any other number the empty name.
TestFile::LoadResult TestFile::bringIntoRange(
    std::array<GeneralValue, HeaderCount + 1> &header, TestFile &next, int rows)
{
    constexpr double Int16Max = 32767;
    auto whole = [&header](int slot, double lo, double hi) {
        GeneralValue &v = header[size_t(slot)];
        v = GeneralValue::number(wholeIn(v.toDouble(), lo, hi));
    };
    rows = qBound(0, rows, int(MaxRows));
    header[RunState::QuestionCount] = GeneralValue::number(rows);
    whole(RunState::TimeLimit, 0, Int16Max);
    if (header[RunState::PasswordOn] == 1) {
        for (int k = 0; k < RunState::PasswordLength; ++k) {
            const double code = header[size_t(RunState::PasswordCodes + k)].toDouble();
            if (!isTypablePasswordCode(code))
                return failure(RecordStatus::OutOfRange);
        }
    }
    whole(RunState::AskCount, 1, Int16Max);
    whole(RunState::CurrentRow, 0, MaxRows);

    for (int r = 1; r <= rows; ++r) {
        auto &p = next.QuestionParams[size_t(r)];
        p[LastAnswerIndex] = float(wholeIn(p[LastAnswerIndex], 1, 4));
        const double right = roundHalfEven(p[RightAnswer]); // finite: the reader saw to it
        if (right < 0 || right > 4)
            return failure(RecordStatus::OutOfRange, r);
        p[RightAnswer] = float(right);
        p[QuestionKind] = p[QuestionKind] == 1 ? 1.0f : 0.0f;
        for (Param size : { QuestionFontSize, AnswerFontSize })
            p[size] = clampedFloat(p[size], 1, 1000);
        for (Param colour : { QuestionColor, AnswerColor }) {
            if (!(p[colour] >= 0) || p[colour] > 0xFFFFFF)
                p[colour] = 0;
        }
        for (Param extent : { PictureHeight, PictureWidth })
            p[extent] = clampedFloat(p[extent], 0, float(Int16Max));
    }
    LoadResult result;
    result.ok = true;
    return result;
}

TestFile::LoadResult TestFile::read(RecordReader &reader, RunState &run)
{
    // Everything is read into a copy first; the window's tables and its header change
    // only when the whole file has been read.
    TestFile next;
    std::array<GeneralValue, HeaderCount + 1> header {};
    RecordStatus status = reader.readText(next.TestTitle);
    if (status != RecordStatus::Ok)
        return failure(status);
    if (!textFits(next.TestTitle))
        return failure(RecordStatus::FieldTooLong);
    for (int k = 1; k <= HeaderCount; ++k) {
        status = reader.readValue(header[size_t(k)]);
        if (status != RecordStatus::Ok)
            return failure(status);
    }

    // Header values 1 and 3 are held unused; every other one is used as a number.
    for (int k = 2; k <= HeaderCount; ++k) {
        if (k != 3 && header[size_t(k)].isText())
            return failure(RecordStatus::NotANumber);
    }

    // Rows 1 to QuestionCount, the count rounded like every whole number taken from the header,
    // so that the run asks from exactly the rows read here. A row above the table's last fails.
    // A count beyond the table (even one beyond double range) fails at row 51; below 1, no rows.
    const int questionCount
        = int(wholeIn(header[RunState::QuestionCount].toDouble(), 0, MaxRows + 1));
    for (int r = 1; r <= questionCount; ++r) {
        if (r > MaxRows)
            return failure(RecordStatus::OutOfRange, r);
        for (int c = 0; c < TextColumns; ++c) {
            QString &text = next.QuestionTexts[size_t(r)][size_t(c)];
            status = reader.readText(text);
            if (status != RecordStatus::Ok)
                return failure(status, r);
            if (c != PictureColumn && !textFits(text))
                return failure(RecordStatus::FieldTooLong, r);
        }
    }
    for (int r = 1; r <= questionCount; ++r) {
        if (r > MaxRows)
            return failure(RecordStatus::OutOfRange, r);
        for (int c = 1; c < ParamColumns; ++c) {
            status = reader.readFloat(next.QuestionParams[size_t(r)][size_t(c)]);
            if (status != RecordStatus::Ok)
                return failure(status, r);
        }
    }

    const LoadResult checked = bringIntoRange(header, next, questionCount);
    if (!checked.ok)
        return checked;

    TestTitle = std::move(next.TestTitle);
    QuestionTexts = std::move(next.QuestionTexts);
    QuestionParams = next.QuestionParams;
    for (int k = 1; k <= HeaderCount; ++k)
        run.TestSettings[size_t(k)] = header[size_t(k)];
    LoadResult result;
    result.ok = true;
    return result;
}

bool TestFile::isTypablePasswordCode(double code)
{
    if (!std::isfinite(code) || code != std::trunc(code) || code < 32 || code > 255)
        return false;
    // 127 is the delete control; 152 is the one byte the code page leaves without a character.
    return code != 127 && code != 152;
}

float TestFile::param(int row, Param p) const
{
    if (row < 0 || row > MaxRows)
        return 0.0f;
    return QuestionParams[size_t(row)][size_t(p)];
}

const QString &TestFile::text(int row, int column) const
{
    static const QString none;
    if (row < 0 || row > MaxRows || column < 0 || column >= TextColumns)
        return none;
    return QuestionTexts[size_t(row)][size_t(column)];
}

QString TestFile::NameFont(double number)
{
    if (number == 1)
        return QStringLiteral("Arial Cyr");
    if (number == 2)
        return QStringLiteral("MS Sans Serif");
    if (number == 3)
        return QStringLiteral("Times New Roman");
    return QString();
}

QString TestFile::directoryOf(const QString &path)
{
    const qsizetype cut
        = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? QString() : path.left(cut + 1);
}
