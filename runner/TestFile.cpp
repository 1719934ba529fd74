#include "runner/TestFile.h"

#include "core/DialogServices.h"
#include "core/Rounding.h"
#include "core/RunState.h"
#include "platform/FileEntry.h"
#include "platform/Platform.h"
#include "runner/PictureFile.h"

#include "core/NumberForm.h"

#include <QFileInfo>
#include <QtGlobal>

#include <cmath>

namespace {

// What a load reserves for the texts at most, whatever size a file claims: the longest texts of
// a full table (a picture's name counted like a text).
constexpr qsizetype ReservedTextLength
    = qsizetype(TestFile::MaxRows) * TestFile::TextColumns * TestFile::MaxTextLength;

LoadFinding finding(
    LoadFinding::Kind kind, LoadFinding::Field field, int index, int question, qint64 offset)
{
    LoadFinding f;
    f.kind = kind;
    f.field = field;
    f.index = index;
    f.question = question;
    f.offset = offset;
    return f;
}

// A refused load: the status, the row and the finding that says why.
TestFile::LoadResult &refuse(
    TestFile::LoadResult &result, RecordStatus status, int row, LoadFinding reason)
{
    result.ok = false;
    result.status = status;
    result.row = row;
    reason.status = status;
    result.findings.append(std::move(reason));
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
    const RecordStatus opened = openReader(reader, TestPath);
    if (opened != RecordStatus::Ok) {
        LoadResult result;
        LoadFinding why
            = finding(LoadFinding::Kind::CannotOpen, LoadFinding::Field::None, 0, 0, -1);
        why.text = TestPath;
        const QFileInfo given(TestPath);
        const QFileInfo resolved(Platform::resolveDataPath(TestPath));
        why.notRegular
            = (given.exists() && !given.isFile()) || (resolved.exists() && !resolved.isFile());
        why.missing = !given.exists() && !resolved.exists();
        return refuse(result, opened, 0, std::move(why));
    }
    return read(reader, run);
}

RecordStatus TestFile::openReader(
    RecordReader &reader, const QString &path, Platform::DataPathLookup *lookup)
{
    const RecordStatus opened = reader.open(Platform::openFileToRead(path));
    if (opened == RecordStatus::Ok)
        return opened;
    const QString resolved = lookup ? lookup->resolve(path) : Platform::resolveDataPath(path);
    return resolved != path ? reader.open(Platform::openFileToRead(resolved)) : opened;
}

bool TestFile::canOpen(const QString &path)
{
    RecordReader reader;
    return openReader(reader, path) == RecordStatus::Ok;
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
// - AskCount: at least 1 and at most 32767; a run lowers it to QuestionCount when it is higher.
// - CurrentRow: clamped into the table rows 0 to 50; the window's load and every resize look
//   the row up.
// - Values 1 and 3 are held as read.
// Each question row 1 to QuestionCount:
// - LastAnswerIndex: clamped into 1 to 4, as the layout takes it: there are five answer rows,
//   and the first two are always shown (0 would hide row 1 for every later question).
// - RightAnswer: must name one of the five answer rows, 0 to 4. Any other figure names no row
//   (and 10 would pass for the no-run mark, which stops the countdown): the load fails. A row
//   beyond the question's own answers loads as stored; it stays hidden and the question then
//   scores nothing, whichever option is chosen.
// - QuestionKind: exactly 1 is a picture question, any other value a text question (0), so that
//   showing a question and laying the window out again (isPictureQuestion) take it alike and no
//   text question is laid out beside an empty picture frame.
// - QuestionFontSize, AnswerFontSize: clamped into 1 to 1000 points, fractions kept: a size of
//   0 or below cannot be shown, and a huge one would take memory without bound for its glyphs.
// - QuestionColor, AnswerColor: outside 0 to 0xFFFFFF, black (0).
// - PictureHeight, PictureWidth: clamped into 0 to 32767 twips.
// - The font numbers are held as read: NameFont gives any other number the empty name.
bool TestFile::bringIntoRange(std::array<GeneralValue, HeaderCount + 1> &header, TestFile &next,
    int rows, const FieldOffsets &at, LoadResult &result)
{
    using Kind = LoadFinding::Kind;
    using Field = LoadFinding::Field;
    constexpr double Int16Max = 32767;
    auto taken
        = [&result](Field field, int index, int row, qint64 offset, double found, double used) {
              if (found == used || (std::isnan(found) && std::isnan(used)))
                  return;
              LoadFinding f = finding(Kind::BroughtIntoRange, field, index, row, offset);
              f.found = found;
              f.used = used;
              result.findings.append(std::move(f));
          };
    auto whole = [&](int slot, double lo, double hi) {
        GeneralValue &v = header[size_t(slot)];
        const double found = v.toDouble();
        v = GeneralValue::number(wholeIn(found, lo, hi));
        taken(Field::Header, slot, 0, at.header[size_t(slot)], found, v.toDouble());
    };
    const double countFound = header[RunState::QuestionCount].toDouble();
    rows = qBound(0, rows, int(MaxRows));
    header[RunState::QuestionCount] = GeneralValue::number(rows);
    taken(Field::Header, RunState::QuestionCount, 0, at.header[RunState::QuestionCount], countFound,
        rows);
    whole(RunState::TimeLimit, 0, Int16Max);
    if (header[RunState::PasswordOn] == 1) {
        for (int k = 0; k < RunState::PasswordLength; ++k) {
            const int slot = RunState::PasswordCodes + k;
            // The code itself is never kept in the finding: it is part of the password.
            if (!isTypablePasswordCode(header[size_t(slot)].toDouble())) {
                refuse(result, RecordStatus::OutOfRange, 0,
                    finding(Kind::PasswordCodeUntypable, Field::Header, slot, 0,
                        at.header[size_t(slot)]));
                return false;
            }
        }
    }
    whole(RunState::AskCount, 1, Int16Max);
    whole(RunState::CurrentRow, 0, MaxRows);

    for (int r = 1; r <= rows; ++r) {
        auto &p = next.QuestionParams[size_t(r)];
        const auto &pos = at.params[size_t(r)];
        auto param = [&](Param c, float used) {
            taken(Field::Param, c, r, pos[size_t(c)], p[c], used);
            p[c] = used;
        };
        param(LastAnswerIndex, float(wholeIn(p[LastAnswerIndex], 1, 4)));
        const double right = roundHalfEven(p[RightAnswer]); // finite: the reader saw to it
        if (right < 0 || right > 4) {
            LoadFinding why
                = finding(Kind::RightAnswerNoRow, Field::Param, RightAnswer, r, pos[RightAnswer]);
            why.found = p[RightAnswer];
            refuse(result, RecordStatus::OutOfRange, r, std::move(why));
            return false;
        }
        param(RightAnswer, float(right));
        if (p[RightAnswer] > p[LastAnswerIndex]) {
            LoadFinding hidden
                = finding(Kind::RightAnswerHidden, Field::Param, RightAnswer, r, pos[RightAnswer]);
            hidden.found = p[RightAnswer];
            hidden.used = p[LastAnswerIndex];
            result.findings.append(std::move(hidden));
        }
        param(QuestionKind, p[QuestionKind] == 1 ? 1.0f : 0.0f);
        for (Param size : { QuestionFontSize, AnswerFontSize })
            param(size, clampedFloat(p[size], 1, 1000));
        for (Param color : { QuestionColor, AnswerColor }) {
            if (!(p[color] >= 0) || p[color] > 0xFFFFFF)
                param(color, 0);
        }
        for (Param extent : { PictureHeight, PictureWidth })
            param(extent, clampedFloat(p[extent], 0, float(Int16Max)));
    }
    return true;
}

TestFile::LoadResult TestFile::read(RecordReader &reader, RunState &run)
{
    using Kind = LoadFinding::Kind;
    using Field = LoadFinding::Field;
    // Everything is read into a copy first; the window's tables and its header change
    // only when the whole file has been read.
    TestFile next;
    std::array<GeneralValue, HeaderCount + 1> header {};
    auto offsets = std::make_shared<FieldOffsets>();
    FieldOffsets &at = *offsets;
    LoadResult result;
    auto failed = [&](RecordStatus status, Field field, int index, int row) -> LoadResult & {
        return refuse(result, status, row,
            finding(Kind::ReadFailed, field, index, row, reader.fieldOffset()));
    };
    // A text the record syntax takes but beyond what a test may hold; the limit goes with it.
    auto tooLong = [&](Field field, int index, int row) -> LoadResult & {
        LoadFinding why = finding(Kind::ReadFailed, field, index, row, reader.fieldOffset());
        why.used = double(MaxTextLength);
        return refuse(result, RecordStatus::FieldTooLong, row, std::move(why));
    };
    // Texts come quoted from the editor; an unquoted number where one is due usually means a
    // field went missing before it, and everything after it moved up by one.
    auto numberAsText = [&](QStringView read, Field field, int index, int row) {
        double number = 0;
        if (!reader.fieldQuoted() && !read.isEmpty() && NumberForm::toDouble(read, &number)) {
            result.findings.append(
                finding(Kind::NumberAsText, field, index, row, reader.fieldOffset()));
        }
    };

    RecordStatus status = reader.readText(next.TestTitle);
    if (status != RecordStatus::Ok)
        return failed(status, Field::Title, 0, 0);
    numberAsText(next.TestTitle, Field::Title, 0, 0);
    if (!textFits(next.TestTitle))
        return tooLong(Field::Title, 0, 0);
    for (int k = 1; k <= HeaderCount; ++k) {
        status = reader.readValue(header[size_t(k)]);
        if (status != RecordStatus::Ok)
            return failed(status, Field::Header, k, 0);
        at.header[size_t(k)] = reader.fieldOffset();
    }

    // Header values 1 and 3 are held unused; every other one is used as a number.
    for (int k = 2; k <= HeaderCount; ++k) {
        if (k != 3 && header[size_t(k)].isText()) {
            return refuse(result, RecordStatus::NotANumber, 0,
                finding(Kind::ReadFailed, Field::Header, k, 0, at.header[size_t(k)]));
        }
    }

    // Rows 1 to QuestionCount, the count rounded like every whole number taken from the header,
    // so that the run asks from exactly the rows read here. A row above the table's last fails.
    // A count beyond the table (even one beyond double range) fails at row 51; below 1, no rows.
    const int questionCount
        = int(wholeIn(header[RunState::QuestionCount].toDouble(), 0, MaxRows + 1));
    auto tooMany = [&](int r) -> LoadResult & {
        LoadFinding why = finding(Kind::TooManyQuestions, Field::Header, RunState::QuestionCount, r,
            at.header[RunState::QuestionCount]);
        why.found = header[RunState::QuestionCount].toDouble();
        why.used = MaxRows;
        return refuse(result, RecordStatus::OutOfRange, r, std::move(why));
    };
    // Nearly all of a test file is its texts, one character for each byte.
    next.QuestionTexts.reserve(qBound<qint64>(0, reader.sizeHint(), ReservedTextLength));
    for (int r = 1; r <= questionCount; ++r) {
        if (r > MaxRows)
            return tooMany(r);
        for (int c = 0; c < TextColumns; ++c) {
            QStringView cell;
            status = next.QuestionTexts.read(reader, r, c, cell);
            if (status != RecordStatus::Ok)
                return failed(status, Field::Text, c, r);
            numberAsText(cell, Field::Text, c, r);
            at.texts[size_t(r)][size_t(c)] = reader.fieldOffset();
            if (c != PictureColumn && !textFits(cell))
                return tooLong(Field::Text, c, r);
        }
    }
    for (int r = 1; r <= questionCount; ++r) {
        if (r > MaxRows)
            return tooMany(r);
        for (int c = 1; c < ParamColumns; ++c) {
            status = reader.readFloat(next.QuestionParams[size_t(r)][size_t(c)]);
            if (status != RecordStatus::Ok)
                return failed(status, Field::Param, c, r);
            at.params[size_t(r)][size_t(c)] = reader.fieldOffset();
        }
    }

    if (!bringIntoRange(header, next, questionCount, at, result))
        return result;
    // Such a picture is never looked for (PictureFile): the test is taken, the picture is not.
    for (int r = 1; r <= questionCount; ++r) {
        const QString picture = next.text(r, PictureColumn);
        if (next.isPictureQuestion(r) && !PictureFile::staysInFolder(picture)) {
            LoadFinding outside = finding(Kind::PictureOutsideFolder, Field::Text, PictureColumn, r,
                at.texts[size_t(r)][PictureColumn]);
            outside.text = picture;
            result.findings.append(std::move(outside));
        }
    }

    TestTitle = std::move(next.TestTitle);
    QuestionTexts = std::move(next.QuestionTexts);
    QuestionParams = next.QuestionParams;
    m_offsets = std::move(offsets);
    for (int k = 1; k <= HeaderCount; ++k)
        run.TestSettings[size_t(k)] = header[size_t(k)];
    result.ok = true;
    return result;
}

bool TestFile::isTypablePasswordCode(double code)
{
    if (!std::isfinite(code) || code != std::trunc(code) || code < 32 || code > 255)
        return false;
    // 127 is the delete control; 152 is the one byte the code page leaves without a character;
    // 160 (no-break space) and 173 (soft hyphen) have no key of their own and a password box
    // takes neither from a keyboard.
    return code != 127 && code != 152 && code != 160 && code != 173;
}

const TestFile::FieldOffsets &TestFile::fieldOffsets() const
{
    static const FieldOffsets none;
    return m_offsets ? *m_offsets : none;
}

float TestFile::param(int row, Param p) const
{
    if (row < 0 || row > MaxRows)
        return 0.0f;
    return QuestionParams[size_t(row)][size_t(p)];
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
