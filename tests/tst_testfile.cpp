#include "core/RunState.h"
#include "runner/TestFile.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QtTest>

#include <array>
#include <random>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Builds a test whose values depend on the question number, so a value loaded into the wrong row
// is noticed. Numbering starts at 1, as the table rows do.
Fixtures::Test testWith(int questions)
{
    Fixtures::Test test;
    test.title = QStringLiteral("География, 6 класс");
    for (int r = 1; r <= questions; ++r) {
        Fixtures::Question q;
        q.text = QStringLiteral("Вопрос %1").arg(r);
        // Three answers leave the last two of the five answer columns empty.
        q.answers = { QStringLiteral("Ответ А%1").arg(r), QStringLiteral("Ответ Б%1").arg(r),
            QStringLiteral("Ответ В%1").arg(r) };
        // Rows 1, 2 and 3 get 1, 2 and 0, which stays within the three answers.
        q.rightAnswer = r % 3;
        q.questionFontSize = 10 + r % 5;
        q.questionColor = r * 1000;
        test.questions.append(q);
    }
    return test;
}

// The bytes of the first n lines (fields) of a file written one field per line.
QByteArray firstLines(const QByteArray &bytes, int n)
{
    // The position moves just past each line break, so the result keeps its last one: for
    // "a\r\nb\r\n" and n = 1 it becomes 1 + 2 = 3. The bytes must hold at least n line breaks,
    // because a failed search returns -1 and would restart near the beginning. A line break inside
    // a text would be counted too.
    qsizetype at = 0;
    for (int i = 0; i < n; ++i)
        at = bytes.indexOf("\r\n", at) + 2;
    return bytes.left(at);
}

// A header with every slot set, to see whether a load touched it.
void markHeader(RunState &state)
{
    // Slot 2 gets 102, for example, a value that the question counts used here cannot produce.
    for (int k = 0; k < RunState::SettingCount; ++k)
        state.TestSettings[size_t(k)] = GeneralValue::number(100 + k);
}

// A failing QCOMPARE leaves only this helper. The calling test is marked as failed but goes on.
void checkHeaderMarked(const RunState &state)
{
    for (int k = 0; k < RunState::SettingCount; ++k)
        QCOMPARE(state.TestSettings[size_t(k)].toDouble(), double(100 + k));
}

// The title and the twelve header values, one per line, make 13 lines.
constexpr int HeaderLines = 1 + TestFile::HeaderCount;

} // namespace

class TestFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fillsTablesAndHeader();
    void loadsByRowCount_data();
    void loadsByRowCount();
    void rejectsBadFiles_data();
    void rejectsBadFiles();
    void ignoresFieldsAfterTheLastParameter();
    void hashesTheBytesLoaded_data();
    void hashesTheBytesLoaded();
    void textTableKeepsEveryCell();
    void roundsQuestionCount_data();
    void roundsQuestionCount();
    void reportsFailureAndKeepsHeader();
    void takesDirectory_data();
    void takesDirectory();
    void keepsDirectoryWithoutSeparator();
    void opensWindowsStylePath();
    void readsTitleAsTheReaderDoes_data();
    void readsTitleAsTheReaderDoes();
    void namesFonts_data();
    void namesFonts();
};

void TestFileTest::fillsTablesAndHeader()
{
    Fixtures::Test test = testWith(2);
    test.timeLimit = 30;
    test.passwordOn = 1;
    test.password = QStringLiteral("Ключ");
    test.askCount = 7;
    test.currentRow = 2;
    test.header1 = 4;
    test.header3 = 9;
    // The list counts from 0 and the table from 1, so this question is checked as row 2 below.
    test.questions[1].picture = QStringLiteral("карта.bmp");
    test.questions[1].kind = 1;
    // The fraction shows that parameters are not cut to whole numbers.
    test.questions[1].pictureHeight = 1500.5;
    test.questions[1].answers = QStringList { "Да", "Нет", "Не знаю", "Может быть", "Всегда" };

    RunState state;
    state.TestSettings[13] = GeneralValue::number(5); // run slots are not the loader's
    QTemporaryDir dir;
    const QString path
        = Fixtures::writeFile(dir, QStringLiteral("geo.tst"), Fixtures::testFile(test));
    TestFile file;
    QVERIFY(file.load(path, state));

    QCOMPARE(file.TestTitle, QStringLiteral("География, 6 класс"));
    QCOMPARE(file.TestPath, path);
    // Slots 1 to 12 in file order. The password takes five of them as Windows-1251 codes: 202,
    // 235, 254, 247 for its four letters, then 32, a blank, as filler. The question count 2 comes
    // from the two generated questions.
    const double header[] = { 4, 2, 9, 30, 1, 202, 235, 254, 247, 32, 7, 2 };
    for (int k = 1; k <= TestFile::HeaderCount; ++k) {
        // The type is checked first, since a text slot could also convert to a number.
        QVERIFY(state.TestSettings[size_t(k)].isNumber());
        QCOMPARE(state.TestSettings[size_t(k)].toDouble(), header[k - 1]);
    }
    // Header values begin at slot 1, so slot 0 stays empty.
    QVERIFY(state.TestSettings[0].isEmpty());
    QCOMPARE(state.TestSettings[13].toDouble(), 5.0);

    QCOMPARE(file.text(1, 0), QStringLiteral("Вопрос 1"));
    QCOMPARE(file.text(1, 3), QStringLiteral("Ответ В1"));
    // Column 0 is the question and columns 1 to 5 are the answers. Question 1 has three, so column
    // 4 is empty.
    QCOMPARE(file.text(1, 4), QString());
    QCOMPARE(file.text(2, 5), QStringLiteral("Всегда"));
    QCOMPARE(file.text(2, 6), QStringLiteral("карта.bmp"));
    QCOMPARE(file.param(1, TestFile::RightAnswer), 1.0f);
    // The index counts from 0: three answers give 2, and five answers in the next row give 4.
    QCOMPARE(file.param(1, TestFile::LastAnswerIndex), 2.0f);
    QCOMPARE(file.param(2, TestFile::LastAnswerIndex), 4.0f);
    // testWith gave question 2 the size 10 + 2 % 5 = 12 and the color 2 * 1000.
    QCOMPARE(file.param(2, TestFile::QuestionFontSize), 12.0f);
    QCOMPARE(file.param(2, TestFile::QuestionColor), 2000.0f);
    QCOMPARE(file.param(2, TestFile::AnswerFont), 3.0f);
    QCOMPARE(file.param(2, TestFile::PictureHeight), 1500.5f);
    QCOMPARE(file.param(2, TestFile::QuestionKind), 1.0f);
    // Row 0 belongs to no question in either table, and column 0 of the parameters is unused as
    // well.
    for (int c = 0; c < TestFile::TextColumns; ++c)
        QVERIFY(file.QuestionTexts(0, c).isEmpty());
    for (int c = 0; c < TestFile::ParamColumns; ++c)
        QCOMPARE(file.QuestionParams[0][size_t(c)], 0.0f);
    QCOMPARE(file.QuestionParams[1][0], 0.0f);
    QVERIFY(file.text(3, 0).isEmpty());
}

// Row 50 is the last one a test can fill. One question more must refuse the whole file and name
// row 51, while a successful load reports row 0.
void TestFileTest::loadsByRowCount_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("failedRow");
    QTest::newRow("0 rows") << 0 << true << 0;
    QTest::newRow("1 row") << 1 << true << 0;
    QTest::newRow("50 rows") << 50 << true << 0;
    QTest::newRow("51 rows") << 51 << false << 51;
}

void TestFileTest::loadsByRowCount()
{
    QFETCH(int, rows);
    QFETCH(bool, loads);
    QFETCH(int, failedRow);
    RunState state;
    TestFile file;
    const TestFile::LoadResult result = file.loadBytes(Fixtures::testFile(testWith(rows)), state);
    QCOMPARE(result.ok, loads);
    QCOMPARE(result.row, failedRow);
    if (loads) {
        QCOMPARE(state.TestSettings[RunState::QuestionCount].toDouble(), double(rows));
        // With no questions this looks at row 0, which must be empty.
        QCOMPARE(file.text(rows, 0), rows ? QStringLiteral("Вопрос %1").arg(rows) : QString());
    } else {
        QCOMPARE(result.status, RecordStatus::OutOfRange);
        // A refused file must not leave its count of 51 in the header, where later code would use
        // it to index the tables.
        QVERIFY(state.TestSettings[RunState::QuestionCount].isEmpty());
    }
}

// The expected row is 0 for a fault in the title or header, otherwise the number of the question
// being read. With three questions the file has 13 header lines, then 3 * 7 = 21 texts, then 3 *
// 11 = 33 parameters. All texts come before the first parameter.
void TestFileTest::rejectsBadFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("row");

    const QByteArray three = Fixtures::testFile(testWith(3));
    // The status travels as an int to match the declared column type.
    auto row = [](const char *name, const QByteArray &bytes, RecordStatus status, int r) {
        QTest::newRow(name) << bytes << int(status) << r;
    };
    row("empty file", QByteArray(), RecordStatus::EndOfData, 0);
    // Six lines are the title and five of the twelve header values.
    row("ends in the header", firstLines(three, 6), RecordStatus::EndOfData, 0);
    row("ends after the header", firstLines(three, HeaderLines), RecordStatus::EndOfData, 1);
    // The seven texts of question 1 are complete, and question 2 has only three.
    row("ends in the texts", firstLines(three, HeaderLines + 7 + 3), RecordStatus::EndOfData, 2);
    // All texts are present, so the row starts again at 1 with the first missing parameter.
    row("ends after the texts", firstLines(three, HeaderLines + 21), RecordStatus::EndOfData, 1);
    // Questions 1 and 2 have their eleven parameters each, and question 3 has five.
    row("ends in the parameters", firstLines(three, HeaderLines + 21 + 11 * 2 + 5),
        RecordStatus::EndOfData, 3);
    // Three bytes are the final line break and the single digit before it, so the last parameter
    // is gone.
    row("ends one field short", three.left(three.size() - 3), RecordStatus::EndOfData, 3);

    QByteArray quotedCount = three;
    // The question count is the third line, after the title and the first header value. The
    // replaced length runs to the start of the fourth line, so it includes the line break.
    const qsizetype countAt = firstLines(three, 2).size();
    quotedCount.replace(countAt, firstLines(three, 3).size() - countAt, "\"3\"\r\n");
    // The quotes make the field a text, even though it holds a digit.
    row("question count as text", quotedCount, RecordStatus::NotANumber, 0);

    QByteArray textParam = three;
    const QByteArray beforeParams = firstLines(three, HeaderLines + 21);
    // The extra field stands where the first parameter of question 1 is expected and pushes the
    // others back by one.
    textParam.insert(beforeParams.size(), "\"1\"\r\n");
    row("text among the parameters", textParam, RecordStatus::NotANumber, 1);

    // Four texts of question 1 are whole, and the fifth opens a quote that runs to the end of the
    // data.
    QByteArray unclosed = firstLines(three, HeaderLines + 4) + "\"never closed";
    row("unclosed text", unclosed, RecordStatus::UnclosedQuote, 1);
}

void TestFileTest::rejectsBadFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(int, row);
    RunState state;
    markHeader(state);
    TestFile file;
    // Earlier contents are put in place so that a load which fails halfway would be seen to
    // overwrite them.
    file.TestTitle = QStringLiteral("прежний");
    file.QuestionTexts.set(1, 0, u"прежний вопрос");
    const TestFile::LoadResult result = file.loadBytes(bytes, state);
    QVERIFY(!result.ok);
    // Comparing names instead of numbers makes a failure message readable.
    QCOMPARE(recordStatusName(result.status), recordStatusName(RecordStatus(status)));
    QCOMPARE(result.row, row);
    checkHeaderMarked(state);
    QCOMPARE(file.TestTitle, QStringLiteral("прежний"));
    QCOMPARE(file.text(1, 0), QStringLiteral("прежний вопрос"));
    // Some of the cut files contain a complete question 2, yet none of it may show up after the
    // failure.
    QVERIFY(file.text(2, 0).isEmpty());
}

// The texts share one buffer: replacing texts again and again (as the editor and the converter
// fill a table) keeps every other text, however often the buffer is compacted.
void TestFileTest::textTableKeepsEveryCell()
{
    TextTable table;
    std::array<std::array<QString, TextTable::Columns>, TextTable::Rows> model;
    // A fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(1251);
    // With 51 * 7 = 357 cells, each is replaced about 56 times on average.
    for (int step = 0; step < 20000; ++step) {
        const int r = int(random() % TextTable::Rows);
        const int c = int(random() % TextTable::Columns);
        // Every seventh step empties a cell. The others repeat one letter 0 to 299 times, and step
        // % 32 walks from а to я, so both growing and shrinking texts occur.
        const QString text = step % 7 == 0
            ? QString()
            : QString(int(random() % 300), QChar(u'а' + char16_t(step % 32)));
        table.set(r, c, text);
        model[size_t(r)][size_t(c)] = text;
    }
    for (int r = 0; r < TextTable::Rows; ++r) {
        for (int c = 0; c < TextTable::Columns; ++c)
            QCOMPARE(table.text(r, c), model[size_t(r)][size_t(c)]);
    }
    // A change in the copy must not reach the original, and comparing rows must see a difference
    // in row 5 only.
    TextTable copy = table;
    copy.set(5, 0, u"в копии");
    QCOMPARE(table.text(5, 0), model[5][0]);
    QVERIFY(!copy.rowEquals(5, table));
    QVERIFY(copy.rowEquals(6, table));

    // Outside the table nothing is kept and nothing is shown.
    for (const auto &[r, c] : { std::pair { -1, 0 }, { 51, 0 }, { 0, -1 }, { 0, 7 } }) {
        table.set(r, c, u"мимо");
        QVERIFY(table(r, c).isEmpty());
    }
    // The writes just outside the table must not have spilled into its last cell.
    QCOMPARE(table.text(50, 6), model[50][6]);
}

void TestFileTest::ignoresFieldsAfterTheLastParameter()
{
    RunState state;
    TestFile file;
    QByteArray bytes = Fixtures::testFile(testWith(2));
    bytes.chop(2); // the last field ends with the data
    // An unclosed quote is an error wherever it is read, so this loads only if reading stops after
    // the eleventh parameter of question 2.
    bytes += ",\"лишнее\", 1, 2\r\n\"не закрыто";
    QVERIFY(file.loadBytes(bytes, state));
    QCOMPARE(file.param(2, TestFile::QuestionKind), 0.0f);

    // Without a question, the file may end right after the twelfth header value.
    const QByteArray header = firstLines(Fixtures::testFile(testWith(0)), HeaderLines);
    // Dropping the last line break makes the final header value end with the data. A count of 0
    // means nothing further is needed.
    QVERIFY(file.loadBytes(header.left(header.size() - 2), state));
}

void TestFileTest::hashesTheBytesLoaded_data()
{
    QTest::addColumn<qint64>("trailing"); // bytes after the test, left unread by the load
    QTest::addColumn<bool>("hashed");
    QTest::newRow("test only") << qint64(0) << true;
    QTest::newRow("more than a read takes after it") << qint64(300 * 1024) << true;
    QTest::newRow("longer than any test") << TestFile::MaxHashedBytes << false;
}

// The hash is of the whole file as the load opened it, trailing bytes too, through that one
// opening; a file far beyond any test is not read to its end for it.
void TestFileTest::hashesTheBytesLoaded()
{
    QFETCH(qint64, trailing);
    QFETCH(bool, hashed);
    QTemporaryDir dir;
    const QByteArray test = Fixtures::testFile(testWith(3));
    const QString path = Fixtures::writeFile(dir, QStringLiteral("t.tst"), test);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(test.size() + trailing)); // zeros, sparse where the system can
    }
    QByteArray bytes = test;
    bytes.append(trailing < (1 << 20) ? qsizetype(trailing) : 0, '\0');
    RunState state;
    TestFile file;
    QVERIFY(file.load(path, state));
    QCOMPARE(file.sha256(),
        hashed ? QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())
               : QString());
    QVERIFY(file.loadBytes(test, state));
    QCOMPARE(file.sha256(),
        QString::fromLatin1(QCryptographicHash::hash(test, QCryptographicHash::Sha256).toHex()));
}

// Halves go to the even neighbor: 2.5 gives 2 and 3.5 gives 4. An empty or negative count means no
// questions.
void TestFileTest::roundsQuestionCount_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<int>("rows");
    QTest::newRow("2.5 reads 2 rows") << QByteArray("2.5") << 2;
    QTest::newRow("3.5 reads 4 rows") << QByteArray("3.5") << 4;
    QTest::newRow("3.4 reads 3 rows") << QByteArray("3.4") << 3;
    QTest::newRow("empty reads none") << QByteArray() << 0;
    QTest::newRow("negative reads none") << QByteArray("-2") << 0;
}

// The count is rounded as every whole number from the header, so the run asks from exactly the
// rows that were read.
void TestFileTest::roundsQuestionCount()
{
    QFETCH(QByteArray, count);
    QFETCH(int, rows);
    // The rows of a file with `rows` questions, under a count written as `count`.
    QByteArray bytes = Fixtures::testFile(testWith(rows));
    const QByteArray two = firstLines(bytes, 2);
    // The first three lines are replaced by two unchanged ones and the new count. The rest holds
    // exactly the expected rows, so rounding 2.5 up to 3 would run out of data.
    bytes.replace(0, firstLines(bytes, 3).size(), QByteArray(two + count + "\r\n"));
    RunState state;
    TestFile file;
    QVERIFY(file.loadBytes(bytes, state));
    // The limit at 0 lets a negative count match the expected zero rows.
    QCOMPARE(qMax(0, state.TestSettings[RunState::QuestionCount].toIndex()), rows);
    if (rows > 0)
        QCOMPARE(file.text(rows, 0), QStringLiteral("Вопрос %1").arg(rows));
    QVERIFY(file.text(rows + 1, 0).isEmpty());
}

// A missing file and a damaged one must give the same single message each, and neither may touch
// the header.
void TestFileTest::reportsFailureAndKeepsHeader()
{
    QTemporaryDir dir;
    RunState state;
    QString path;
    markHeader(state);
    ScriptedDialogs dialogs;
    TestFile file;

    path = dir.filePath(QStringLiteral("нет такого.tst"));
    QVERIFY(!file.OpenFile(path, state, dialogs));
    // Twenty lines are the 13 of the header and the seven texts of question 1, so the load stops
    // at question 2.
    path = Fixtures::writeFile(
        dir, QStringLiteral("short.tst"), firstLines(Fixtures::testFile(testWith(3)), 20));
    QVERIFY(!file.OpenFile(path, state, dialogs));

    const QList<ScriptedDialogs::Call> messages = dialogs.messages();
    QCOMPARE(messages.size(), 2);
    for (const ScriptedDialogs::Call &m : messages) {
        QCOMPARE(m.text, QStringLiteral("Невозможно открыть файл!"));
        QCOMPARE(m.title, QStringLiteral("Ошибка в файле теста"));
        QCOMPARE(m.icon, DialogServices::Icon::Error);
        QCOMPARE(m.buttons, DialogServices::Buttons::Ok);
    }
    checkHeaderMarked(state);

    // Forgetting the two earlier messages lets the next check show that a successful open asks and
    // reports nothing.
    dialogs.clear();
    path = Fixtures::writeFile(dir, QStringLiteral("ok.tst"), Fixtures::testFile(testWith(1)));
    QVERIFY(file.OpenFile(path, state, dialogs));
    QVERIFY(dialogs.calls.isEmpty());
    QCOMPARE(state.TestSettings[RunState::QuestionCount].toDouble(), 1.0);
}

// The directory runs up to and including the last separator, whichever of the two kinds it is.
// Without a separator it is empty.
void TestFileTest::takesDirectory_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("dir");
    QTest::newRow("backslashes") << "C:\\Тесты\\физика.tst"
                                 << "C:\\Тесты\\";
    QTest::newRow("slashes") << "/home/учитель/tests/a.tst"
                             << "/home/учитель/tests/";
    QTest::newRow("mixed, last one counts") << "C:\\a/b\\c.tst"
                                            << "C:\\a/b\\";
    QTest::newRow("root") << "\\a.tst"
                          << "\\";
    QTest::newRow("no separator") << "a.tst" << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestFileTest::takesDirectory()
{
    QFETCH(QString, path);
    QFETCH(QString, dir);
    QCOMPARE(TestFile::directoryOf(path), dir);
    // The paths need not exist: the result of the load is ignored, as the path and directory must
    // be set even when reading fails.
    RunState state;
    TestFile file;
    (void)file.load(path, state);
    QCOMPARE(file.TestPath, path);
    QCOMPARE(file.TestDir, dir);
}

// A path without a separator leaves TestDir as it was: pictures are then taken relative to the
// current directory of the process, or of the directory an earlier load set.
void TestFileTest::keepsDirectoryWithoutSeparator()
{
    RunState state;
    TestFile file;
    file.TestDir = QStringLiteral("D:\\old\\");
    const QString path = QStringLiteral("a.tst");
    (void)file.load(path, state);
    QCOMPARE(file.TestDir, QStringLiteral("D:\\old\\"));
}

// A path with backslashes and different letter case must find the file, also where the file system
// tells upper from lower case.
void TestFileTest::opensWindowsStylePath()
{
    QTemporaryDir dir;
    const QString path
        = Fixtures::writeFile(dir, QStringLiteral("Sub/Test.tst"), Fixtures::testFile(testWith(1)));
    QString windowsStyle = path;
    windowsStyle.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Only the part created by this test changes its case. The temporary directory keeps its own
    // spelling.
    windowsStyle.replace(QStringLiteral("Sub\\Test.tst"), QStringLiteral("sub\\TEST.TST"));
    RunState state;
    TestFile file;
    QVERIFY(file.load(windowsStyle, state));
    // The directory keeps the spelling that was passed in, not the one on disk.
    QVERIFY(file.TestDir.endsWith(QStringLiteral("sub\\")));
}

// The title alone is read from the file's first bytes where they hold it whole, and the general
// way otherwise: either way as a reader of the whole file reads it.
void TestFileTest::readsTitleAsTheReaderDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray rest = Fixtures::testFile(testWith(2));
    const QByteArray afterTitle = rest.mid(rest.indexOf("\r\n") + 2);
    const QByteArray title = "\"\xc3\xe5\xee\xe3\xf0\xe0\xf4\xe8\xff\"";
    // The first read takes 4096 bytes: these fields end right at its end, or run past it.
    const auto quotedOf = [](qsizetype length) {
        QByteArray field(length + 2, 'x');
        field.front() = field.back() = '"';
        return field;
    };
    QTest::newRow("usual") << title + "\r\n" + afterTitle;
    QTest::newRow("longer than the first read") << quotedOf(5000) + "\r\n" + afterTitle;
    QTest::newRow("closing quote the last byte read") << quotedOf(4094) + "\r\n" + afterTitle;
    QTest::newRow("CR the last byte read") << quotedOf(4093) + "\r\n" + afterTitle;
    QTest::newRow("LF the first byte after") << quotedOf(4094) + "\n" + afterTitle;
    QTest::newRow("the whole file, no line end") << title;
    QTest::newRow("blanks before the quote") << "  " + title + "\r\n" + afterTitle;
    QTest::newRow("text after the closing quote") << title + "xy,\r\n" + afterTitle;
    QTest::newRow("unquoted") << QByteArray("Без кавычек\r\n") + afterTitle;
    QTest::newRow("unclosed quote") << QByteArray("\"abc");
    QTest::newRow("unclosed quote past the first read") << quotedOf(6000).chopped(1);
    QTest::newRow("empty file") << QByteArray();
}

void TestFileTest::readsTitleAsTheReaderDoes()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = Fixtures::writeFile(dir, QStringLiteral("test.tst"), bytes);
    RecordReader reader;
    QString expected;
    RecordStatus expectedStatus = TestFile::openReader(reader, path);
    QCOMPARE(expectedStatus, RecordStatus::Ok);
    expectedStatus = reader.readText(expected);
    QString title = QStringLiteral("unchanged");
    QCOMPARE(TestFile::readTitle(path, title), expectedStatus);
    if (expectedStatus == RecordStatus::Ok)
        QCOMPARE(title, expected);
#ifdef Q_OS_UNIX
    // Neither a named pipe nor a folder is read, nor waited for.
    const QString pipe = dir.filePath(QStringLiteral("pipe.tst"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QCOMPARE(TestFile::readTitle(pipe, title), RecordStatus::CannotOpen);
    QCOMPARE(TestFile::readTitle(dir.path(), title), RecordStatus::CannotOpen);
#endif
}

// Only exactly 1, 2 and 3 have a name. Anything else gives an empty string and is not rounded to a
// neighbor.
void TestFileTest::namesFonts_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("1.0") << 1.0 << QStringLiteral("Arial Cyr");
    QTest::newRow("2") << 2.0 << QStringLiteral("MS Sans Serif");
    QTest::newRow("3") << 3.0 << QStringLiteral("Times New Roman");
    QTest::newRow("0") << 0.0 << QString();
    QTest::newRow("4") << 4.0 << QString();
    QTest::newRow("1.5") << 1.5 << QString();
    QTest::newRow("-1") << -1.0 << QString();
    // The next float above 1, about 1.00000012, is the closest wrong value a float parameter can
    // hold.
    QTest::newRow("just above 1") << double(std::nextafter(1.0f, 2.0f)) << QString();
}

void TestFileTest::namesFonts()
{
    QFETCH(double, number);
    QFETCH(QString, name);
    QCOMPARE(TestFile::NameFont(number), name);
}

ERUDAN_TEST_GUILESS_MAIN(TestFileTest)
#include "tst_testfile.moc"
