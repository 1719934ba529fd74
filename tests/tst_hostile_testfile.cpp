// Test files as a careless editor or a damaged disk may leave them: every one either loads,
// with the values the program cannot use sensibly brought into range, or fails with the
// loader's message. None may crash, hang or allocate without bound.
#include "core/RunState.h"
#include "runner/TestFile.h"
#include "support/Fixtures.h"
#include "support/HostileRows.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using Fixtures::noise;

namespace {

// Most inputs here start as a valid test split into one field per line; the helpers swap single
// fields by number, join the lines again and hand the bytes to the loader. The data slots pair
// such bytes with an expected failure or an expected value, and the slots of the same name check
// it on a fresh state and file. Field numbers are worked out from this row count, so it must equal
// the number of questions that baseFields builds; otherwise paramField points at the wrong line.
constexpr int Rows = 2;

// A valid test of two questions (three and five answers) as its fields, one per line.
QList<QByteArray> baseFields()
{
    Fixtures::Test test;
    test.title = QStringLiteral("Проверка");
    Fixtures::Question q1;
    q1.answers = { QStringLiteral("Один"), QStringLiteral("Два"), QStringLiteral("Три") };
    // Answers are counted from 0, so 2 is the third and last answer here and 4 below is the fifth,
    // the highest value the loader takes.
    q1.rightAnswer = 2;
    Fixtures::Question q2;
    q2.answers = { "А", "Б", "В", "Г", "Д" };
    q2.rightAnswer = 4;
    // The second question is a picture question, so the rows that turn its kind into text (0) show
    // a real change from 1.
    q2.kind = 1;
    q2.picture = QStringLiteral("нет.bmp");
    q2.pictureHeight = 1500;
    q2.pictureWidth = 2000;
    test.questions = { q1, q2 };
    test.timeLimit = 20;
    // The password must be on: the loader checks the password codes only then, and the rows with a
    // bad code would load if this were 0.
    test.passwordOn = 1;
    test.password = QStringLiteral("ab12");
    return Fixtures::lines(Fixtures::testFile(test));
}

QByteArray join(const QList<QByteArray> &fields)
{
    return Fixtures::joinLines(fields);
}

// Field numbers: 0 the title, 1 to 12 the header, then the texts, then the parameters.
int headerField(int k)
{
    return k;
}
int paramField(int row, int column)
{
    return 1 + TestFile::HeaderCount + TestFile::TextColumns * Rows
        + (TestFile::ParamColumns - 1) * (row - 1) + column - 1;
}

// Works on a new copy of the base fields, so changes never pile up between rows. Values go in as
// raw bytes: quotes are part of the value, which is how a row makes a number into a text or leaves
// a quote open.
QByteArray withFields(const QList<QPair<int, QByteArray>> &changes)
{
    QList<QByteArray> fields = baseFields();
    for (const auto &[field, value] : changes)
        fields[field] = value;
    return join(fields);
}

QByteArray withField(int field, const QByteArray &value)
{
    return withFields({ { field, value } });
}

// Slots without a case of their own all get the last name, so rows built in a loop over slots add
// the slot number to stay distinct.
const char *headerName(int k)
{
    switch (k) {
    case RunState::QuestionCount:
        return "QuestionCount";
    case RunState::TimeLimit:
        return "TimeLimit";
    case RunState::PasswordOn:
        return "PasswordOn";
    case RunState::AskCount:
        return "AskCount";
    case RunState::CurrentRow:
        return "CurrentRow";
    default:
        return "PasswordCode";
    }
}

// The order must follow the parameter columns of TestFile; the blank entry stands for column 0,
// which the file does not store.
const char *paramName(int c)
{
    static const char *names[] = { "", "RightAnswer", "LastAnswerIndex", "QuestionFont",
        "QuestionFontSize", "QuestionColor", "AnswerFont", "AnswerFontSize", "AnswerColor",
        "PictureHeight", "PictureWidth", "QuestionKind" };
    return names[c];
}

} // namespace

class HostileTestFileTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void baseFileLoads();
    void fails_data();
    void fails();
    void takenWithAFinding_data();
    void takenWithAFinding();
    void clamps_data();
    void clamps();
    void truncatedAnywhere();
    void notARegularFile_data();
    void notARegularFile();
    void storedFixtures_data();
    void storedFixtures();
};

// Guards the other tests: if the base file itself did not load, every row in fails that changes
// one field of it would pass for the wrong reason. Reading row 2 also shows that the parameters of
// the second question land in their own row.
void HostileTestFileTest::baseFileLoads()
{
    RunState state;
    TestFile file;
    QVERIFY(file.loadBytes(join(baseFields()), state));
    QCOMPARE(file.param(2, TestFile::RightAnswer), 4.0f);
    QCOMPARE(file.param(2, TestFile::QuestionKind), 1.0f);
    QCOMPARE(state[RunState::TimeLimit].toDouble(), 20.0);
}

void HostileTestFileTest::fails_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("blanks only") << QByteArray(5000, ' ');
    QTest::newRow("line ends only") << QByteArray("\r\n\r\n\n\r\r\n");
    QTest::newRow("only the title") << QByteArray("\"Тест\"\r\n");
    QTest::newRow("title never closed") << QByteArray("\"Тест, 0, 1, 2\r\n");
    QTest::newRow("answer never closed") << withField(15, "\"Один");
    QTest::newRow("NUL bytes") << QByteArray(300, '\0');
    for (quint32 seed = 1; seed <= 4; ++seed)
        QTest::addRow("binary noise %u", seed) << noise(4096, seed);
    QTest::newRow("noise after the header") << join(baseFields().mid(0, 13)) + noise(2000, 9);

    // 51 rows: the count, then texts and parameters for all 51.
    Fixtures::Test big;
    for (int r = 0; r < 51; ++r)
        big.questions.append(Fixtures::Question());
    QTest::newRow("51 rows") << Fixtures::testFile(big);
    QTest::newRow("count far beyond the table") << withField(headerField(2), "1E9");
    QTest::newRow("count beyond double range") << withField(headerField(2), "1E999");

    // Texts where the program needs numbers: the header values it uses, every parameter.
    for (int k : { 2, 4, 5, 6, 8, 10, 11, 12 }) {
        QTest::addRow("quoted text in %s (%d)", headerName(k), k)
            << withField(headerField(k), "\"1\"");
        QTest::addRow("word in %s (%d)", headerName(k), k) << withField(headerField(k), "один");
    }
    for (int c = 1; c < TestFile::ParamColumns; ++c) {
        QTest::addRow("quoted text in %s", paramName(c)) << withField(paramField(1, c), "\"0\"");
        QTest::addRow("word in %s", paramName(c)) << withField(paramField(2, c), "0x10");
        QTest::addRow("beyond float range in %s", paramName(c))
            << withField(paramField(1, c), "3.5E+38");
    }

    // A right answer that names none of the five answer rows.
    QTest::newRow("right answer after the fifth") << withField(paramField(2, 1), "5");
    QTest::newRow("right answer 10, the no-run mark") << withField(paramField(2, 1), "10");
    QTest::newRow("negative right answer") << withField(paramField(1, 1), "-1");
    QTest::newRow("huge right answer") << withField(paramField(1, 1), "1E30");
    QTest::newRow("right answer rounds past the fifth") << withField(paramField(1, 1), "4.5001");

    // A password that no keyboard can type would lock the result window for good.
    QTest::newRow("password code above 255") << withField(headerField(7), "256");
    QTest::newRow("negative password code") << withField(headerField(6), "-32");
    QTest::newRow("password code with a fraction") << withField(headerField(9), "65.5");
    for (const char *code : { "0", "9", "13", "31", "127", "152" })
        QTest::addRow("password code %s, no key types it", code) << withField(headerField(8), code);
}

void HostileTestFileTest::takenWithAFinding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind"); // LoadFinding::Kind
    QTest::addColumn<int>("index"); // the header slot or text column the finding names

    // Typed on Windows with Alt and the code: the test opens, and the checker warns.
    for (const char *code : { "160", "173" }) {
        QTest::addRow("password code %s, typed only with Alt", code) << withField(headerField(8),
            code) << int(LoadFinding::Kind::PasswordCodeHardToType) << 8;
    }
    // A text one character beyond what a test window shows, in every text but the picture's file
    // name: taken whole, shown cut.
    const QByteArray overlong = '"' + QByteArray(TestFile::MaxTextLength + 1, 'x') + '"';
    QTest::newRow("title beyond the longest text")
        << withField(0, overlong) << int(LoadFinding::Kind::TextBeyondDisplay) << 0;
    for (int c = 0; c < TestFile::PictureColumn; ++c) {
        const int field = 1 + TestFile::HeaderCount + TestFile::TextColumns + c; // row 2
        QTest::addRow("text %d of a row beyond the longest text", c)
            << withField(field, overlong) << int(LoadFinding::Kind::TextBeyondDisplay) << c;
    }
}

void HostileTestFileTest::takenWithAFinding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(int, index);
    RunState state;
    TestFile file;
    const TestFile::LoadResult result = file.loadBytes(bytes, state);
    QVERIFY2(result.ok, recordStatusName(result.status));
    const auto found = std::find_if(result.findings.cbegin(), result.findings.cend(),
        [&](const LoadFinding &f) { return int(f.kind) == kind; });
    QVERIFY(found != result.findings.cend());
    QCOMPARE(found->index, index);

    // Through the window's entry point nobody is told anything.
    QTemporaryDir dir;
    const QString path = Fixtures::writeFile(dir, QStringLiteral("taken.tst"), bytes);
    ScriptedDialogs dialogs;
    QVERIFY(TestFile().OpenFile(path, state, dialogs));
    QVERIFY(dialogs.messages().isEmpty());
}

void HostileTestFileTest::fails()
{
    QFETCH(QByteArray, bytes);
    RunState state;
    // A mark unlike the base file's count of 2: if a failed load wrote its header before finding
    // the fault, the 7 would be gone.
    state[RunState::QuestionCount] = GeneralValue::number(7);
    TestFile file;
    QVERIFY(!file.loadBytes(bytes, state));
    QCOMPARE(state[RunState::QuestionCount].toDouble(), 7.0); // nothing committed

    // Through the window's entry point the user sees the one message.
    QTemporaryDir dir;
    // The same bytes go through a real file this time, so reading from disk and reporting are
    // covered as well as parsing.
    const QString path = Fixtures::writeFile(dir, QStringLiteral("bad.tst"), bytes);
    ScriptedDialogs dialogs;
    QVERIFY(!TestFile().OpenFile(path, state, dialogs));
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().first().text, QStringLiteral("Невозможно открыть файл!"));
}

void HostileTestFileTest::clamps_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("row"); // 0: a header slot, else a question row
    QTest::addColumn<int>("index"); // slot or parameter column
    QTest::addColumn<double>("expected");

    // The slot picks both the line to change and the value to check afterwards; row 0 tells clamps
    // to look in the state and not in the question table.
    auto header = [](const char *what, int k, const QByteArray &value, double expected) {
        QTest::addRow("%s %s", headerName(k), what)
            << withField(headerField(k), value) << 0 << k << expected;
    };
    header("negative", RunState::TimeLimit, "-5", 0);
    header("half rounds to even", RunState::TimeLimit, "2.5", 2);
    header("fraction rounds", RunState::TimeLimit, "3.7", 4);
    header("huge", RunState::TimeLimit, "1E9", 32767);
    header("empty", RunState::TimeLimit, "", 0);
    header("zero", RunState::AskCount, "0", 1);
    header("negative", RunState::AskCount, "-3", 1);
    header("fraction", RunState::AskCount, "1.5", 2);
    header("above the rows stays", RunState::AskCount, "20", 20);
    header("huge", RunState::AskCount, "1E20", 32767);
    // 1.5 rounds to 2, which is the number of rows the file holds, so the lines after it still
    // fall into place.
    header("half", RunState::QuestionCount, "1.5", 2);
    header("above the table", RunState::CurrentRow, "51", 50);
    header("far above the table", RunState::CurrentRow, "1E9", 50);
    header("negative", RunState::CurrentRow, "-1", 0);
    header("fraction", RunState::CurrentRow, "1.5", 2);
    // Unlike the counts, this value is neither rounded nor clamped but kept as read.
    header("not one is off", RunState::PasswordOn, "2", 2);
    header("beyond every bound is off", RunState::PasswordOn, "-1E30", -1e30);
    header("below every bound", RunState::TimeLimit, "-1E300", 0);
    // An overflowing number ends at the upper bound here, while the same text as the question
    // count makes the load fail.
    header("beyond double range", RunState::TimeLimit, "1E999", 32767);
    header("beyond double range", RunState::AskCount, "1E999", 32767);
    header("below every bound", RunState::CurrentRow, "-1E300", 0);
    // The codes around those no key types still load with the password on.
    for (int code : { 32, 126, 128, 151, 153, 255 })
        QTest::addRow("password code %d loads", code)
            << withField(headerField(8), QByteArray::number(code)) << 0 << 8 << double(code);
    // 256.5 is both above 255 and a fraction, and either would fail with the password on. With
    // slot 5 at 0 the codes are not checked, and the value is kept unrounded.
    QTest::newRow("codes held without the password")
        << withFields({ { headerField(5), "0" }, { headerField(7), "256.5" } }) << 0 << 7 << 256.5;
    QTest::newRow("unused header value 1 held")
        << withField(headerField(1), "-1E300") << 0 << 1 << -1e300;
    // Slot 3 may even hold a text, which reads as 0 when asked for a number.
    QTest::newRow("unused header value 3 held")
        << withField(headerField(3), "\"текст\"") << 0 << 3 << 0.0;

    auto param = [](const char *what, int row, int c, const QByteArray &value, double expected) {
        QTest::addRow("%s %s", paramName(c), what)
            << withField(paramField(row, c), value) << row << c << expected;
    };
    // This index is held between 1 and 4 after rounding, so 0 and -2 both give 1, and 7 gives 4.
    param("zero", 1, TestFile::LastAnswerIndex, "0", 1);
    param("zero", 2, TestFile::LastAnswerIndex, "0", 1);
    param("above 4", 2, TestFile::LastAnswerIndex, "7", 4);
    param("huge", 2, TestFile::LastAnswerIndex, "1E30", 4);
    param("negative", 1, TestFile::LastAnswerIndex, "-2", 1);
    param("fraction", 1, TestFile::LastAnswerIndex, "2.4", 2);
    param("fraction", 1, TestFile::RightAnswer, "1.5", 2);
    // Beyond the question's answers: a hidden row that never scores, as stored.
    param("after the last answer stays", 1, TestFile::RightAnswer, "3", 3);
    param("half rounds to the fifth", 1, TestFile::RightAnswer, "4.5", 4);
    // The kind is not rounded: a value other than exactly 1 becomes 0, so 0.5 and 2 are both text
    // questions.
    param("2 is text", 2, TestFile::QuestionKind, "2", 0);
    param("half is text", 2, TestFile::QuestionKind, "0.5", 0);
    param("negative is text", 2, TestFile::QuestionKind, "-1", 0);
    param("1.0 is a picture", 1, TestFile::QuestionKind, "1.0", 1);
    param("zero", 1, TestFile::QuestionFontSize, "0", 1);
    param("negative", 1, TestFile::AnswerFontSize, "-12", 1);
    param("huge", 2, TestFile::QuestionFontSize, "1E30", 1000);
    // Font sizes are held between 1 and 1000 but keep their fraction.
    param("fraction stays", 2, TestFile::AnswerFontSize, "9.75", 9.75);
    param("negative", 2, TestFile::PictureHeight, "-100", 0);
    param("huge", 2, TestFile::PictureWidth, "1E30", 32767);
    param("negative", 1, TestFile::QuestionColor, "-1", 0);
    // A colour out of range becomes 0 and is not moved to the nearest bound: 16777216 is 2 to the
    // power 24, one above the largest colour, yet gives 0 and not 16777215.
    param("beyond 24 bits", 1, TestFile::AnswerColor, "16777216", 0);
    param("largest stays", 1, TestFile::AnswerColor, "16777215", 16777215);
    param("any number stays", 1, TestFile::QuestionFont, "-7.5", -7.5);
}

void HostileTestFileTest::clamps()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, row);
    QFETCH(int, index);
    QFETCH(double, expected);
    RunState state;
    TestFile file;
    const TestFile::LoadResult result = file.loadBytes(bytes, state);
    // On failure the message names the loader's status, since the row name alone would not tell
    // why a file was refused.
    QVERIFY2(result.ok, recordStatusName(result.status));
    if (row == 0) {
        // A text also reads as 0, so without this check a slot left as text would pass where 0 is
        // expected.
        if (index != 1 && index != 3) // held as read
            QVERIFY(state.TestSettings[size_t(index)].isNumber());
        QCOMPARE(state.TestSettings[size_t(index)].toDouble(), expected);
    } else {
        // The table holds floats; the expected values, up to 16777215, fit a float exactly, so
        // widening to double loses nothing.
        QCOMPARE(double(file.param(row, TestFile::Param(index))), expected);
    }
}

// Cut anywhere, a file loads only when the cut falls inside or after its last field.
void HostileTestFileTest::truncatedAnywhere()
{
    const QByteArray whole = join(baseFields());
    // Searching back from size - 3 skips the line end that closes the file and finds the one
    // before the last field; adding 2 gives that field's first byte. For "A\r\n1\r\n", 6 bytes
    // long, this is 3: a cut at 3 lacks the field and must fail, a cut at 4 keeps the "1" and must
    // load.
    const qsizetype lastField = whole.lastIndexOf("\r\n", whole.size() - 3) + 2;
    for (qsizetype n = 0; n <= whole.size(); ++n) {
        RunState state;
        TestFile file;
        const bool loaded = file.loadBytes(whole.left(n), state).ok;
        QVERIFY2(loaded == (n > lastField), qPrintable(QStringLiteral("cut at %1").arg(n)));
    }
}

// A test path may name anything: a named pipe (opening it waited for a writer), a device that
// never ends, a folder. Each fails like a missing file.
void HostileTestFileTest::notARegularFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("folder") << QStringLiteral("folder.tst");
#ifdef Q_OS_UNIX
    QTest::newRow("named pipe") << QStringLiteral("pipe.tst");
    QTest::newRow("device") << QStringLiteral("zero.tst");
#endif
}

void HostileTestFileTest::notARegularFile()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // All the odd entries are made for every row, and the row's name picks the one to open.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.tst")));
#ifdef Q_OS_UNIX
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.tst"))), 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.tst"))));
#endif
    RunState state;
    ScriptedDialogs dialogs;
    // Checked before the load, so that a wrong answer about the kind of file shows here and not as
    // a test that hangs in OpenFile.
    QVERIFY(!RecordReader::canOpen(path));
    QVERIFY(!TestFile().OpenFile(path, state, dialogs));
    QCOMPARE(dialogs.messages().size(), 1);
}

// Inputs kept from fuzzing and crafted by hand: "load-*" must load, "fail-*" must fail.
void HostileTestFileTest::storedFixtures_data()
{
    // The second argument names the bool column that storedFixtures fetches, so the two names must
    // change together.
    QVERIFY(Fixtures::addStoredHostileRows(QStringLiteral("*.tst"), "loads"));
}

void HostileTestFileTest::storedFixtures()
{
    QFETCH(QString, path);
    QFETCH(bool, loads);
    RunState state;
    TestFile file;
    // Loads by path and not from bytes, so these inputs also pass through the loader's own reading
    // of the file.
    QCOMPARE(file.load(path, state).ok, loads);
}

// The loader and the scripted dialogs open no window, so these tests run without the GUI main that
// the window tests use.
ERUDAN_TEST_GUILESS_MAIN(HostileTestFileTest)
#include "tst_hostile_testfile.moc"
