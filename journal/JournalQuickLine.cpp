// The journal's lines as this program writes them, read at the speed of a year of a district:
// the bytes split once at ';', the times and numbers read by hand, the texts taken from a pool.
// Whatever is not so written (an unusual time, a stray blank, a bad field, a newer version's
// extra columns) is left to the whole parser, which gives the same record or the same reason.
#include "journal/JournalCsv.h"

#include <QStringDecoder>

#include <array>
#include <limits>

namespace JournalCsv {

namespace {

constexpr char Bom[] = "\xEF\xBB\xBF";

// A field's bytes; a quoted one unquoted into its own buffer.
struct Fields
{
    std::array<QByteArrayView, FieldCount> at {};
    std::array<QByteArray, FieldCount> unquoted;
    int count = 0;
};

// Splits at ';'; false for more fields than a record has, a quote left open or anything after
// a closing quote.
bool split(QByteArrayView line, Fields &out)
{
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        if (out.count == FieldCount)
            return false;
        const int k = out.count++;
        if (i < n && line[i] == '"') {
            QByteArray &field = out.unquoted[size_t(k)];
            ++i;
            while (true) {
                const qsizetype quote = line.indexOf('"', i);
                if (quote < 0)
                    return false;
                field.append(line.sliced(i, quote - i));
                i = quote + 1;
                if (i < n && line[i] == '"') {
                    field.append('"');
                    ++i;
                    continue;
                }
                break;
            }
            if (i < n && line[i] != ';')
                return false;
            out.at[size_t(k)] = field;
        } else {
            const qsizetype end = line.indexOf(';', i);
            const qsizetype stop = end < 0 ? n : end;
            out.at[size_t(k)] = line.sliced(i, stop - i);
            i = stop;
        }
        if (i >= n)
            return true;
        ++i; // the ';'
    }
}

// Decimal digits only, as many as an int holds.
bool number(QByteArrayView text, qint64 high, int &out)
{
    if (text.isEmpty() || text.size() > 10)
        return false;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > high)
        return false;
    out = int(value);
    return true;
}

bool number(QByteArrayView text, int low, int high, int &out)
{
    return number(text, high, out) && out >= low;
}

int digits(QByteArrayView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The blank-separated items of a field, none empty.
template<class F> bool eachItem(QByteArrayView text, F take)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype blank = text.indexOf(' ', i);
        const qsizetype stop = blank < 0 ? text.size() : blank;
        if (stop > i && !take(text.sliced(i, stop - i)))
            return false;
        i = stop + 1;
    }
    return true;
}

bool answers(QByteArrayView text, QList<JournalAnswer> &out)
{
    out.clear();
    // One list of the right size, not grown five times for ten answers.
    out.reserve(qMin<qsizetype>(50, text.count(' ') + 1));
    return eachItem(text, [&out](QByteArrayView item) {
        const qsizetype first = item.indexOf(':');
        const qsizetype second = first < 0 ? -1 : item.indexOf(':', first + 1);
        JournalAnswer a;
        if (second < 0 || out.size() >= 50 || !number(item.first(first), 1, 50, a.question)
            || !number(item.sliced(first + 1, second - first - 1), 0, 5, a.answer)
            || !number(item.sliced(second + 1), std::numeric_limits<int>::max(), a.seconds))
            return false;
        out.append(a);
        return true;
    });
}

bool ending(QByteArrayView text, RunEnding &out)
{
    static const std::array<std::pair<QByteArray, RunEnding>, 5> endings = { {
        { endingText(RunEnding::Finished).toUtf8(), RunEnding::Finished },
        { endingText(RunEnding::Stopped).toUtf8(), RunEnding::Stopped },
        { endingText(RunEnding::Closed).toUtf8(), RunEnding::Closed },
        { endingText(RunEnding::Left).toUtf8(), RunEnding::Left },
        { endingText(RunEnding::Interrupted).toUtf8(), RunEnding::Interrupted },
    } };
    for (const auto &e : endings) {
        if (text == e.first) {
            out = e.second;
            return true;
        }
    }
    return false;
}

bool quickRecord(const Fields &f, JournalRecord &r, TextPool &pool)
{
    static const QByteArray yes = QStringLiteral("да").toUtf8();
    static const QByteArray no = QStringLiteral("нет").toUtf8();
    // Only the form written is read here: a time QDateTime reads otherwise goes the whole way.
    const auto time = [](QByteArrayView text, QDateTime &out) {
        return (text.size() == 20 || text.size() == 25) && parseTime(text, out);
    };
    if (!time(f.at[0], r.started) || !time(f.at[1], r.ended))
        return false;
    if (!pool.text(f.at[2], r.computer) || !pool.text(f.at[3], r.login)
        || !pool.text(f.at[4], r.student) || !pool.className(f.at[5], r.className)
        || !pool.text(f.at[6], r.testTitle) || !pool.text(f.at[7], r.testFile)
        || !pool.text(f.at[8], r.sha256))
        return false;
    if (!number(f.at[9], 0, 50, r.asked) || !number(f.at[10], 0, r.asked, r.right)
        || !number(f.at[11], 2, 5, r.grade))
        return false;
    if (!f.at[12].isEmpty())
        r.wrongQuestions.reserve(qMin<qsizetype>(50, f.at[12].count(' ') + 1));
    const bool wrongOk = eachItem(f.at[12], [&r](QByteArrayView item) {
        int q = 0;
        if (!number(item, 1, 50, q))
            return false;
        r.wrongQuestions.append(q);
        return true;
    });
    if (!wrongOk || !ending(f.at[13], r.ending))
        return false;
    if (f.at[14] != yes && f.at[14] != no)
        return false;
    r.passwordLocked = f.at[14] == yes;
    r.answersKnown = f.count >= AnswersFieldCount;
    if (r.answersKnown && !answers(f.at[15], r.answers))
        return false;
    r.leavesKnown = f.count >= FieldCount;
    const int most = std::numeric_limits<int>::max();
    return !r.leavesKnown
        || (number(f.at[16], most, r.leaves) && number(f.at[17], most, r.secondsAway)
            && number(f.at[18], most, r.resumes));
}

} // namespace

bool TextPool::text(QByteArrayView utf8, QString &out)
{
    return lookUp(m_texts, utf8, false, out);
}

bool TextPool::className(QByteArrayView utf8, QString &out)
{
    return lookUp(m_classes, utf8, true, out);
}

bool TextPool::lookUp(
    QHash<QByteArray, QString> &in, QByteArrayView utf8, bool asClass, QString &out)
{
    if (utf8.isEmpty()) {
        out = QString();
        return true;
    }
    const QByteArray key = QByteArray::fromRawData(utf8.data(), utf8.size());
    const auto found = in.constFind(key);
    if (found != in.cend()) {
        out = *found;
        return true;
    }
    // Stateless: a sequence cut at the field's end is an error here, as it is in the line. A
    // byte-order mark inside a line is a character of the field, as the whole line reads it.
    QStringDecoder decoder(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(utf8);
    if (decoder.hasError() || text.contains(QChar::ReplacementCharacter))
        return false;
    out = asClass ? normalClassName(text) : text;
    if (in.size() < MaxTexts)
        in.insert(utf8.toByteArray(), out);
    return true;
}

bool parseTime(QByteArrayView text, QDateTime &out)
{
    // yyyy-MM-ddTHH:mm:ss, then Z or ±HH:mm.
    const auto at = [&text](qsizetype i, char c) { return text[i] == c; };
    const bool shape = (text.size() == 20 || text.size() == 25) && at(4, '-') && at(7, '-')
        && at(10, 'T') && at(13, ':') && at(16, ':');
    const int y = shape ? digits(text, 0, 4) : -1;
    const int mo = shape ? digits(text, 5, 2) : -1;
    const int d = shape ? digits(text, 8, 2) : -1;
    const int h = shape ? digits(text, 11, 2) : -1;
    const int mi = shape ? digits(text, 14, 2) : -1;
    const int s = shape ? digits(text, 17, 2) : -1;
    int offset = 0;
    bool zone = false;
    if (shape && text.size() == 20) {
        zone = at(19, 'Z');
    } else if (shape) {
        const int oh = digits(text, 20, 2);
        const int om = digits(text, 23, 2);
        zone = (at(19, '+') || at(19, '-')) && at(22, ':') && oh >= 0 && oh <= 14 && om >= 0
            && om < 60;
        offset = (at(19, '-') ? -1 : 1) * (oh * 3600 + om * 60);
        // "+00:00" and offsets past 14 hours as the toolkit takes them.
        zone = zone && offset != 0 && qAbs(offset) <= 14 * 3600;
    }
    if (!zone || y < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59
        || !QDate::isValid(y, mo, d)) {
        out = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
        return out.isValid();
    }
    // 2440588 is the Julian day of 1970-01-01.
    const qint64 days = QDate(y, mo, d).toJulianDay() - 2440588;
    const qint64 msecs = ((days * 86400) + h * 3600 + mi * 60 + s - offset) * 1000;
    out = offset == 0 ? QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)
                      : QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, offset);
    return true;
}

Parsed parseLine(QByteArrayView bytes, JournalRecord &out, TextPool &pool)
{
    if (bytes.size() <= MaxLineBytes) {
        const QByteArrayView line = bytes.startsWith(Bom) ? bytes.sliced(3) : bytes;
        Fields fields;
        JournalRecord r;
        const auto ours = [](int count) {
            return count == FieldCount || count == AnswersFieldCount || count == OldFieldCount;
        };
        if (split(line, fields) && ours(fields.count) && quickRecord(fields, r, pool)) {
            out = std::move(r);
            Parsed parsed;
            parsed.status = LineStatus::Record;
            return parsed;
        }
    }
    return parseLine(bytes, out);
}

} // namespace JournalCsv
