#include "core/Cp1251.h"

#include <QtTest>

#include <random>

namespace {

// The character of every byte 0x80 to 0xFF in code page 1251; below 0x80 it is ASCII. 0x98 has
// no character of its own and stands for U+0098, so that every byte survives a round trip.
// A copy of its own, kept apart from the program's table, so that a slip in either shows.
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

QChar characterOf(int byte)
{
    return byte < 0x80 ? QChar(char16_t(byte)) : QChar(UpperHalf[byte - 0x80]);
}

QByteArray allBytes()
{
    QByteArray bytes(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        bytes[b] = char(b);
    return bytes;
}

} // namespace

class Cp1251Test : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyByte_data();
    void everyByte();
    void wholeTableInOneText();
    void lossyText_data();
    void lossyText();
    void longTextRoundTrips();
};

void Cp1251Test::everyByte_data()
{
    QTest::addColumn<int>("byte");
    for (int b = 0; b < 256; ++b)
        QTest::addRow("0x%02X", b) << b;
}

void Cp1251Test::everyByte()
{
    QFETCH(int, byte);
    const QChar c = characterOf(byte);
    QCOMPARE(Cp1251::decode(QByteArray(1, char(byte))), QString(c));
    bool lossy = true;
    QCOMPARE(Cp1251::encode(QString(c), &lossy), QByteArray(1, char(byte)));
    QVERIFY(!lossy);
    QCOMPARE(Cp1251::codeOf(c), byte);
}

void Cp1251Test::wholeTableInOneText()
{
    QString table;
    for (int b = 0; b < 256; ++b)
        table.append(characterOf(b));
    QCOMPARE(Cp1251::decode(allBytes()), table);
    bool lossy = true;
    QCOMPARE(Cp1251::encode(table, &lossy), allBytes());
    QVERIFY(!lossy);
}

// A character without a byte becomes one '?' for each UTF-16 unit, never a look-alike, and the
// caller is told.
void Cp1251Test::lossyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("lossy");

    QTest::newRow("Cyrillic and signs")
        << QStringLiteral("Ёж «№1» – €5") << QByteArray("\xA8\xE6 \xAB\xB9\x31\xBB \x96 \x88\x35")
        << false;
    QTest::newRow("accented Latin, no best fit")
        << QStringLiteral("café") << QByteArray("caf?") << true;
    QTest::newRow("accented letter alone") << QStringLiteral("é") << QByteArray("?") << true;
    QTest::newRow("Latin ligature") << QStringLiteral("ﬁ") << QByteArray("?") << true;
    QTest::newRow("Greek beside Cyrillic") << QStringLiteral("αЯ") << QByteArray("?\xDF") << true;
    QTest::newRow("surrogate pair") << QStringLiteral("a\U0001F600b") << QByteArray("a??b") << true;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?") << true;
    QTest::newRow("lone surrogate at the end")
        << QStringLiteral("Я") + QChar(0xD83D) << QByteArray("\xDF?") << true;
    QTest::newRow("lone surrogates inside")
        << QStringLiteral("a") + QChar(0xDC00) + QChar(0xD800) + QStringLiteral("b")
        << QByteArray("a??b") << true;
    QTest::newRow("fullwidth digit") << QStringLiteral("１") << QByteArray("?") << true;
    QTest::newRow("empty") << QString() << QByteArray() << false;
}

void Cp1251Test::lossyText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, lossy);
    bool reported = !lossy;
    QCOMPARE(Cp1251::encode(text, &reported), bytes);
    QCOMPARE(reported, lossy);
    if (text.size() == 1)
        QCOMPARE(Cp1251::codeOf(text.at(0)), lossy ? -1 : static_cast<unsigned char>(bytes.at(0)));
}

// Texts far longer than any field, as a whole test file read at once: every byte in place.
void Cp1251Test::longTextRoundTrips()
{
    std::mt19937 random(1251);
    QByteArray bytes(3 * 1024 * 1024 + 7, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random() & 0xFF);
    const QString text = Cp1251::decode(bytes);
    QCOMPARE(text.size(), bytes.size());
    for (qsizetype i = 0; i < bytes.size(); i += 4099)
        QCOMPARE(text.at(i), characterOf(static_cast<unsigned char>(bytes.at(i))));
    bool lossy = true;
    QVERIFY(Cp1251::encode(text, &lossy) == bytes);
    QVERIFY(!lossy);
}

QTEST_GUILESS_MAIN(Cp1251Test)
#include "tst_cp1251.moc"
