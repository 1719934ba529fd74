#pragma once

#include "core/GeneralValue.h"
#include "core/PlainNumber.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>

// Delimited record files: fields separated by commas or line ends (CR LF, lone CR, lone LF),
// texts in double quotes, blanks around fields skipped, bytes in code page 1251.
//
// Choices where the format leaves room:
// - A quoted text or a non-numeric field where a 16-bit integer or a float is requested is a
//   failure (NotANumber); hexadecimal forms, "D" exponents and "#...#" forms are not numbers.
// - A quoted text still open at the end of the data is a failure (UnclosedQuote).
// - Blanks are spaces and tabs; blanks at the end of an unquoted text field are dropped.
// - A single field longer than MaxFieldLength characters is a failure (FieldTooLong), so that
//   no file, however large, makes a read allocate without bound.
// - A general value beyond the double range is an infinite number (overflow) or 0 (underflow);
//   a float that underflows reads as 0, one that overflows fails (OutOfRange).
// - A file that cannot be read further is a failure (ReadError), not a shorter file.
// - On writing, a character with no code in the code page is written as '?'; lossy() tells.
// - Handles are objects that close when destroyed, so no failed command leaves a file open.

enum class RecordStatus {
    Ok,
    CannotOpen,
    EndOfData,
    OutOfRange,
    NotANumber,
    UnclosedQuote,
    FieldTooLong,
    ReadError,
    WriteFailed,
};

const char *recordStatusName(RecordStatus status);

class RecordReader
{
public:
    static constexpr qsizetype MaxFieldLength = 1 << 20;

    RecordReader();
    ~RecordReader();
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;

    [[nodiscard]] RecordStatus open(const QString &path);
    // Reads from a file the caller has opened for reading (one checked not to be a link).
    [[nodiscard]] RecordStatus open(std::unique_ptr<QFile> opened);
    // Reads from bytes held in memory (fuzzing, tests).
    void openBytes(const QByteArray &bytes);
    void close();

    [[nodiscard]] RecordStatus readText(QString &out);
    // The same text undecoded, its bytes valid until the next read.
    [[nodiscard]] RecordStatus readTextBytes(QByteArrayView &bytes)
    {
        // The usual text of a test file, inline: quoted, right at the read position, with its
        // closing quote and its delimiter in the buffer. Anything else goes the general way.
        const char *data = m_raw.constData();
        const char *open = data + m_pos;
        const char *next = nullptr;
        if (quotedTextAt(open, data + m_raw.size(), bytes, next)) {
            m_lastFieldAt = m_dropped + (open - data);
            m_lastQuoted = true;
            m_fieldStart = bytes.data() - data;
            m_fieldEnd = m_fieldStart + bytes.size();
            m_pos = next - data;
            return RecordStatus::Ok;
        }
        return readTextBytesAnyForm(bytes);
    }
    // The usual form of a text, decided from the bytes from open to end alone: a quoted text
    // right at open whose closing quote and delimiter both stand before end. Its bytes, and
    // where the next field begins; false for any other form (or one that may go on after end),
    // which only a reader of the whole data can take.
    static bool quotedTextAt(
        const char *open, const char *end, QByteArrayView &bytes, const char *&next)
    {
        if (open >= end || *open != '"')
            return false;
        const char *from = open + 1;
        const auto *close = static_cast<const char *>(std::memchr(from, '"', size_t(end - from)));
        const char *p = close ? close + 1 : nullptr;
        if (!p || close - from > MaxFieldLength || !skipDelimiterInBuffer(p, end))
            return false;
        bytes = QByteArrayView(from, close - from);
        next = p;
        return true;
    }
    [[nodiscard]] RecordStatus readInt16(int16_t &out);
    [[nodiscard]] RecordStatus readFloat(float &out)
    {
        return readPlainFloat(out) ? RecordStatus::Ok : readFloatAnyForm(out);
    }
    [[nodiscard]] RecordStatus readValue(GeneralValue &out);

    // The existence test of the open commands: open for reading and close again at once.
    static bool canOpen(const QString &path);

    // Where the field of the last read began (its first character after blanks), counted in
    // bytes from the start of the data; after a read that found no field, where the data ended.
    qint64 fieldOffset() const { return m_lastFieldAt; }
    // The size of the data when known (a plain file's when it was opened, or the bytes'), else -1.
    qint64 sizeHint() const { return m_file ? m_size : m_raw.size(); }
    // Whether the field of the last read was a quoted text.
    bool fieldQuoted() const { return m_lastQuoted; }

    // Called after opening, before the first read: from then on every byte read from the file
    // also goes into a SHA-256 (bytes in memory go in at once). The hash names the bytes the data
    // was taken from, never a file of the same name opened again later.
    void startHash();
    // Reads what is left of the file (up to its size when it was opened) into the hash and
    // returns the hash. Empty when no hash was started, a read fails, or the data is longer
    // than maxBytes, which then is not read on.
    [[nodiscard]] QByteArray finishHash(qint64 maxBytes);

private:
    enum class Want { Text, Number, Value };
    struct Field
    {
        bool quoted = false;
        bool empty = false;
    };

    // Reads one field and its delimiter; its bytes stay in the buffer (fieldBytes()) until the
    // next read starts.
    [[nodiscard]] RecordStatus readField(Want want, Field &field);
    [[nodiscard]] RecordStatus readTextBytesAnyForm(QByteArrayView &bytes);
    QByteArrayView fieldBytes() const;
    QString fieldChars() const;
    template<class Stop> [[nodiscard]] RecordStatus scanTo(Stop stop);
    [[nodiscard]] RecordStatus scanToQuote();
    // The usual float of a test file, digits with perhaps a sign and a full stop right before a
    // comma or line end, converted in place in one pass with its delimiter; anything else goes the
    // general way from the start.
    bool readPlainFloat(float &out)
    {
        const char *data = m_raw.constData();
        const char *end = data + m_raw.size();
        const char *p = data + m_pos;
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        const char *start = p;
        float value = 0.0f;
        // Most are small whole numbers (answer rows, font numbers, colours, sizes in twips): up to
        // seven digits are exact in a float.
        uint32_t whole = 0;
        while (p < end && p - start < 7 && unsigned(*p - '0') <= 9)
            whole = whole * 10 + uint32_t(*p++ - '0');
        if (p > start && p < end && (*p == ',' || *p == '\r' || *p == '\n'))
            value = float(whole);
        else
            p = start + NumberForm::Plain::floatPrefix(start, end - start, &value);
        if (p == start || !skipDelimiterInBuffer(p, end))
            return false;
        m_lastFieldAt = m_dropped + (start - data);
        m_lastQuoted = false;
        m_fieldStart = m_fieldEnd = -1;
        m_pos = p - data;
        out = value;
        return true;
    }
    [[nodiscard]] RecordStatus readFloatAnyForm(float &out);
    bool fill();
    // The next character, or -1 at the end of the data.
    int peek()
    {
        return m_pos < m_raw.size() ? static_cast<unsigned char>(m_raw.at(m_pos)) : peekAfterFill();
    }
    int peekAfterFill();
    // Blanks are spaces and tabs.
    void skipBlanks()
    {
        for (int c = peek(); c == ' ' || c == '\t'; c = peek())
            ++m_pos;
    }
    // Moves p past the delimiter at p, when the buffer shows it whole (a CR at its end may be
    // the first half of CR LF); false otherwise, p then undefined.
    static bool skipDelimiterInBuffer(const char *&p, const char *end)
    {
        if (p == end)
            return false;
        if (*p == ',' || *p == '\n') {
            ++p;
            return true;
        }
        if (*p != '\r' || p + 1 == end)
            return false;
        p += p[1] == '\n' ? 2 : 1;
        return true;
    }
    // A comma, or one line end: CR LF, a lone CR or a lone LF.
    void consumeDelimiter()
    {
        const int c = peek();
        if (c == ',' || c == '\n') {
            ++m_pos;
        } else if (c == '\r') {
            ++m_pos;
            if (peek() == '\n')
                ++m_pos;
        }
    }

    std::unique_ptr<QFile> m_file;
    qint64 m_size = -1; // of the file when opened; -1 for a sequential device
    // The undecoded bytes, one per character: every delimiter, quote and digit is ASCII, and
    // only the texts the caller takes are decoded, straight into the text returned.
    QByteArray m_raw;
    qsizetype m_pos = 0;
    // Added to a position in m_raw at or after the last refill's chunk, gives its offset in
    // the data (the characters kept from before the refill are not counted).
    qint64 m_dropped = 0;
    qint64 m_lastFieldAt = 0;
    bool m_lastQuoted = false;
    // The field being read, as positions in m_raw; a refill keeps it. -1 outside a field.
    qsizetype m_fieldStart = -1;
    qsizetype m_fieldEnd = -1;
    bool m_eof = true;
    bool m_readError = false;
    std::unique_ptr<QCryptographicHash> m_hash; // while startHash() is in force
};

// Writes one value per line; the file is replaced only when close() succeeds, so a failed or
// interrupted write leaves the previous file whole.
class RecordWriter
{
public:
    [[nodiscard]] RecordStatus open(const QString &path);
    void writeInt16(int16_t value);
    void writeText(const QString &text);
    [[nodiscard]] RecordStatus close();
    // Drops what was written; the old file stays.
    void cancel();

    bool lossy() const { return m_lossy; }
    QString errorString() const;

private:
    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_bytes; // everything written, handed to the file in close()
    bool m_lossy = false;
};
