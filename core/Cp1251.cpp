#include "core/Cp1251.h"

namespace {

// The character of every byte 0x80 to 0xFF; below 0x80 the code page is ASCII. 0x98 has no
// character of its own and stands for U+0098, so that every byte survives a round trip.
constexpr char16_t UpperHalf[128]
    = { 0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
          0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
          0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
          0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
          0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
          0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
          0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
          0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
          // C0 to FF: А to я in alphabetical order, without Ё and ё.
          0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A,
          0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425,
          0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430,
          0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
          0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446,
          0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F };

// Every byte's character, ASCII included, so that decoding takes no branch per byte: texts mix
// Latin and Cyrillic too closely for a branch to be guessed well.
struct ByteTable
{
    char16_t of[256] {};
    constexpr ByteTable()
    {
        for (int b = 0; b < 256; ++b)
            of[b] = b < 0x80 ? char16_t(b) : UpperHalf[b - 0x80];
    }
};
constexpr ByteTable Characters;

constexpr char16_t FirstLetter = 0x0410; // А, at 0xC0
constexpr char16_t LastLetter = 0x044F; // я, at 0xFF

} // namespace

namespace Cp1251 {

QString decode(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    decodeInto(bytes, reinterpret_cast<char16_t *>(out.data()));
    return out;
}

void decodeInto(QByteArrayView bytes, char16_t *out)
{
    for (const char b : bytes)
        *out++ = Characters.of[static_cast<unsigned char>(b)];
}

QByteArray encode(QStringView text, bool *lossy)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *to = out.data();
    bool failed = false;
    // One '?' for each UTF-16 unit without a byte: a surrogate pair becomes two.
    for (const QChar c : text) {
        const int code = codeOf(c);
        failed = failed || code < 0;
        *to++ = code < 0 ? '?' : char(code);
    }
    if (lossy)
        *lossy = failed;
    return out;
}

int codeOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u;
    if (u >= FirstLetter && u <= LastLetter)
        return 0xC0 + (u - FirstLetter);
    for (int i = 0; i < 0x40; ++i) {
        if (UpperHalf[i] == u)
            return 0x80 + i;
    }
    return -1;
}

} // namespace Cp1251
