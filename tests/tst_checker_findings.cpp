// erudan-check's findings, one small fixture for each: severity, code, line and question.
#include "checker/CatalogueCheck.h"
#include "checker/Report.h"
#include "platform/InstalledFonts.h"
#include "runner/LineIndex.h"
#include "runner/TestFile.h"
#include "runner/TestFileCheck.h"
#include "support/CheckerFixtures.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QtTest>

using namespace CheckerFixtures;

namespace {

// Number of questions in baseTest(). It is the first argument of paramLine(), as 50 is for the
// fifty-question file below, so a question added to baseTest() must be counted here or the rows
// would change and expect the wrong field.
constexpr int Rows = 2;

// Other cases lean on these values: question 1 has three different answers, while question 2 fills
// only two, which leaves room for a right answer of 3 that points at an empty one. The fonts,
// sizes and time limit are the defaults of the fixtures.
Fixtures::Test baseTest()
{
    Fixtures::Test test;
    test.title = QStringLiteral("Проверка");
    Fixtures::Question q1;
    q1.answers = { QStringLiteral("Один"), QStringLiteral("Два"), QStringLiteral("Три") };
    q1.rightAnswer = 2;
    Fixtures::Question q2;
    q2.answers = { QStringLiteral("А"), QStringLiteral("Б") };
    test.questions = { q1, q2 };
    return test;
}

// The fields of the base test, one per line, to be changed one at a time.
QList<QByteArray> baseFields(const Fixtures::Test &test = baseTest())
{
    return Fixtures::lines(Fixtures::testFile(test));
}

QByteArray joined(const QList<QByteArray> &fields)
{
    return Fixtures::joinLines(fields);
}

// Replaces one field and keeps the number of lines, so the changed line is also the one to expect
// in the finding. Lines count from 1, list entries from 0. The value goes in as raw bytes: quotes
// make it a text, and Russian letters must already be in Windows-1251.
QByteArray withLine(int line, const QByteArray &value, const Fixtures::Test &test = baseTest())
{
    QList<QByteArray> fields = baseFields(test);
    fields[line - 1] = value;
    return joined(fields);
}

// The finding with this code, or one with an empty code.
Finding findingOf(const FileReport &report, const QString &code)
{
    for (const Finding &f : report.findings) {
        if (f.code == code)
            return f;
    }
    // Callers compare the code first, so a finding that is absent fails there with the whole
    // report printed, not later on the fields of a default Finding.
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Finding::Severity)
Q_DECLARE_METATYPE(Finding::Field)

class CheckerFindingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void testFile_data();
    void testFile();
    void catalogue_data();
    void catalogue();
    void fontStandInIsEnough();
    void samplesAreClean();
    void findingNamesItsField_data();
    void findingNamesItsField();
    void testHeldInMemoryIsCheckedAsItsFile();
    void pictureNamedOutOfTheTestsFolder_data();
    void pictureNamedOutOfTheTestsFolder();
    void notesSayWhatTheTestIs();
    void lineIndex_data();
    void lineIndex();
    void fontconfigAgreesWithQt();

private:
    QString write(const QString &name, const QByteArray &bytes)
    {
        return Fixtures::writeFile(m_dir, name, bytes);
    }

    // Lives as long as the test object: the _data functions write files here that are read only
    // when the rows run.
    QTemporaryDir m_dir;
};

// When this fails QtTest runs none of the other test functions, so they need not ask whether the
// folder exists.
void CheckerFindingsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void CheckerFindingsTest::testFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Finding::Severity>("severity");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("question");
    QTest::addColumn<QStringList>("absentFonts");
    const auto E = Finding::Severity::Error;
    const auto W = Finding::Severity::Warning;
    using T = TestFile;

    auto row = [this](const char *name, const QByteArray &bytes, Finding::Severity severity,
                   const char *code, int line, int question) {
        QTest::newRow(name) << write(QString::fromLatin1(name) + QStringLiteral(".tst"), bytes)
                            << severity << QString::fromLatin1(code) << line << question
                            << QStringList();
    };

    // Refused by the program.
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("нет.tst")) << E
                             << QStringLiteral("file-missing") << 0 << 0 << QStringList();
    QDir(m_dir.path()).mkpath(QStringLiteral("folder.tst"));
    QTest::newRow("folder") << m_dir.filePath(QStringLiteral("folder.tst")) << E
                            << QStringLiteral("not-regular-file") << 0 << 0 << QStringList();
    {
        QList<QByteArray> fields = baseFields();
        fields = fields.mid(0, textLine(1, 4) - 1); // ends before answer 4 of question 1
        row("cut off", joined(fields), E, "cut-off", textLine(1, 4), 1);
    }
    row("text for a number in the header", withLine(headerLine(4), "\"20\""), E, "text-for-number",
        headerLine(4), 0);
    row("text for a number in a question",
        withLine(paramLine(Rows, 2, T::AnswerFontSize), "\"10\""), E, "text-for-number",
        paramLine(Rows, 2, T::AnswerFontSize), 2);
    row("unclosed quote", joined(baseFields().mid(0, textLine(2, 1) - 1)) + "\"A\r\n\r\n", E,
        "unclosed-quote", textLine(2, 1), 2);
    row("number out of range", withLine(paramLine(Rows, 1, T::PictureWidth), "1e40"), E,
        "number-out-of-range", paramLine(Rows, 1, T::PictureWidth), 1);
    {
        Fixtures::Test many = baseTest();
        while (many.questions.size() < 51)
            many.questions.append(Fixtures::Question());
        row("too many questions", Fixtures::testFile(many), E, "too-many-questions", headerLine(2),
            0);
    }
    row("right answer naming no row", withLine(paramLine(Rows, 2, T::RightAnswer), "5"), E,
        "right-answer-no-row", paramLine(Rows, 2, T::RightAnswer), 2);
    {
        Fixtures::Test locked = baseTest();
        locked.passwordOn = 1;
        locked.password = QStringLiteral("ключ");
        row("password code nobody can type", withLine(headerLine(8), "300", locked), E,
            "password-code-untypable", headerLine(8), 0);
    }

    {
        // Long texts, so that the reader refills its buffer many times before the last field.
        Fixtures::Test big = baseTest();
        Fixtures::Question q;
        q.text = QString(TestFile::MaxTextLength, QChar(0x0416)); // Ж
        q.answers.first() = q.text;
        while (big.questions.size() < 50)
            big.questions.append(q);
        QList<QByteArray> fields = baseFields(big);
        fields[paramLine(50, 50, T::QuestionFontSize) - 1] = "0";
        row("far beyond the first chunk", joined(fields), Finding::Severity::Warning,
            "value-out-of-range", paramLine(50, 50, T::QuestionFontSize), 50);
    }

    // Taken, but not as written.
    row("time limit brought into range", withLine(headerLine(4), "-5"), W, "value-out-of-range",
        headerLine(4), 0);
    row("font size brought into range", withLine(paramLine(Rows, 1, T::QuestionFontSize), "0"), W,
        "value-out-of-range", paramLine(Rows, 1, T::QuestionFontSize), 1);
    row("number where a text is due", withLine(textLine(1, 2), "12"), W, "number-for-text",
        textLine(1, 2), 1);
    row("right answer hidden", withLine(paramLine(Rows, 2, T::RightAnswer), "3"), W,
        "right-answer-hidden", paramLine(Rows, 2, T::RightAnswer), 2);
    row("two answers the same",
        withLine(textLine(1, 3), '"' + Fixtures::cp1251(QStringLiteral("Один")) + '"'), W,
        "answers-same", textLine(1, 3), 1);
    row("more asked than there are", withLine(headerLine(11), "5"), W, "ask-count-above-questions",
        headerLine(11), 0);
    {
        Fixtures::Test none = baseTest();
        none.questions.clear();
        row("no questions", Fixtures::testFile(none), W, "no-questions", headerLine(2), 0);
    }
    {
        // Answers are in font 3, "Times New Roman", whose stand-in is "Liberation Serif".
        const QString path = write(QStringLiteral("fonts.tst"), Fixtures::testFile(baseTest()));
        QTest::newRow("font and its stand-in not installed")
            << path << W << QStringLiteral("font-missing") << paramLine(Rows, 1, T::AnswerFont) << 1
            << QStringList { QStringLiteral("Times New Roman") };
    }
    row("unknown font number", withLine(paramLine(Rows, 2, T::QuestionFont), "9"), W,
        "font-number-unknown", paramLine(Rows, 2, T::QuestionFont), 2);

    // Pictures, each in a folder of its own.
    auto picture = [&](const char *name, const QString &stored, const QString &onDisk,
                       const QByteArray &content, const char *code, double width = 1500,
                       Finding::Severity severity = Finding::Severity::Warning) {
        Fixtures::Test test = baseTest();
        Fixtures::Question &q = test.questions[1];
        q.kind = 1;
        q.picture = stored;
        q.pictureWidth = width;
        q.pictureHeight = 1000;
        const QString folder
            = QString::fromLatin1(name).replace(QLatin1Char(' '), QLatin1Char('_'));
        if (!onDisk.isEmpty())
            Fixtures::writeFile(m_dir, folder + QLatin1Char('/') + onDisk, content);
        const QString path = Fixtures::writeFile(
            m_dir, folder + QStringLiteral("/t.tst"), Fixtures::testFile(test));
        const int line = QByteArray(code) == "picture-larger-than-frame"
            ? paramLine(Rows, 2, T::PictureHeight)
            : textLine(2, 6);
        QTest::newRow(name) << path << severity << QString::fromLatin1(code) << line << 2
                            << QStringList();
    };
    const QByteArray png
        = Fixtures::readAll(QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/hostile/tiny.png"));
    QVERIFY(!png.isEmpty());
    picture("picture missing", QStringLiteral("рис.png"), QString(), {}, "picture-missing");
    picture("no picture name", QString(), QString(), {}, "picture-missing");
#ifndef Q_OS_WIN // where such a name is found as it is written
    // Found as the program finds it: a note, not a warning.
    picture("picture found ignoring case", QStringLiteral("РИС.PNG"), QStringLiteral("рис.png"),
        png, "picture-found-ignoring-case", 1500, Finding::Severity::Note);
    picture("picture found by backslash", QStringLiteral("рисунки\\рис.png"),
        QStringLiteral("рисунки/рис.png"), png, "picture-found-by-backslash", 1500,
        Finding::Severity::Note);
#endif
    picture("picture not an image", QStringLiteral("рис.png"), QStringLiteral("рис.png"),
        "это не рисунок\r\n", "picture-not-image");
    picture("picture file empty", QStringLiteral("рис.bmp"), QStringLiteral("рис.bmp"),
        QByteArray(), "picture-not-image");
    picture("picture larger than its frame", QStringLiteral("рис.png"), QStringLiteral("рис.png"),
        png, "picture-larger-than-frame", 20000);
    // 60000 x 60000 pixels claimed in 69 bytes: more than the window decodes.
    picture("picture too large to show", QStringLiteral("рис.png"), QStringLiteral("рис.png"),
        Fixtures::readAll(QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/hostile/bomb.png")),
        "picture-too-large", 20000);
    {
        Fixtures::Test test = baseTest();
        test.questions[1].kind = 1;
        test.questions[1].picture = QStringLiteral("папка");
        QDir(m_dir.path()).mkpath(QStringLiteral("not_regular/папка"));
        const QString path = Fixtures::writeFile(
            m_dir, QStringLiteral("not_regular/t.tst"), Fixtures::testFile(test));
        QTest::newRow("picture not a regular file")
            << path << W << QStringLiteral("picture-not-regular-file") << textLine(2, 6) << 2
            << QStringList();
    }
}

void CheckerFindingsTest::testFile()
{
    QFETCH(QString, path);
    QFETCH(Finding::Severity, severity);
    QFETCH(QString, code);
    QFETCH(int, line);
    QFETCH(int, question);
    QFETCH(QStringList, absentFonts);

    // Each row starts with a fresh table of fonts, so a family removed for one row is back for the
    // next.
    TableFonts fonts;
    for (const QString &family : absentFonts)
        fonts.installed.remove(family);
    TestFileCheck check(fonts);
    const FileReport report = check.check(path);
    const Finding f = findingOf(report, code);
    QVERIFY2(f.code == code, qPrintable(QString::fromUtf8(Report::text({ report }))));
    QCOMPARE(f.severity, severity);
    QCOMPARE(f.line, line);
    QCOMPARE(f.question, question);
    // The wording is not compared here, only that there is some; exact texts are checked in
    // fontStandInIsEnough() and notesSayWhatTheTestIs().
    QVERIFY(!f.message.isEmpty());
    // An error is the program refusing the file, and nothing else is.
    QCOMPARE(report.worst(), severity);
    // Together with the check of worst() this means that a fixture may cause nothing more severe
    // than the finding it is for, and that a file with warnings or notes must still load.
    QCOMPARE(check.loaded(), severity != Finding::Severity::Error);
}

void CheckerFindingsTest::catalogue_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Finding::Severity>("severity");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("line");

    // The records below point to this real file, whose title is "Проверка", so a record is
    // faultless unless its row changes something.
    const QString test = write(QStringLiteral("list/тест.tst"), Fixtures::testFile(baseTest()));
    auto row = [this](const char *name, const QString &lines, Finding::Severity severity,
                   const char *code, int line) {
        // Every '|' becomes a line end, so neither the texts nor the path put in for %1 may
        // contain one. The conversion to Windows-1251 comes after that.
        const QByteArray bytes
            = Fixtures::cp1251(QString(lines).replace(QLatin1Char('|'), QStringLiteral("\r\n")));
        QTest::newRow(name) << write(
            QStringLiteral("list/%1.dat").arg(QString::fromLatin1(name)), bytes)
                            << severity << QString::fromLatin1(code) << line;
    };
    const auto E = Finding::Severity::Error;
    const auto W = Finding::Severity::Warning;
    // One field per line ('|'): the subject count, the names, the test count, then title, path
    // and position of each record.
    const QString record = QStringLiteral("\"Проверка\"|\"%1\"|0|").arg(test);
    row("cut off", QStringLiteral("2|\"Алгебра\"|\"Физика\"|"), E, "cut-off", 4);
    row("no subject", QStringLiteral("0|0|"), E, "catalogue-no-subject", 1);
    row("test file missing", QStringLiteral("1|\"Алгебра\"|1|\"Тест\"|\"/нет/такого.tst\"|0|"), W,
        "catalogue-test-missing", 5);
    row("title differs", QStringLiteral("1|\"Алгебра\"|1|\"Старое\"|\"%1\"|0|").arg(test), W,
        "catalogue-title-differs", 5);
    row("same path twice", QStringLiteral("1|\"Алгебра\"|2|") + record + record, W,
        "catalogue-path-twice", 8);
    row("position naming no subject",
        QStringLiteral("1|\"Алгебра\"|1|\"Проверка\"|\"%1\"|3|").arg(test), W,
        "catalogue-subject-unknown", 6);
    row("subject without tests", QStringLiteral("2|\"Алгебра\"|\"Физика\"|1|") + record,
        Finding::Severity::Note, "catalogue-subject-empty", 3);
}

void CheckerFindingsTest::catalogue()
{
    QFETCH(QString, path);
    QFETCH(Finding::Severity, severity);
    QFETCH(QString, code);
    QFETCH(int, line);

    CatalogueCheck check;
    const FileReport report = check.check(path);
    const Finding f = findingOf(report, code);
    QVERIFY2(f.code == code, qPrintable(QString::fromUtf8(Report::text({ report }))));
    QCOMPARE(f.severity, severity);
    QCOMPARE(f.line, line);
    QCOMPARE(report.worst(), severity);
    QCOMPARE(check.read(), severity != Finding::Severity::Error);
}

// On Linux the program draws "Times New Roman" in "Liberation Serif": that is no finding.
void CheckerFindingsTest::fontStandInIsEnough()
{
    TableFonts fonts;
    fonts.installed = { QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif") };
    TestFileCheck check(fonts);
    const FileReport report
        = check.check(write(QStringLiteral("stand-in.tst"), Fixtures::testFile(baseTest())));
    QCOMPARE(report.worst(), Finding::Severity::Note);
    // The table is changed after the check was made, and the next result must differ: the check
    // has to consult this same table each time, not what it held at construction.
    fonts.installed.remove(QStringLiteral("Liberation Sans"));
    const FileReport without
        = check.check(write(QStringLiteral("stand-in.tst"), Fixtures::testFile(baseTest())));
    const Finding f = findingOf(without, QStringLiteral("font-missing"));
    QCOMPARE(f.message,
        QStringLiteral("вопрос 1, шрифт «Arial Cyr» не установлен, нет и его замены «Liberation "
                       "Sans»: текст будет показан шрифтом «DejaVu Sans»"));
    // Both questions use the same default fonts, yet one warning is expected: a font is reported
    // once, with the first question that needs it. "Liberation Serif" is still there, so the other
    // font adds nothing.
    QCOMPARE(without.count(Finding::Severity::Warning), 1);
}

void CheckerFindingsTest::samplesAreClean()
{
    const QDir examples(QStringLiteral(ERUDAN_SOURCE_DIR "/examples"));
    const QStringList names = examples.entryList({ QStringLiteral("*.tst") }, QDir::Files);
    // Without this an empty or moved folder would let the loop pass with nothing checked.
    QVERIFY(names.size() >= 3);
    FontconfigFonts fonts; // the machine's own: the samples ask only for fonts it can show
    TestFileCheck check(fonts);
    for (const QString &name : names) {
        const FileReport report = check.check(examples.filePath(name));
        QVERIFY2(report.worst() == Finding::Severity::Note,
            qPrintable(QString::fromUtf8(Report::text({ report }))));
        // The count is exact, so an extra note on a sample, such as a picture found ignoring case,
        // fails here too.
        QCOMPARE(report.count(Finding::Severity::Note), 4);
    }
}

// Where the editor goes for a finding: read from the finding, never from its text.
void CheckerFindingsTest::findingNamesItsField_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("code");
    QTest::addColumn<Finding::Field>("field");
    QTest::addColumn<int>("answer");
    using F = Finding::Field;
    using T = TestFile;
    QTest::newRow("time limit") << withLine(headerLine(4), "-5")
                                << QStringLiteral("value-out-of-range") << F::TimeLimit << 0;
    QTest::newRow("asked") << withLine(headerLine(11), "5")
                           << QStringLiteral("ask-count-above-questions") << F::AskCount << 0;
    QTest::newRow("answer as a number")
        << withLine(textLine(1, 2), "12") << QStringLiteral("number-for-text") << F::Answer << 2;
    QTest::newRow("answers alike")
        << withLine(textLine(1, 3), '"' + Fixtures::cp1251(QStringLiteral("Один")) + '"')
        << QStringLiteral("answers-same") << F::Answer << 3;
    QTest::newRow("right answer") << withLine(paramLine(Rows, 2, T::RightAnswer), "3")
                                  << QStringLiteral("right-answer-hidden") << F::RightAnswer << 0;
    QTest::newRow("font") << withLine(paramLine(Rows, 2, T::QuestionFont), "9")
                          << QStringLiteral("font-number-unknown") << F::Font << 0;
    Fixtures::Test locked = baseTest();
    locked.passwordOn = 1;
    locked.password = QStringLiteral("ключ");
    QTest::newRow("password") << withLine(headerLine(8), "300", locked)
                              << QStringLiteral("password-code-untypable") << F::Password << 0;
}

void CheckerFindingsTest::findingNamesItsField()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, code);
    QFETCH(Finding::Field, field);
    QFETCH(int, answer);
    TableFonts fonts;
    TestFileCheck check(fonts);
    const FileReport report = check.check(bytes, QStringLiteral("t.tst"),
        [](const QString &name) { return PictureFile::locate(QString(), name); });
    const Finding f = findingOf(report, code);
    QVERIFY2(f.code == code, qPrintable(QString::fromUtf8(Report::text({ report }))));
    QCOMPARE(f.field, field);
    QCOMPARE(f.answer, answer);
}

// The editor's check of the test it holds: the same findings, lines and texts as for the file.
void CheckerFindingsTest::testHeldInMemoryIsCheckedAsItsFile()
{
    const QDir examples(QStringLiteral(ERUDAN_SOURCE_DIR "/examples"));
    QStringList paths;
    for (const QString &name : examples.entryList({ QStringLiteral("*.tst") }, QDir::Files))
        paths.append(examples.filePath(name));
    Fixtures::Test broken = baseTest();
    broken.timeLimit = -5;
    broken.questions[1].answers = { QStringLiteral("А"), QStringLiteral("А") };
    broken.questions[1].kind = 1;
    broken.questions[1].picture = QStringLiteral("нет.png");
    paths.append(
        Fixtures::writeFile(m_dir, QStringLiteral("memory/t.tst"), Fixtures::testFile(broken)));
    TableFonts fonts;
    TestFileCheck check(fonts);
    for (const QString &path : paths) {
        const FileReport fromFile = check.check(path);
        const QString folder = TestFile::directoryOf(path);
        const FileReport inMemory = check.check(Fixtures::readAll(path), path,
            [&folder](const QString &name) { return PictureFile::locate(folder, name); });
        QCOMPARE(Report::text({ inMemory }), Report::text({ fromFile }));
    }
}

// Never looked for, wherever it leads: an error, at the picture's name.
void CheckerFindingsTest::pictureNamedOutOfTheTestsFolder_data()
{
    QTest::addColumn<QString>("name");
    Fixtures::writeFile(m_dir, QStringLiteral("рис.png"), "\x89PNG\r\n\x1a\n");
    QTest::newRow("climbs") << QStringLiteral("../рис.png");
    QTest::newRow("climbs by backslash") << QStringLiteral("папка\\..\\..\\рис.png");
    QTest::newRow("absolute") << QDir(m_dir.path()).filePath(QStringLiteral("рис.png"));
    QTest::newRow("absolute by backslash") << QStringLiteral("\\\\server\\share\\рис.png");
    QTest::newRow("drive letter") << QStringLiteral("C:\\рис.png");
    QTest::newRow("drive letter, relative") << QStringLiteral("c:рис.png");
}

void CheckerFindingsTest::pictureNamedOutOfTheTestsFolder()
{
    QFETCH(QString, name);
    Fixtures::Test test = baseTest();
    test.questions[1].kind = 1;
    test.questions[1].picture = name;
    const QString path
        = Fixtures::writeFile(m_dir, QStringLiteral("outside/t.tst"), Fixtures::testFile(test));
    TableFonts fonts;
    TestFileCheck check(fonts);
    const FileReport report = check.check(path);
    const Finding f = findingOf(report, QStringLiteral("picture-outside-folder"));
    QVERIFY2(!f.code.isEmpty(), qPrintable(QString::fromUtf8(Report::text({ report }))));
    QCOMPARE(f.severity, Finding::Severity::Error);
    QCOMPARE(f.field, Finding::Field::Picture);
    QCOMPARE(f.question, 2);
    QCOMPARE(f.line, textLine(2, 6));
    QVERIFY(f.message.contains(name));
    QVERIFY(check.loaded()); // the test runs, with an empty frame in place of the picture
    for (const Finding &other : report.findings)
        QVERIFY2(other.code == f.code || !other.code.startsWith(QLatin1String("picture")),
            qPrintable(other.code));
}

void CheckerFindingsTest::notesSayWhatTheTestIs()
{
    Fixtures::Test test = baseTest();
    test.timeLimit = 45;
    test.askCount = 1;
    test.passwordOn = 1;
    test.password = QStringLiteral("ключ");
    TableFonts fonts;
    TestFileCheck check(fonts);
    const FileReport report
        = check.check(write(QStringLiteral("notes.tst"), Fixtures::testFile(test)));
    QCOMPARE(report.worst(), Finding::Severity::Note);
    QCOMPARE(
        findingOf(report, QStringLiteral("title")).message, QStringLiteral("название «Проверка»"));
    QCOMPARE(findingOf(report, QStringLiteral("questions")).message,
        QStringLiteral("вопросов 2, задаётся 1"));
    QCOMPARE(
        findingOf(report, QStringLiteral("time-limit")).message, QStringLiteral("на вопрос 45 с"));
    QCOMPARE(findingOf(report, QStringLiteral("password")).message,
        QStringLiteral("результат закрыт паролем"));
    // These notes describe the test as a whole, so none of them points to a line.
    for (const Finding &f : report.findings)
        QCOMPARE(f.line, 0);
}

void CheckerFindingsTest::lineIndex_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("line");
    QTest::newRow("first byte") << QByteArray("a\r\nb") << 0 << 1;
    QTest::newRow("after CR LF") << QByteArray("a\r\nb") << 3 << 2;
    QTest::newRow("the LF of CR LF") << QByteArray("a\r\nb") << 2 << 1;
    QTest::newRow("lone CR") << QByteArray("a\rb\rc") << 4 << 3;
    QTest::newRow("lone LF") << QByteArray("a\nb\nc") << 4 << 3;
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << 3 << 3;
    // An offset equal to the size, one past the last byte, is a valid question and lies on the
    // line after the final end.
    QTest::newRow("end after a final line end") << QByteArray("a\r\n") << 3 << 2;
    QTest::newRow("end after a final lone CR") << QByteArray("a\r") << 2 << 2;
    // The data is read in pieces of 64 KiB: a line end across two of them is still one.
    const QByteArray piece(64 * 1024 - 1, 'a');
    QTest::newRow("CR LF across pieces") << piece + "\r\nb" << 65537 << 2;
    // Here the byte after the CR is b, in the next piece: the line end must be neither lost nor
    // put off.
    QTest::newRow("lone CR at the end of a piece") << piece + "\rb" << 65536 << 2;
    QTest::newRow("far into the data") << QByteArray("a\n").repeated(100000) << 150001 << 75001;
}

void CheckerFindingsTest::lineIndex()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, offset);
    QFETCH(int, line);
    QBuffer fresh(&bytes);
    QVERIFY(fresh.open(QIODevice::ReadOnly));
    // A new counter goes straight to the offset, with no earlier call to build on.
    QCOMPARE(LineCounter(fresh).lineOf(offset), line);
    // Asked after every offset before it, as the findings of a file are numbered.
    QBuffer data(&bytes);
    QVERIFY(data.open(QIODevice::ReadOnly));
    LineCounter lines(data);
    // The offsets rise as 0, 1, 2, 4, 7, 11, 17 and so on, growing by about half, so even 150001
    // takes few calls. The answer must equal that of the fresh counter.
    for (int before = 0; before < offset; before += 1 + before / 2)
        lines.lineOf(before);
    QCOMPARE(lines.lineOf(offset), line);
}

// The font check asks fontconfig; Qt draws with what fontconfig has. Both must see the same.
void CheckerFindingsTest::fontconfigAgreesWithQt()
{
    if (QStandardPaths::findExecutable(QStringLiteral("fc-list")).isEmpty())
        QSKIP("fontconfig's tools are not installed");
    FontconfigFonts fonts;
    QVERIFY(fonts.known());
    // Fonts that may be installed are mixed with a made-up name, so that the answer "no" is
    // compared as well.
    const QStringList families { QStringLiteral("Liberation Sans"),
        QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Sans"),
        QStringLiteral("Arial Cyr"), QStringLiteral("Нет такого") };
    // Only agreement is required, not that a font is present, so the result does not depend on
    // which fonts the machine has.
    for (const QString &family : families)
        QCOMPARE(fonts.has(family), QFontDatabase::hasFamily(family));
    // Even for a family that is not installed there must be a font to name as the one the text
    // will be shown in.
    QVERIFY(!fonts.fallbackFor(QStringLiteral("Arial Cyr")).isEmpty());
}

// The class with Q_OBJECT is declared in a .cpp file, so the output of moc has to be included
// here, after the declaration.
ERUDAN_TEST_MAIN(CheckerFindingsTest)
#include "tst_checker_findings.moc"
