#include "core/RecordFile.h"

#include "core/Cp1251.h"
#include "core/Rounding.h"

#include <charconv>
#include <cmath>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

inline bool isBlank(int c)
{
    return c == ' ' || c == '\t';
}

inline bool isLineEnd(int c)
{
    return c == '\r' || c == '\n';
}

} // namespace

const char *recordStatusName(RecordStatus status)
{
    switch (status) {
    case RecordStatus::Ok:
        return "Ok";
    case RecordStatus::CannotOpen:
        return "CannotOpen";
    case RecordStatus::EndOfData:
        return "EndOfData";
    case RecordStatus::OutOfRange:
        return "OutOfRange";
    case RecordStatus::NotANumber:
        return "NotANumber";
    case RecordStatus::UnclosedQuote:
        return "UnclosedQuote";
    case RecordStatus::FieldTooLong:
        return "FieldTooLong";
    case RecordStatus::ReadError:
        return "ReadError";
    case RecordStatus::WriteFailed:
        return "WriteFailed";
    }
    return "?";
}

RecordReader::RecordReader() = default;
RecordReader::~RecordReader() = default;

RecordStatus RecordReader::open(const QString &path)
{
    close();
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || !file->open(QIODevice::ReadOnly))
        return RecordStatus::CannotOpen;
    m_file = std::move(file);
    m_eof = false;
    return RecordStatus::Ok;
}

void RecordReader::openBytes(const QByteArray &bytes)
{
    close();
    m_buffer = Cp1251::decode(bytes);
    m_pos = 0;
    m_eof = true; // nothing further to fill from
}

void RecordReader::close()
{
    m_file.reset();
    m_buffer.clear();
    m_pos = 0;
    m_eof = true;
    m_readError = false;
}

bool RecordReader::canOpen(const QString &path)
{
    RecordReader reader;
    return reader.open(path) == RecordStatus::Ok;
}

bool RecordReader::fill()
{
    if (m_pos < m_buffer.size())
        return true;
    m_buffer.clear();
    m_pos = 0;
    while (!m_eof && m_buffer.isEmpty()) {
        const QByteArray chunk = m_file->read(ChunkSize);
        if (chunk.isEmpty()) {
            m_readError = m_file->error() != QFileDevice::NoError;
            m_eof = true;
            break;
        }
        // One byte is one character in this code page, so chunks decode independently.
        m_buffer = Cp1251::decode(chunk);
    }
    return !m_buffer.isEmpty();
}

int RecordReader::peek()
{
    return fill() ? m_buffer.at(m_pos).unicode() : -1;
}

void RecordReader::skipBlanks()
{
    while (isBlank(peek()))
        ++m_pos;
}

bool RecordReader::atLineEnd()
{
    return isLineEnd(peek());
}

void RecordReader::consumeLineEnd()
{
    const int c = peek();
    if (c == '\n') {
        ++m_pos;
    } else if (c == '\r') {
        ++m_pos;
        if (peek() == '\n')
            ++m_pos;
    }
}

void RecordReader::consumeDelimiter()
{
    const int c = peek();
    if (c == ',')
        ++m_pos;
    else if (isLineEnd(c))
        consumeLineEnd();
}

RecordStatus RecordReader::readField(Want want, Field &field)
{
    field = Field {};
    skipBlanks();
    const int first = peek();
    if (first < 0)
        return m_readError ? RecordStatus::ReadError : RecordStatus::EndOfData;
    if (first == ',' || isLineEnd(first)) {
        field.empty = true;
        consumeDelimiter();
        return RecordStatus::Ok;
    }

    // Appends characters up to (not including) the first one for which stop() holds; returns
    // whether such a character was found before the end of the data.
    auto collect = [this, &field](auto stop, RecordStatus &status) {
        while (fill()) {
            const QChar *data = m_buffer.constData();
            const qsizetype size = m_buffer.size();
            qsizetype end = m_pos;
            while (end < size && !stop(data[end].unicode()))
                ++end;
            if (field.chars.size() + (end - m_pos) > MaxFieldLength) {
                status = RecordStatus::FieldTooLong;
                return false;
            }
            field.chars.append(QStringView(data + m_pos, end - m_pos));
            m_pos = end;
            if (end < size)
                return true;
        }
        return false;
    };

    RecordStatus status = RecordStatus::Ok;
    if (first == '"') {
        field.quoted = true;
        ++m_pos;
        if (!collect([](int c) { return c == '"'; }, status))
            return status != RecordStatus::Ok ? status : RecordStatus::UnclosedQuote;
        ++m_pos; // the closing quote
        // Whatever follows the closing quote up to the delimiter is passed over.
        while (true) {
            const int c = peek();
            if (c < 0 || c == ',' || isLineEnd(c))
                break;
            ++m_pos;
        }
        consumeDelimiter();
        return RecordStatus::Ok;
    }

    if (want == Want::Number) {
        collect([](int c) { return c == ',' || isLineEnd(c) || isBlank(c); }, status);
        if (status != RecordStatus::Ok)
            return status;
        skipBlanks();
        consumeDelimiter();
        return RecordStatus::Ok;
    }

    collect([](int c) { return c == ',' || isLineEnd(c); }, status);
    if (status != RecordStatus::Ok)
        return status;
    consumeDelimiter();
    qsizetype end = field.chars.size();
    while (end > 0 && isBlank(field.chars.at(end - 1).unicode()))
        --end;
    field.chars.truncate(end);
    return RecordStatus::Ok;
}

RecordStatus RecordReader::numberFrom(const Field &field, double &value)
{
    if (field.empty) {
        value = 0.0;
        return RecordStatus::Ok;
    }
    if (field.quoted || !GeneralValue::parseNumber(field.chars, &value))
        return RecordStatus::NotANumber;
    return RecordStatus::Ok;
}

RecordStatus RecordReader::readText(QString &out)
{
    Field field;
    const RecordStatus status = readField(Want::Text, field);
    if (status == RecordStatus::Ok)
        out = field.chars;
    return status;
}

RecordStatus RecordReader::readInt16(int16_t &out)
{
    Field field;
    RecordStatus status = readField(Want::Number, field);
    double value = 0.0;
    if (status == RecordStatus::Ok)
        status = numberFrom(field, value);
    if (status != RecordStatus::Ok)
        return status;
    if (!fitsInt16(value))
        return RecordStatus::OutOfRange;
    out = static_cast<int16_t>(roundHalfEven(value));
    return RecordStatus::Ok;
}

RecordStatus RecordReader::readFloat(float &out)
{
    Field field;
    RecordStatus status = readField(Want::Number, field);
    double value = 0.0;
    if (status == RecordStatus::Ok)
        status = numberFrom(field, value);
    if (status != RecordStatus::Ok)
        return status;
    if (field.empty) {
        out = 0.0f;
        return RecordStatus::Ok;
    }
    // Straight from the digits to the nearest float: going through double first could round twice.
    const QByteArray ascii = field.chars.toLatin1();
    const char *first = ascii.constData();
    const char *last = first + ascii.size();
    const bool negative = *first == '-';
    if (*first == '+' || *first == '-')
        ++first;
    float f = 0.0f;
    const auto result = std::from_chars(first, last, f);
    if (result.ec == std::errc::result_out_of_range) {
        // The double already tells an overflow (beyond the float range: a failure) from an
        // underflow (a value too small for a float reads as 0).
        if (!std::isfinite(value) || std::fabs(value) > 1.0)
            return RecordStatus::OutOfRange;
        f = 0.0f;
    }
    out = negative ? -f : f;
    return RecordStatus::Ok;
}

RecordStatus RecordReader::readValue(GeneralValue &out)
{
    Field field;
    const RecordStatus status = readField(Want::Value, field);
    if (status != RecordStatus::Ok)
        return status;
    double value = 0.0;
    if (field.empty)
        out = GeneralValue();
    else if (!field.quoted && GeneralValue::parseNumber(field.chars, &value))
        out = GeneralValue::number(value);
    else
        out = GeneralValue::text(field.chars);
    return RecordStatus::Ok;
}

RecordStatus RecordWriter::open(const QString &path)
{
    m_lossy = false;
    m_file = std::make_unique<QSaveFile>(path);
    if (path.isEmpty() || !m_file->open(QIODevice::WriteOnly)) {
        m_file.reset();
        return RecordStatus::CannotOpen;
    }
    return RecordStatus::Ok;
}

void RecordWriter::writeInt16(int16_t value)
{
    if (m_file)
        m_file->write(QByteArray::number(value) + "\r\n");
}

void RecordWriter::writeText(const QString &text)
{
    if (!m_file)
        return;
    bool lossy = false;
    m_file->write('"' + Cp1251::encode(text, &lossy) + "\"\r\n");
    m_lossy = m_lossy || lossy;
}

RecordStatus RecordWriter::close()
{
    if (!m_file)
        return RecordStatus::WriteFailed;
    const bool ok = m_file->commit();
    if (ok)
        m_file.reset();
    return ok ? RecordStatus::Ok : RecordStatus::WriteFailed;
}

void RecordWriter::cancel()
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}

QString RecordWriter::errorString() const
{
    return m_file ? m_file->errorString() : QString();
}
