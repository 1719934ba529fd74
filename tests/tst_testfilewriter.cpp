// The test-file writer: what it writes the loader reads back equal, field for field, in the
// editor program's form; what it cannot write so is refused, and a refused or failed write
// leaves the file that was there.
#include "core/RunState.h"
#include "runner/TestFile.h"
#include "runner/TestFileWriter.h"
#include "support/Fixtures.h"
#include "support/FullDisk.h"
#include "support/TestMain.h"

#include <QDir>
#include <QtTest>

#include <limits>

namespace {

// Loading fills two objects and writing needs both, so they are kept together here.
struct Loaded
{
    TestFile test;
    RunState header;
};

// A one-question test as an editor would fill it before writing.
Loaded oneQuestion()
{
    Loaded t;
    t.test.TestTitle = QStringLiteral("Тест");
    // Slots 1 to 12 in file order: the count is 1 in the second place, the password is off, and
    // its five codes are 32, blanks.
    const double header[] = { 1, 1, 0, 30, 0, 32, 32, 32, 32, 32, 1, 1 };
    for (int k = 1; k <= TestFile::HeaderCount; ++k)
        t.header.TestSettings[size_t(k)] = GeneralValue::number(header[k - 1]);
    t.test.QuestionTexts.set(1, 0, u"Столица России?");
    t.test.QuestionTexts.set(1, 1, u"Москва");
    t.test.QuestionTexts.set(1, 2, u"Тверь");
    // The array starts at 0 but the table leaves column 0 unused, hence c - 1 below: 12.5 at index
    // 3 goes to column 4.
    const float params[] = { 0, 1, 1, 12.5f, 8388608, 3, 10, 0, 0, 0, 0 };
    for (int c = 1; c < TestFile::ParamColumns; ++c)
        t.test.QuestionParams[1][size_t(c)] = params[c - 1];
    return t;
}

// Compares only what a file stores: the title, header slots 1 to 12 and the rows up to the
// question count of a. A failed comparison leaves this helper, not the calling test.
void compareLoaded(const Loaded &a, const Loaded &b)
{
    QCOMPARE(b.test.TestTitle, a.test.TestTitle);
    for (int k = 1; k <= TestFile::HeaderCount; ++k) {
        const GeneralValue &x = a.header.TestSettings[size_t(k)];
        const GeneralValue &y = b.header.TestSettings[size_t(k)];
        // The kind is compared as well, because a number that came back as text could still
        // convert to the same value.
        QCOMPARE(int(y.kind()), int(x.kind()));
        QCOMPARE(y.textValue(), x.textValue());
        QCOMPARE(y.toDouble(), x.toDouble());
    }
    const int rows = a.header[RunState::QuestionCount].toIndex();
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < TestFile::TextColumns; ++c)
            QCOMPARE(b.test.text(r, c), a.test.text(r, c));
        for (int c = 1; c < TestFile::ParamColumns; ++c) {
            const auto p = TestFile::Param(c);
            // Bit for bit: 10.1f must come back as the very same float.
            QCOMPARE(b.test.param(r, p), a.test.param(r, p));
        }
    }
}

// Returns the files directly in the folder that the loader accepts. The flag is set on a refusal
// and never cleared, so the caller must start it at false.
QStringList loadableFiles(const QString &folder, bool &anyRefused)
{
    QStringList paths;
    const QDir dir(QStringLiteral(ERUDAN_SOURCE_DIR "/") + folder);
    for (const QString &name : dir.entryList({ QStringLiteral("*.tst") }, QDir::Files)) {
        // A new object for each file keeps one load from affecting the next.
        Loaded t;
        if (t.test.load(dir.filePath(name), t.header))
            paths << dir.filePath(name);
        else
            anyRefused = true;
    }
    return paths;
}

} // namespace

class TestFileWriterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesTheEditorsForm();
    void roundTrip_data();
    void roundTrip();
    void valuesReadBackExactly();
    void refuses_data();
    void refuses();
    void writeReplacesWholeFile();
    void failedWriteKeepsOldFile();
};

// The title, the header, and the texts and parameters of the question take one line each. Empty
// answers are still written as a pair of quotes, so a row has seven texts. The color 8388608 must
// appear in full, where a six-digit format would give 8.38861e+06.
void TestFileWriterTest::writesTheEditorsForm()
{
    QByteArray bytes;
    QVERIFY(TestFileWriter::bytes(oneQuestion().test, oneQuestion().header, bytes));
    QCOMPARE(bytes,
        Fixtures::cp1251(
            QStringLiteral("\"Тест\"\r\n"
                           "1,1,0,30,0,32,32,32,32,32,1,1\r\n"
                           "\"Столица России?\",\"Москва\",\"Тверь\",\"\",\"\",\"\",\"\"\r\n"
                           "0,1,1,12.5,8388608,3,10,0,0,0,0\r\n")));
}

// Every sample test and every file of the fuzz corpus and the hostile fixtures that the loader
// accepts: loaded, written, loaded again, equal; the sample tests also byte for byte.
void TestFileWriterTest::roundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("sameBytes");
    bool refused = false;
    for (const QString &path : loadableFiles(QStringLiteral("examples"), refused))
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path << true;
    // Without this check a sample that stopped loading would just drop out of the rows unnoticed.
    QVERIFY2(!refused, "a sample test does not load");
    for (const char *folder : { "fuzz/corpus/fuzz_testfile", "tests/data/hostile" }) {
        const QStringList paths = loadableFiles(QString::fromLatin1(folder), refused);
        // Guards against a missing or empty folder, which would leave nothing to test. Refused
        // files are expected in these folders, so the flag is not checked again.
        QVERIFY(!paths.isEmpty());
        for (const QString &path : paths)
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path << false;
    }
}

void TestFileWriterTest::roundTrip()
{
    QFETCH(QString, path);
    QFETCH(bool, sameBytes);
    Loaded first;
    QVERIFY(first.test.load(path, first.header));
    QByteArray bytes;
    const TestFileWriter::Result written = TestFileWriter::bytes(first.test, first.header, bytes);
    // The problem number is put in the message because the result by itself only says that writing
    // failed.
    QVERIFY2(written, qPrintable(QStringLiteral("problem %1").arg(int(written.problem))));
    Loaded second;
    QVERIFY(second.test.loadBytes(bytes, second.header));
    compareLoaded(first, second);
    // Other accepted files may lay out the same values differently, so only the samples must match
    // byte for byte.
    if (sameBytes)
        QCOMPARE(bytes, Fixtures::readAll(path));
}

// Values where a careless number or text form loses something.
void TestFileWriterTest::valuesReadBackExactly()
{
    Loaded t = oneQuestion();
    // Infinity is written as 1e999. That is beyond the largest double, about 1.8e308, so reading
    // it gives infinity again.
    t.header.TestSettings[1] = GeneralValue::number(std::numeric_limits<double>::infinity());
    // The comma forces quotes around this header text, and the quotes also keep it a text when
    // read.
    t.header.TestSettings[3] = GeneralValue::text(QStringLiteral("версия 2, правка 1"));
    // These floats have no exact decimal form, and 12345.678 needs eight digits: with six it would
    // come back as 12345.7.
    t.test.QuestionParams[1][TestFile::QuestionFontSize] = 10.1f;
    t.test.QuestionParams[1][TestFile::AnswerFontSize] = 999.99f;
    t.test.QuestionParams[1][TestFile::PictureWidth] = 12345.678f;
    // A quote in a text without delimiters or blanks at its ends is written bare.
    t.test.QuestionTexts.set(1, 1, QStringLiteral("5\""));
    // Blanks at the ends, a comma and a line break survive only inside quotes.
    t.test.QuestionTexts.set(1, 0, QStringLiteral(" Два, три\r\nи «четыре» "));
    QByteArray bytes;
    QVERIFY(TestFileWriter::bytes(t.test, t.header, bytes));
    QVERIFY(bytes.startsWith(Fixtures::cp1251(
        QStringLiteral("\"Тест\"\r\n1e999,1,\"версия 2, правка 1\",30,0,32,32,32,32,32,1,1\r\n"
                       "\" Два, три\r\nи «четыре» \",5\",\"Тверь\""))));
    Loaded back;
    QVERIFY(back.test.loadBytes(bytes, back.header));
    compareLoaded(t, back);
}

// The first column selects the case in refuses(), so the numbers here and there must agree. Row 0
// with column -1 stands for the title. For NotAsGiven the row and column are not compared.
void TestFileWriterTest::refuses_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<int>("problem");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    using P = TestFileWriter::Problem;
    QTest::newRow("title with ≤") << 0 << int(P::TextNotInCodePage) << 0 << -1;
    // Column 2 is the second answer, since column 0 holds the question.
    QTest::newRow("answer with ×") << 1 << int(P::TextNotInCodePage) << 1 << 2;
    // The comma calls for quotes around the text, but the quote inside would then end it early.
    QTest::newRow("quote and comma") << 2 << int(P::QuoteInText) << 1 << 0;
    // Written bare, a leading quote would be read as the opening of a quoted text.
    QTest::newRow("quote at the start") << 3 << int(P::QuoteInText) << 1 << 1;
    QTest::newRow("right answer 6") << 4 << int(P::NotAsGiven) << 0 << -1;
    QTest::newRow("asked 0, loader makes 1") << 5 << int(P::NotAsGiven) << 0 << -1;
    QTest::newRow("text too long") << 6 << int(P::NotAsGiven) << 0 << -1;
    QTest::newRow("password code 7") << 7 << int(P::NotAsGiven) << 0 << -1;
    QTest::newRow("51 questions") << 8 << int(P::NotAsGiven) << 0 << -1;
}

void TestFileWriterTest::refuses()
{
    QFETCH(int, what);
    QFETCH(int, problem);
    QFETCH(int, row);
    QFETCH(int, column);
    Loaded t = oneQuestion();
    switch (what) {
    case 0:
        t.test.TestTitle = QStringLiteral("a ≤ b");
        break;
    case 1:
        t.test.QuestionTexts.set(1, 2, QStringLiteral("2 × 2"));
        break;
    case 2:
        t.test.QuestionTexts.set(1, 0, QStringLiteral("Кто сказал \"Эврика\", выйдя из ванны?"));
        break;
    case 3:
        t.test.QuestionTexts.set(1, 1, QStringLiteral("\"Москва\""));
        break;
    case 4:
        // Answers count from 0, so 5 means a sixth answer, and there are only five columns.
        t.test.QuestionParams[1][TestFile::RightAnswer] = 5;
        break;
    case 5:
        // The loader turns 0 into 1, so the file would not give back the value it was written
        // from.
        t.header.TestSettings[RunState::AskCount] = GeneralValue::number(0);
        break;
    case 6:
        // One character more than the longest text allowed.
        t.test.QuestionTexts.set(1, 3, QString(TestFile::MaxTextLength + 1, QLatin1Char('x')));
        break;
    case 7:
        // The password is switched on together with the bad code, as oneQuestion() leaves it off.
        t.header.TestSettings[RunState::PasswordOn] = GeneralValue::number(1);
        t.header.TestSettings[RunState::PasswordCodes] = GeneralValue::number(7);
        break;
    case 8:
        // The tables end at row 50, so this count has no row to match it.
        t.header.TestSettings[RunState::QuestionCount] = GeneralValue::number(51);
        break;
    }
    // Earlier contents show that a refusal empties the output and leaves no partial file in it.
    QByteArray bytes = "old";
    const TestFileWriter::Result r = TestFileWriter::bytes(t.test, t.header, bytes);
    QCOMPARE(int(r.problem), problem);
    QVERIFY(bytes.isEmpty());
    if (problem != int(TestFileWriter::Problem::NotAsGiven)) {
        QCOMPARE(r.row, row);
        QCOMPARE(r.column, column);
    } else {
        // This problem concerns the file as a whole and is explained by its findings, not by a
        // cell.
        QVERIFY(!r.findings.isEmpty());
    }
    // The result names the character that Windows-1251 lacks: U+2264 is ≤ and U+00D7 is ×.
    if (problem == int(TestFileWriter::Problem::TextNotInCodePage))
        QCOMPARE(r.character, what == 0 ? QChar(0x2264) : QChar(0x00D7));
}

void TestFileWriterTest::writeReplacesWholeFile()
{
    QTemporaryDir dir;
    // The old file is far longer than the new one and is not a test, so the load below succeeds
    // only if the new content is in place.
    const QString path
        = Fixtures::writeFile(dir, QStringLiteral("тест.tst"), QByteArray(5000, 'x'));
    const Loaded t = oneQuestion();
    QVERIFY(TestFileWriter::write(path, t.test, t.header));
    Loaded back;
    QVERIFY(back.test.load(path, back.header));
    compareLoaded(t, back);
    // Hidden files are listed too, so a temporary file left behind by the write would be found.
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), { QStringLiteral("тест.tst") });
}

void TestFileWriterTest::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QByteArray old = Fixtures::cp1251(QStringLiteral("\"Старый\"\r\n"));
    const QString path = Fixtures::writeFile(dir, QStringLiteral("старый.tst"), old);
    Loaded t = oneQuestion();
    t.test.TestTitle = QStringLiteral("√2");
    QCOMPARE(TestFileWriter::write(path, t.test, t.header).problem,
        TestFileWriter::Problem::TextNotInCodePage);
    QCOMPARE(Fixtures::readAll(path), old);

    const TestFileWriter::Result r = TestFileWriter::write(
        dir.filePath(QStringLiteral("нет/такой.tst")), oneQuestion().test, oneQuestion().header);
    QCOMPARE(r.problem, TestFileWriter::Problem::CannotWrite);
    QVERIFY(!r.message.isEmpty());

#ifdef Q_OS_UNIX
    // A write cut short, as on a full disk: refused, and the old file stays whole.
    TestFileWriter::Result cut;
    {
        FullDisk::FileSizeLimit limit;
        cut = TestFileWriter::write(path, oneQuestion().test, oneQuestion().header);
    }
    QCOMPARE(cut.problem, TestFileWriter::Problem::CannotWrite);
    QCOMPARE(Fixtures::readAll(path), old);
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), { QStringLiteral("старый.tst") });
#endif
}

ERUDAN_TEST_GUILESS_MAIN(TestFileWriterTest)
#include "tst_testfilewriter.moc"
