/*
 * Checks RecordReader and RecordWriter, which handle fields divided by commas and line ends in a
 * one-byte Cyrillic code page, and the number conversion in NumberForm. The reading tests describe
 * a series of reads as a plan with one letter per field; transcript() carries it out and returns
 * the results as strings, so that a whole series is compared at once. The same bytes are read from
 * memory and from files to hold both ways to one result. The writing tests compare the bytes on
 * disk and make sure that an old file survives a write that is not completed.
 */
#include "core/Cp1251.h"
#include "core/NumberForm.h"
#include "core/RecordFile.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QtTest>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

namespace {

// Reads one field per letter of plan (t text, i 16-bit integer, f float, v general value) and
// writes what came out, one entry per read; the first failure ends the list as "!Status".
// The reads of plan, one letter each: t text, i 16-bit integer, f float, v general value. With
// offsets, also where each field began.
QStringList transcript(RecordReader &reader, const QString &plan, QList<qint64> *offsets = nullptr)
{
    QStringList out;
    // The reads share one reader and each goes on where the last one stopped, so the order of the
    // letters has to follow the data.
    for (QChar kind : plan) {
        RecordStatus status = RecordStatus::Ok;
        QString entry;
        switch (kind.unicode()) {
        case u't': {
            QString text;
            status = reader.readText(text);
            // The brackets make blanks at either end visible and show empty text as t[].
            entry = QStringLiteral("t[") + text + QLatin1Char(']');
            break;
        }
        case u'i': {
            int16_t n = 0;
            status = reader.readInt16(n);
            entry = QStringLiteral("i") + QString::number(n);
            break;
        }
        case u'f': {
            float f = 0;
            status = reader.readFloat(f);
            // Nine significant digits are enough to tell any two floats apart, which is why 0.1
            // shows as 0.100000001. The 17 digits below do the same for doubles.
            entry = QStringLiteral("f") + QString::number(f, 'g', 9);
            break;
        }
        default: {
            GeneralValue v;
            status = reader.readValue(v);
            // An empty field and an empty text are different values: nothing between two commas
            // gives v(), a pair of quotes with nothing inside gives v[].
            if (v.isEmpty())
                entry = QStringLiteral("v()");
            else if (v.isNumber())
                entry = QStringLiteral("v#") + QString::number(v.toDouble(), 'g', 17);
            else
                entry = QStringLiteral("v[") + v.textValue() + QLatin1Char(']');
            break;
        }
        }
        // Taken before the status is looked at, so a failed read leaves its offset too and this
        // list stays as long as the list of entries.
        if (offsets)
            offsets->append(reader.fieldOffset());
        if (status != RecordStatus::Ok) {
            out << QStringLiteral("!") + QLatin1String(recordStatusName(status));
            break;
        }
        out << entry;
    }
    return out;
}

QStringList transcript(
    const QByteArray &bytes, const QString &plan, QList<qint64> *offsets = nullptr)
{
    RecordReader reader;
    reader.openBytes(bytes);
    return transcript(reader, plan, offsets);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened must not look like an empty one in a comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class RecordFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reads_data();
    void reads();
    void numbersRoundCorrectly();
    void readsAcrossChunks();
    void fieldOffsets_data();
    void fieldOffsets();
    void fileReadsLikeMemory();
    void refusesHugeField();
    void opensOnlyReadableFiles();
    void writesExactBytes();
    void keepsOldFileWhenWriteFails();
};

void RecordFileTest::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QStringList>("expected");

    auto row = [](const char *name, const QByteArray &bytes, const char *plan,
                   const QStringList &expected) {
        QTest::newRow(name) << bytes << QString::fromLatin1(plan) << expected;
    };

    // Texts.
    row("quoted text keeps commas and CR LF", "\"a, b\r\nc\",x\r\n", "tt",
        { "t[a, b\r\nc]", "t[x]" });
    row("empty quoted text", "\"\"\r\n\"\"\r\n", "tv", { "t[]", "v[]" });
    row("blanks outside quotes skipped, inside kept", "  \"  a b  \"  ,x", "tt",
        { "t[  a b  ]", "t[x]" });
    row("characters after closing quote passed over", "\"ab\"cd,ef", "tt", { "t[ab]", "t[ef]" });
    row("quoted text ended by end of data", "\"ab\"", "tt", { "t[ab]", "!EndOfData" });
    row("unquoted text trailing blanks dropped", "abc d   ,\te\t\r\n", "tt",
        { "t[abc d]", "t[e]" });
    row("unquoted text with inner quote", "ab\"c\"d,x", "tt", { "t[ab\"c\"d]", "t[x]" });
    // While the quote is open, the comma and the line end belong to the text, so the search for
    // its end runs to the end of the data.
    row("unclosed quote", "\"abc, def\r\n", "t", { "!UnclosedQuote" });
    row("cyrillic", "\"" + Fixtures::cp1251(QStringLiteral("Ёжик в тумане")) + "\"", "t",
        { QStringLiteral("t[Ёжик в тумане]") });
    row("all high bytes decode", "\xC0\xFF\xA8\xB8\x88\xB9", "t", { QStringLiteral("t[АяЁё€№]") });

    // Empty fields and line ends.
    row("empty line is the empty value, next read on next line", "1\r\n\r\n2\r\n", "vvv",
        { "v#1", "v()", "v#2" });
    // Three commas and the line end close four fields, and each kind of read takes an empty one
    // without failing.
    row("empty fields as zero and empty text", ",,,\r\n", "itfv", { "i0", "t[]", "f0", "v()" });
    row("blank-only field is empty", "   \r\n5", "vi", { "v()", "i5" });
    row("lone CR and lone LF end lines", "1\r2\n3\r\n4", "iiii", { "i1", "i2", "i3", "i4" });
    // CR followed by LF is a single line end, but CR twice, or LF followed by CR, counts as two.
    row("CR CR are two line ends", "\r\r5", "vvv", { "v()", "v()", "v#5" });
    row("LF CR are two line ends", "\n\r5", "vvv", { "v()", "v()", "v#5" });
    row("CR LF CR LF are two line ends", "\r\n\r\n5", "vvv", { "v()", "v()", "v#5" });
    // The last line end closes the field 1 and does not open an empty field after it.
    row("read past the end", "1\r\n", "ii", { "i1", "!EndOfData" });
    // Blanks with no delimiter after them are no field at all, unlike the blank-only line above.
    row("nothing but blanks", "   ", "t", { "!EndOfData" });
    row("empty data", "", "v", { "!EndOfData" });

    // 16-bit integers.
    row("-5 into integer and general value", "-5\r\n-5\r\n", "iv", { "i-5", "v#-5" });
    row("40000 fails", "40000", "i", { "!OutOfRange" });
    // Rounding comes before the range check: -32768.5 goes to the even -32768 and fits, while
    // 32767.5 in the next row goes to the even 32768 and does not.
    row("range ends", "32767,-32768,-32768.5", "iii", { "i32767", "i-32768", "i-32768" });
    row("32767.5 rounds out of range", "32767.5", "i", { "!OutOfRange" });
    row("halves round to even", "2.5,3.5,-2.5,0.5,1.5,2.6", "iiiiii",
        { "i2", "i4", "i-2", "i0", "i2", "i3" });
    // A blank is enough to end a number, and 34 is then a field of its own. A comma after the
    // blank would still belong to the 12.
    row("number ends at blank", "12 34,5", "iii", { "i12", "i34", "i5" });
    row("number forms", "+3, .5E1 ,-1.5E+2,7e-1\r\n", "iiii", { "i3", "i5", "i-150", "i1" });
    row("quoted where integer wanted", "\"12\"", "i", { "!NotANumber" });
    row("word where integer wanted", "abc", "i", { "!NotANumber" });
    row("hexadecimal is no number", "&H10", "i", { "!NotANumber" });
    row("D exponent is no number", "1D5", "i", { "!NotANumber" });
    row("lone point is no number", ".", "i", { "!NotANumber" });
    row("exponent without digits is no number", "1e", "f", { "!NotANumber" });

    // Floats.
    row("float forms", ".5,-.5,+3,1e2,0.1", "fffff",
        { "f0.5", "f-0.5", "f3", "f100", "f0.100000001" });
    row("largest float", "3.4028235e38", "f", { "f3.40282347e+38" });
    // Plain digits that one float step cannot take exactly, or that are no number at all.
    row("plain floats beyond one exact step",
        "16777217.5,0.00000000001,99999999999999999999,5.,1-2\r\n", "fffff",
        { "f16777218", "f9.99999996e-12", "f1.00000002e+20", "f5", "!NotANumber" });
    // Too large fails but too small does not: 1e39 is above the largest float, about 3.4e38, while
    // 1e-50 simply becomes 0.
    row("float overflow fails", "1e39", "f", { "!OutOfRange" });
    row("float underflow reads as 0", "1e-50,-1e-400", "ff", { "f0", "f0" });

    // General values.
    row("general value kinds", "12,abc, 1.5E+07 ,\"7\",- 3", "vvvvv",
        { "v#12", "v[abc]", "v#15000000", "v[7]", "v[- 3]" });
    // Unlike the float read, a general value that overflows becomes infinity and the read
    // succeeds.
    row("general value beyond double range", "1e400,-1e400,1e-400", "vvv",
        { "v#inf", "v#-inf", "v#0" });
    // Digits and exponent count together: 1 with 400 zeros and e-1 is 1e399, above the largest
    // double of about 1.8e308. The second number is 1e-401.
    row("long forms beyond double range",
        "1" + QByteArray(400, '0') + "e-1,0." + QByteArray(400, '0') + "1", "vv",
        { "v#inf", "v#0" });
    row("general value in a comma list", "1,\"two\",,4", "vvvv", { "v#1", "v[two]", "v()", "v#4" });
}

void RecordFileTest::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, plan);
    QFETCH(QStringList, expected);
    QCOMPARE(transcript(bytes, plan), expected);
}

// Every number form converts as a correctly rounding reference does (from_chars), through the
// reader's short cuts for plain forms as well as the full path; overflow and underflow included.
void RecordFileTest::numbersRoundCorrectly()
{
    // Many of these sit on ties and limits. 16777217 lies midway between two floats and goes to
    // the even 16777216, while 16777219 goes to 16777220. 9007199254740993 is 2^53 + 1, the first
    // whole number a double cannot hold, and 18446744073709551616 is 2^64, one more than an
    // unsigned 64-bit integer takes.
    QStringList forms { "16777217", "16777219", "7.038531e-26", "8.589973e9", "0.1", "1e23",
        "9007199254740993", "3.4028235e38", "3.4028236e38", "1.17549435e-38", "1e-45", "7e-46",
        "2.5e-324", "1.7976931348623157e308", "1.8e308", "123456789012345678901234567890",
        "0.000000000000000000001234", "-0", "0e99999", "00000000000000000000000012.5",
        "9999999999999999999", "18446744073709551616" };
    // The fixed seed gives the same forms in every run, so a failure can be repeated.
    std::mt19937 random(1251);
    auto digits = [&random](int most) {
        QString out;
        // The count may be 0, so a form can lack digits before the point, after it or altogether.
        // A form without any must be refused.
        const int count = int(random() % unsigned(most + 1));
        for (int i = 0; i < count; ++i)
            out += QChar(u'0' + char16_t(random() % 10));
        return out;
    };
    for (int i = 0; i < 20000; ++i) {
        QString form = random() % 2 ? QStringLiteral("-") : QString();
        // Two forms in three have at most 8 digits on either side of the point and the third up to
        // 24, so short and very long numbers both come up.
        form += digits(i % 3 ? 8 : 24);
        if (random() % 2)
            form += QLatin1Char('.') + digits(i % 3 ? 8 : 24);
        if (random() % 3 == 0)
            form += QStringLiteral("e") + QString::number(int(random() % 801) - 400);
        else if (random() % 3 == 0)
            form += QStringLiteral("E") + QString::number(int(random() % 101) - 50);
        forms << form;
    }

    for (const QString &form : forms) {
        const QByteArray ascii = form.toLatin1();
        // The reference converts the magnitude alone; the sign is put back in the comparisons
        // below.
        const bool negative = ascii.startsWith('-');
        const char *first = ascii.constData() + (negative ? 1 : 0);
        const char *last = ascii.constData() + ascii.size();
        double refDouble = 0;
        const auto d = std::from_chars(first, last, refDouble);
        // from_chars is content with a valid beginning, so a form counts as a number only if it
        // was also consumed to its end.
        if (d.ec == std::errc::invalid_argument || (d.ec == std::errc() && d.ptr != last)) {
            QVERIFY2(!NumberForm::toDouble(form, nullptr), qPrintable(form));
            continue; // a form without digits
        }
        float refFloat = 0;
        const auto f = std::from_chars(first, last, refFloat);

        double gotDouble = 0;
        QVERIFY2(NumberForm::toDouble(form, &gotDouble), qPrintable(form));
        if (d.ec == std::errc::result_out_of_range) {
            // The error code is the same for too large and too small, so either result passes
            // here. The rows in reads_data settle which belongs to which.
            QVERIFY2(gotDouble == 0 || std::isinf(gotDouble), qPrintable(form));
        } else {
            QVERIFY2(gotDouble == (negative ? -refDouble : refDouble), qPrintable(form));
        }

        float gotFloat = 0;
        const NumberForm::FloatResult result = NumberForm::toFloat(form, &gotFloat);
        // The reader's short ways take the same value as the full form, or leave it to it.
        RecordReader reader;
        reader.openBytes(ascii + "\r\n");
        float readFloat = 0;
        const RecordStatus read = reader.readFloat(readFloat);
        QVERIFY2((read == RecordStatus::Ok) == (result == NumberForm::FloatResult::Ok),
            qPrintable(form));
        // Since -0 and 0 compare equal, the sign bit is checked separately.
        if (read == RecordStatus::Ok)
            QVERIFY2(readFloat == gotFloat && std::signbit(readFloat) == std::signbit(gotFloat),
                qPrintable(form));
        if (f.ec == std::errc::result_out_of_range) {
            // The float reference does not tell in which direction the range was left, but the
            // double does: 1e39 is above 1 and has overflowed, 1e-50 is below and becomes 0. For a
            // form beyond double as well, such as 1.8e308, the infinity in gotDouble decides.
            const bool overflow = std::fabs(refDouble) > 1 || std::isinf(gotDouble);
            QVERIFY2(result
                    == (overflow ? NumberForm::FloatResult::OutOfRange
                                 : NumberForm::FloatResult::Ok),
                qPrintable(form));
            if (!overflow)
                QVERIFY2(gotFloat == 0, qPrintable(form));
        } else {
            QVERIFY2(result == NumberForm::FloatResult::Ok, qPrintable(form));
            QVERIFY2(gotFloat == (negative ? -refFloat : refFloat), qPrintable(form));
        }
    }
}

// A file is read in chunks: a field and a CR LF split across a chunk boundary read as if whole.
void RecordFileTest::readsAcrossChunks()
{
    QTemporaryDir dir;
    const qsizetype chunk = 64 * 1024;
    // The filler is one byte short of a chunk, so the CR is the chunk's last byte and the LF opens
    // the next. An LF taken for a second line end would make the second read give v() instead of
    // 7.
    QByteArray bytes(chunk - 1, 'x');
    bytes += "\r\n7\r\n\"" + QByteArray(chunk, 'y') + "\",8";
    // Long stretches that are passed over: text after a closing quote, blanks after a number.
    bytes += ",\"a\"" + QByteArray(3 * chunk, 'z') + ",9" + QByteArray(3 * chunk, ' ') + ",10";
    const QString path = Fixtures::writeFile(dir, QStringLiteral("big.dat"), bytes);
    RecordReader reader;
    QCOMPARE(reader.open(path), RecordStatus::Ok);
    const QStringList out = transcript(reader, QStringLiteral("tvtvtiiv"));
    QCOMPARE(out.size(), 8);
    // The 3 extra characters are the t[ and ] added by transcript().
    QCOMPARE(out.at(0).size(), chunk - 1 + 3);
    QCOMPARE(out.at(1), QStringLiteral("v#7"));
    QCOMPARE(out.at(2).size(), chunk + 3);
    QCOMPARE(out.mid(3), QStringList({ "v#8", "t[a]", "i9", "i10", "!EndOfData" }));
}

// A file is read in pieces; wherever a piece ends (inside a quote, a number, a CR LF or blanks)
// the fields come out as from the same bytes held in memory at once.
void RecordFileTest::fileReadsLikeMemory()
{
    // Also the usual forms of a test file, which the reader takes the short way when it sees
    // them whole: a text quoted right up to its delimiter, small whole numbers, a fraction.
    const QByteArray pattern = "\"ab, c\r\nd\" ,12 ,-3.5\r\n\r\n  x y  ,\"q\"z\r7\n"
                               "\"e\"\r\n1234567,12.5\r\"f\"\n8\r\n";
    const QString plan = QStringLiteral("tifvttftfftf");
    QByteArray body;
    QString fullPlan = QStringLiteral("i");
    // The body is longer than a chunk by two patterns, so the boundary falls among the repeated
    // patterns and not behind them.
    while (body.size() < 64 * 1024 + 2 * pattern.size()) {
        body += pattern;
        fullPlan += plan;
    }
    fullPlan += QLatin1Char('t'); // one read past the end
    QTemporaryDir dir;
    // Each further blank moves the contents by one byte, so over one pattern length every byte of
    // the pattern comes to stand at the boundary once.
    for (int padding = 0; padding < pattern.size(); ++padding) {
        const QByteArray bytes = QByteArray(padding, ' ') + "0\r\n" + body;
        const QString path = Fixtures::writeFile(dir, QStringLiteral("f.dat"), bytes);
        RecordReader reader;
        QCOMPARE(reader.open(path), RecordStatus::Ok);
        QList<qint64> fileOffsets;
        QList<qint64> memoryOffsets;
        const QStringList fromFile = transcript(reader, fullPlan, &fileOffsets);
        const QStringList fromMemory = transcript(bytes, fullPlan, &memoryOffsets);
        // A plan that broke off early would give a shorter list. Together with the next line this
        // shows that the read past the end is the one failure.
        QCOMPARE(fromFile.size(), fullPlan.size());
        QCOMPARE(fromFile.last(), QStringLiteral("!EndOfData"));
        // File and memory could be wrong in the same way, so a few entries are also held against
        // fixed values.
        QCOMPARE(fromFile.at(1), QStringLiteral("t[ab, c\r\nd]"));
        QCOMPARE(fromFile.at(5), QStringLiteral("t[x y]"));
        QVERIFY2(fromFile == fromMemory, qPrintable(QString::number(padding)));
        QVERIFY2(fileOffsets == memoryOffsets, qPrintable(QString::number(padding)));
        // The leading 0 with its CR LF takes 3 bytes after the padding.
        QCOMPARE(fileOffsets.at(1), padding + 3);
    }
}

void RecordFileTest::fieldOffsets_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QList<qint64>>("offsets");
    // The quote is part of its field, at byte 2. The 12 stands at byte 9, and its CR LF at 11 and
    // 12 puts the -3 at 13.
    QTest::newRow("blanks before a field are not part of it")
        << QByteArray("  \"a\" ,  12\r\n-3") << QStringLiteral("tif") << QList<qint64> { 2, 9, 13 };
    // The second field stands at the second comma, byte 2, the third at the CR in byte 3, and the
    // fourth at the CR of the blank line, byte 5.
    QTest::newRow("an empty field stands at its delimiter")
        << QByteArray("1,,\r\n\r\n") << QStringLiteral("vvvv") << QList<qint64> { 0, 2, 3, 5 };
    QTest::newRow("a read past the end stands at the end")
        << QByteArray("\"x\"\r\n") << QStringLiteral("tt") << QList<qint64> { 0, 5 };
    QTest::newRow("an unclosed quote stands at the quote")
        << QByteArray("1\r\n\"open") << QStringLiteral("it") << QList<qint64> { 0, 3 };
}

void RecordFileTest::fieldOffsets()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, plan);
    QFETCH(QList<qint64>, offsets);
    QList<qint64> seen;
    transcript(bytes, plan, &seen);
    QCOMPARE(seen, offsets);
}

void RecordFileTest::refusesHugeField()
{
    // One character over the limit fails and exactly the limit passes. Behind an open quote it is
    // the length that is reported, not the missing closing quote.
    const QByteArray huge(RecordReader::MaxFieldLength + 1, 'x');
    QCOMPARE(transcript(huge, QStringLiteral("t")), QStringList { "!FieldTooLong" });
    QCOMPARE(transcript('"' + huge, QStringLiteral("t")), QStringList { "!FieldTooLong" });
    const QByteArray justFits(RecordReader::MaxFieldLength, 'x');
    QCOMPARE(
        transcript(justFits, QStringLiteral("t")).at(0).size(), RecordReader::MaxFieldLength + 3);
}

void RecordFileTest::opensOnlyReadableFiles()
{
    QTemporaryDir dir;
    const QString path = Fixtures::writeFile(dir, QStringLiteral("a.tst"), "\"x\"");
    QVERIFY(RecordReader::canOpen(path));
    QVERIFY(!RecordReader::canOpen(dir.filePath(QStringLiteral("missing.tst"))));
    // A directory exists at this path, but it cannot be read as a file.
    QVERIFY(!RecordReader::canOpen(dir.path()));
    QVERIFY(!RecordReader::canOpen(QString()));
    RecordReader reader;
    QCOMPARE(reader.open(dir.filePath(QStringLiteral("missing.tst"))), RecordStatus::CannotOpen);
}

void RecordFileTest::writesExactBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("spisok.dat"));
    RecordWriter writer;
    QCOMPARE(writer.open(path), RecordStatus::Ok);
    // Numbers go out bare and texts in quotes, with CR LF after each. A null QString is written as
    // a pair of quotes.
    writer.writeInt16(-5);
    writer.writeInt16(0);
    writer.writeInt16(32767);
    writer.writeInt16(-32768);
    writer.writeText(QString());
    writer.writeText(QStringLiteral("Ёлка, ель\r\nи «сосна» №1"));
    QVERIFY(!writer.lossy());
    QCOMPARE(writer.close(), RecordStatus::Ok);

    const QByteArray expected = "-5\r\n0\r\n32767\r\n-32768\r\n\"\"\r\n\""
        + Fixtures::cp1251(QStringLiteral("Ёлка, ель\r\nи «сосна» №1")) + "\"\r\n";
    QCOMPARE(readBytes(path), expected);

    RecordReader reader;
    QCOMPARE(reader.open(path), RecordStatus::Ok);
    QCOMPARE(transcript(reader, QStringLiteral("iiiittt")),
        QStringList({ "i-5", "i0", "i32767", "i-32768", "t[]",
            QStringLiteral("t[Ёлка, ель\r\nи «сосна» №1]"), "!EndOfData" }));
    reader.close(); // Windows replaces no file that is still open

    // A character the code page lacks is written as '?', and the writer says so.
    QCOMPARE(writer.open(path), RecordStatus::Ok);
    writer.writeText(QStringLiteral("a✓b"));
    // The loss is told by lossy() alone: close() still succeeds and the file is replaced.
    QVERIFY(writer.lossy());
    QCOMPARE(writer.close(), RecordStatus::Ok);
    QCOMPARE(readBytes(path), QByteArray("\"a?b\"\r\n"));
}

void RecordFileTest::keepsOldFileWhenWriteFails()
{
    QTemporaryDir dir;
    const QByteArray old = "1\r\n\"old\"\r\n";
    const QString path = Fixtures::writeFile(dir, QStringLiteral("spisok.dat"), old);

    {
        RecordWriter writer;
        QCOMPARE(writer.open(path), RecordStatus::Ok);
        writer.writeInt16(2);
        // After cancel() the new bytes must not reach the path, and close() has to report failure
        // instead of passing for a finished save.
        writer.cancel();
        QCOMPARE(writer.close(), RecordStatus::WriteFailed); // nothing left to commit
    }
    QCOMPARE(readBytes(path), old);

    {
        RecordWriter writer; // dropped without close, as by a command that failed half-way
        QCOMPARE(writer.open(path), RecordStatus::Ok);
        writer.writeText(QStringLiteral("new"));
    }
    // The writer's block has ended, so its destructor has run before the file is read here.
    QCOMPARE(readBytes(path), old);

    RecordWriter writer;
    QCOMPARE(writer.open(dir.filePath(QStringLiteral("no/such/dir/spisok.dat"))),
        RecordStatus::CannotOpen);
    writer.writeInt16(3); // ignored without an open file
    QCOMPARE(writer.close(), RecordStatus::WriteFailed);
    // The writer can be tried again after a failed open. A directory at the target path is
    // refused, and the next line checks that it was not replaced.
    QCOMPARE(writer.open(dir.path()), RecordStatus::CannotOpen);
    QVERIFY(QFileInfo(dir.path()).isDir());
    // The abandoned writers must not leave a temporary file beside the old one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "spisok.dat" });
}

ERUDAN_TEST_GUILESS_MAIN(RecordFileTest)
#include "tst_recordfile.moc"
