#include "runner/TestFileWriter.h"

#include "core/Cp1251.h"
#include "core/RunState.h"
#include "runner/TestFile.h"

#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

using Result = TestFileWriter::Result;
using Problem = TestFileWriter::Problem;

// A number in its shortest form that reads back as the same value. Beyond the double range the
// reader gives an infinite value, so infinity is written as a number beyond it.
template<class Number> QByteArray numberField(Number value)
{
    // to_chars would give the letters inf here; 1e999 lies far above the largest double, about
    // 1.8e308, and keeps to number form.
    if (std::isinf(value))
        return value > 0 ? QByteArrayLiteral("1e999") : QByteArrayLiteral("-1e999");
    char digits[64];
    // The template keeps the value's own type: the float 0.1f gives 0.1, where the same value
    // widened to double would give 0.10000000149011612. The buffer is longer than the shortest
    // form of a double can be, so r.ec is not looked at.
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    return QByteArray(digits, qsizetype(r.ptr - digits));
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// A text with a double quote can only be written unquoted, and an unquoted field reads back as
// written only when it holds no delimiter, does not begin with a quote and has no blanks at its
// ends (the reader drops them).
bool writableUnquoted(QStringView text)
{
    // The empty test stands first because front() and back() need at least one character.
    if (text.isEmpty() || text.startsWith(QLatin1Char('"')) || isBlank(text.front())
        || isBlank(text.back()))
        return false;
    for (QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    }
    return true;
}

class LineWriter
{
public:
    // False (and the problem set in result) when the text cannot be written.
    bool text(QStringView value, int row, int column, Result &result)
    {
        bool lossy = false;
        const QByteArray encoded = Cp1251::encode(value, &lossy);
        if (lossy) {
            result.problem = Problem::TextNotInCodePage;
            // The encoder tells only that something was lost, so the text is searched again for
            // the first character without a code.
            for (QChar c : value) {
                if (Cp1251::codeOf(c) < 0) {
                    result.character = c;
                    break;
                }
            }
        } else if (value.contains(QLatin1Char('"'))) {
            // 5" pipe can go out bare, while 5", 6" is refused: its comma would end the field
            // early.
            if (writableUnquoted(value)) {
                field(encoded);
                return true;
            }
            result.problem = Problem::QuoteInText;
        } else {
            field('"' + encoded + '"');
            return true;
        }
        // Both refusals end here; the branches that wrote the text have returned and leave result
        // untouched.
        result.row = row;
        result.column = column;
        return false;
    }
    void field(const QByteArray &bytes)
    {
        // A flag marks the start of a line, since an empty header value adds no bytes and yet
        // needs a comma after it: an empty value and then 5 give ,5.
        if (!m_lineEmpty)
            m_bytes += ',';
        m_bytes += bytes;
        m_lineEmpty = false;
    }
    void endLine()
    {
        m_bytes += "\r\n";
        m_lineEmpty = true;
    }
    QByteArray &bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
    bool m_lineEmpty = true;
};

bool sameValue(const GeneralValue &a, const GeneralValue &b)
{
    if (a.kind() != b.kind())
        return false;
    if (a.isText())
        return a.textValue() == b.textValue();
    // A NaN is unequal even to itself, so a header holding one ends as NotAsGiven.
    return a.toDouble() == b.toDouble();
}

int rowsOf(const RunState &header)
{
    // The clamp keeps the row loops inside the tables. The header field itself is written
    // unclamped and must still read back equal.
    return qBound(0, header[RunState::QuestionCount].toIndex(), int(TestFile::MaxRows));
}

// Whether the loaded copy holds what was given, field for field.
bool readsBackEqual(
    const TestFile &given, const RunState &header, const TestFile &read, const RunState &readHeader)
{
    // TestPath, TestDir and QuestionOrder are left out of the comparison because they are not part
    // of the file's content.
    if (read.TestTitle != given.TestTitle)
        return false;
    for (int k = 1; k <= TestFile::HeaderCount; ++k) {
        if (!sameValue(header.TestSettings[size_t(k)], readHeader.TestSettings[size_t(k)]))
            return false;
    }
    // Rows above the count are not written, so whatever the given tables hold there does not
    // matter.
    for (int r = 1; r <= rowsOf(header); ++r) {
        if (!read.QuestionTexts.rowEquals(r, given.QuestionTexts))
            return false;
        for (int c = 1; c < TestFile::ParamColumns; ++c) {
            if (read.QuestionParams[size_t(r)][size_t(c)]
                != given.QuestionParams[size_t(r)][size_t(c)])
                return false;
        }
    }
    return true;
}

} // namespace

Result TestFileWriter::bytes(const TestFile &test, const RunState &header, QByteArray &out)
{
    out.clear();
    Result result;
    LineWriter w;
    if (!w.text(test.TestTitle, 0, -1, result))
        return result;
    w.endLine();
    for (int k = 1; k <= TestFile::HeaderCount; ++k) {
        const GeneralValue &v = header.TestSettings[size_t(k)];
        if (v.isText()) {
            if (!w.text(v.textValue(), 0, k, result))
                return result;
        } else {
            w.field(v.isEmpty() ? QByteArray() : numberField(v.toDouble()));
        }
    }
    w.endLine();
    const int rows = rowsOf(header);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < TestFile::TextColumns; ++c) {
            if (!w.text(test.QuestionTexts(r, c), r, c, result))
                return result;
        }
        w.endLine();
    }
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c < TestFile::ParamColumns; ++c)
            w.field(numberField(test.QuestionParams[size_t(r)][size_t(c)]));
        w.endLine();
    }

    TestFile read;
    RunState readHeader;
    const TestFile::LoadResult loaded = read.loadBytes(w.bytes(), readHeader);
    // A text longer than the test window shows loads whole, but would be shown cut.
    const bool shownCut = std::any_of(loaded.findings.cbegin(), loaded.findings.cend(),
        [](const LoadFinding &f) { return f.kind == LoadFinding::Kind::TextBeyondDisplay; });
    if (!loaded || shownCut || !readsBackEqual(test, header, read, readHeader)) {
        result.problem = Problem::NotAsGiven;
        result.findings = loaded.findings;
        return result;
    }
    out = std::move(w.bytes());
    return result;
}

Result TestFileWriter::write(const QString &path, const TestFile &test, const RunState &header)
{
    QByteArray content;
    Result result = bytes(test, header, content);
    if (!result)
        return result;
    QSaveFile file(path);
    // Unbuffered, so that a write cut short (a full disk) is seen here: a buffered QSaveFile
    // commits the cut file as if it were whole.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || file.write(content) != content.size() || !file.commit()) {
        result.problem = Problem::CannotWrite;
        result.message = file.errorString();
    }
    return result;
}
