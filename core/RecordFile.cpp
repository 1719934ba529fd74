#include "core/RecordFile.h"

#include "core/Cp1251.h"
#include "core/NumberForm.h"
#include "core/PathLimit.h"
#include "core/Rounding.h"

#include <QFileInfo>

#include <cstring>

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
    // Only regular files: opening a named pipe would block until a writer came, and a device
    // such as /dev/zero never ends. A path named in a list or test file may point anywhere.
    // A path longer than the system opens is not even looked up: on Windows the look-up of one
    // of a million characters takes minutes.
    if (path.isEmpty() || path.size() > Paths::MaxLength || !QFileInfo(path).isFile())
        return RecordStatus::CannotOpen;
    auto file = std::make_unique<QFile>(path);
    // Read in large pieces of our own: Qt's buffer would only add a copy.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return RecordStatus::CannotOpen;
    return open(std::move(file));
}

RecordStatus RecordReader::open(std::unique_ptr<QFile> opened)
{
    close();
    if (!opened || !opened->isReadable())
        return RecordStatus::CannotOpen;
    m_file = std::move(opened);
    // Asked once, not before every chunk: each time asks the system again.
    m_size = m_file->isSequential() ? -1 : m_file->size();
    m_eof = false;
    return RecordStatus::Ok;
}

void RecordReader::openBytes(const QByteArray &bytes)
{
    close();
    m_raw = bytes;
    m_eof = true; // nothing further to fill from
}

void RecordReader::startHash()
{
    m_hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    // Started before the first read: a file has given nothing yet, bytes in memory are all there.
    m_hash->addData(m_raw);
}

QByteArray RecordReader::finishHash(qint64 maxBytes)
{
    const std::unique_ptr<QCryptographicHash> hash = std::move(m_hash);
    if (!hash)
        return QByteArray();
    if (m_file) {
        if (m_size < 0 || m_size > maxBytes)
            return QByteArray();
        QByteArray chunk(qsizetype(ChunkSize), Qt::Uninitialized);
        for (qint64 left = m_size - m_file->pos(); left > 0;) {
            const qint64 got = m_file->read(chunk.data(), qMin(left, ChunkSize));
            if (got < 0)
                return QByteArray();
            if (got == 0)
                break; // the file became shorter: what it held is hashed
            hash->addData(QByteArrayView(chunk.constData(), qsizetype(got)));
            left -= got;
        }
        m_eof = true;
    } else if (m_raw.size() > maxBytes) {
        return QByteArray();
    }
    return hash->result();
}

void RecordReader::close()
{
    m_file.reset();
    m_hash.reset();
    m_raw.clear();
    m_pos = 0;
    m_dropped = 0;
    m_lastFieldAt = 0;
    m_lastQuoted = false;
    m_fieldStart = m_fieldEnd = -1;
    m_eof = true;
    m_readError = false;
}

bool RecordReader::canOpen(const QString &path)
{
    RecordReader reader;
    return reader.open(path) == RecordStatus::Ok;
}

// Reads the next chunk of the file. What was consumed is dropped, except the field being read,
// so that a field may run across chunks and still be one stretch of the buffer.
bool RecordReader::fill()
{
    if (m_pos < m_raw.size())
        return true;
    while (!m_eof) {
        // No bigger than what is left of a plain file (its size when it was opened): most files
        // are read in one exact piece, and the end is known without a further read.
        qint64 want = ChunkSize;
        if (m_size >= 0) {
            const qint64 left = m_size - m_file->pos();
            if (left <= 0) {
                m_eof = true;
                break;
            }
            want = qMin(left, ChunkSize);
        }
        // Read after what the buffer holds, so that a failed read leaves it as it was.
        const qsizetype old = m_raw.size();
        m_raw.resize(old + want);
        const qint64 got = m_file->read(m_raw.data() + old, want);
        if (got <= 0) {
            m_raw.truncate(old);
            m_readError = got < 0 || m_file->error() != QFileDevice::NoError;
            m_eof = true;
            break;
        }
        if (m_hash)
            m_hash->addData(QByteArrayView(m_raw.constData() + old, qsizetype(got)));
        // m_pos was at the end of the old buffer. Of the field being read only its characters
        // are kept, not what was passed over after them (trailing blanks, text after a closing
        // quote), so that the buffer never grows beyond one field and one chunk.
        const qsizetype keepFrom = m_fieldStart >= 0 ? m_fieldStart : m_pos;
        const qsizetype keepTo = m_fieldEnd >= 0 ? m_fieldEnd : m_pos;
        const qsizetype kept = keepTo - keepFrom;
        // The chunk follows the kept characters in the buffer; in the data it follows all the
        // old buffer, so the offsets of what is read from now on start after a gap.
        m_dropped += old - kept;
        char *data = m_raw.data();
        std::memmove(data, data + keepFrom, size_t(kept));
        std::memmove(data + kept, data + old, size_t(got));
        m_raw.truncate(kept + qsizetype(got));
        m_pos = keepTo - keepFrom;
        if (m_fieldStart >= 0)
            m_fieldStart = 0;
        if (m_fieldEnd >= 0)
            m_fieldEnd = keepTo - keepFrom;
        return true;
    }
    return false;
}

int RecordReader::peekAfterFill()
{
    return fill() ? static_cast<unsigned char>(m_raw.at(m_pos)) : -1;
}

QByteArrayView RecordReader::fieldBytes() const
{
    if (m_fieldStart < 0)
        return {};
    return QByteArrayView(m_raw.constData() + m_fieldStart, m_fieldEnd - m_fieldStart);
}

QString RecordReader::fieldChars() const
{
    return Cp1251::decode(fieldBytes());
}

// Moves to the first character for which stop() holds; EndOfData when the data ends first.
template<class Stop> RecordStatus RecordReader::scanTo(Stop stop)
{
    while (true) {
        const char *data = m_raw.constData();
        const qsizetype size = m_raw.size();
        qsizetype end = m_pos;
        while (end < size && !stop(static_cast<unsigned char>(data[end])))
            ++end;
        m_pos = end;
        if (m_pos - m_fieldStart > MaxFieldLength)
            return RecordStatus::FieldTooLong;
        if (end < size)
            return RecordStatus::Ok;
        if (!fill())
            return m_readError ? RecordStatus::ReadError : RecordStatus::EndOfData;
    }
}

// scanTo for the closing quote, with the C library's vectorised byte search: texts make up
// most of a file.
RecordStatus RecordReader::scanToQuote()
{
    while (true) {
        // Only byte 34 decodes to a quote.
        const char *raw = m_raw.constData();
        const void *hit = std::memchr(raw + m_pos, '"', size_t(m_raw.size() - m_pos));
        const qsizetype at = hit ? static_cast<const char *>(hit) - raw : -1;
        m_pos = at < 0 ? m_raw.size() : at;
        if (m_pos - m_fieldStart > MaxFieldLength)
            return RecordStatus::FieldTooLong;
        if (at >= 0)
            return RecordStatus::Ok;
        if (!fill())
            return m_readError ? RecordStatus::ReadError : RecordStatus::EndOfData;
    }
}

RecordStatus RecordReader::readField(Want want, Field &field)
{
    field = Field {};
    m_fieldStart = m_fieldEnd = -1;
    skipBlanks();
    const int first = peek();
    m_lastFieldAt = m_dropped + m_pos;
    m_lastQuoted = first == '"';
    if (first < 0)
        return m_readError ? RecordStatus::ReadError : RecordStatus::EndOfData;
    if (first == ',' || isLineEnd(first)) {
        field.empty = true;
        consumeDelimiter();
        return RecordStatus::Ok;
    }

    if (first == '"') {
        field.quoted = true;
        m_fieldStart = ++m_pos;
        const RecordStatus status = scanToQuote();
        if (status == RecordStatus::EndOfData)
            return RecordStatus::UnclosedQuote;
        if (status != RecordStatus::Ok)
            return status;
        m_fieldEnd = m_pos++; // and the closing quote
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

    // An unquoted field; the end of the data ends it too.
    m_fieldStart = m_pos;
    RecordStatus status = RecordStatus::Ok;
    if (want == Want::Number)
        status = scanTo([](int c) { return c == ',' || isLineEnd(c) || isBlank(c); });
    else
        status = scanTo([](int c) { return c == ',' || isLineEnd(c); });
    if (status != RecordStatus::Ok && status != RecordStatus::EndOfData)
        return status;
    m_fieldEnd = m_pos;
    if (want == Want::Number) {
        skipBlanks();
    } else {
        while (m_fieldEnd > m_fieldStart && isBlank(m_raw.at(m_fieldEnd - 1)))
            --m_fieldEnd;
    }
    consumeDelimiter();
    return RecordStatus::Ok;
}

RecordStatus RecordReader::readText(QString &out)
{
    QByteArrayView bytes;
    const RecordStatus status = readTextBytes(bytes);
    if (status == RecordStatus::Ok)
        out = Cp1251::decode(bytes);
    return status;
}

RecordStatus RecordReader::readTextBytesAnyForm(QByteArrayView &bytes)
{
    Field field;
    const RecordStatus status = readField(Want::Text, field);
    bytes = status == RecordStatus::Ok ? fieldBytes() : QByteArrayView();
    return status;
}

RecordStatus RecordReader::readInt16(int16_t &out)
{
    Field field;
    const RecordStatus status = readField(Want::Number, field);
    if (status != RecordStatus::Ok)
        return status;
    double value = 0.0;
    if (!field.empty && (field.quoted || !NumberForm::toDouble(fieldChars(), &value)))
        return RecordStatus::NotANumber;
    if (!fitsInt16(value))
        return RecordStatus::OutOfRange;
    out = static_cast<int16_t>(roundHalfEven(value));
    return RecordStatus::Ok;
}

RecordStatus RecordReader::readFloatAnyForm(float &out)
{
    Field field;
    const RecordStatus status = readField(Want::Number, field);
    if (status != RecordStatus::Ok)
        return status;
    if (field.empty) {
        out = 0.0f;
        return RecordStatus::Ok;
    }
    if (field.quoted)
        return RecordStatus::NotANumber;
    switch (NumberForm::toFloat(fieldChars(), &out)) {
    case NumberForm::FloatResult::Ok:
        return RecordStatus::Ok;
    case NumberForm::FloatResult::NotANumber:
        return RecordStatus::NotANumber;
    case NumberForm::FloatResult::OutOfRange:
        break;
    }
    return RecordStatus::OutOfRange;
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
    else if (!field.quoted && NumberForm::toDouble(fieldChars(), &value))
        out = GeneralValue::number(value);
    else
        out = GeneralValue::text(fieldChars());
    return RecordStatus::Ok;
}

RecordStatus RecordWriter::open(const QString &path)
{
    m_lossy = false;
    m_bytes.clear();
    m_file = std::make_unique<QSaveFile>(path);
    // Unbuffered, so that close() sees a short write: a buffered QSaveFile commits a file cut
    // short by a full disk or a size limit as if it were whole.
    if (path.isEmpty() || !m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_file.reset();
        return RecordStatus::CannotOpen;
    }
    return RecordStatus::Ok;
}

void RecordWriter::writeInt16(int16_t value)
{
    if (m_file)
        m_bytes += QByteArray::number(value) + "\r\n";
}

void RecordWriter::writeText(const QString &text)
{
    if (!m_file)
        return;
    bool lossy = false;
    m_bytes += '"' + Cp1251::encode(text, &lossy) + "\"\r\n";
    m_lossy = m_lossy || lossy;
}

RecordStatus RecordWriter::close()
{
    if (!m_file)
        return RecordStatus::WriteFailed;
    // Everything is written at once here, and every byte must arrive before the commit.
    const char *data = m_bytes.constData();
    qint64 rest = m_bytes.size();
    while (rest > 0) {
        const qint64 written = m_file->write(data, rest);
        if (written <= 0)
            break;
        data += written;
        rest -= written;
    }
    m_bytes.clear();
    if (rest > 0) {
        m_file->cancelWriting();
        return RecordStatus::WriteFailed;
    }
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
    m_bytes.clear();
}

QString RecordWriter::errorString() const
{
    return m_file ? m_file->errorString() : QString();
}
