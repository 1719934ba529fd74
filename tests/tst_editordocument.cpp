// The editor's document without any window: each way of putting another test in its place
// leaves nothing of the test before, and its autosave copy never goes through what a student
// planted beside the test.
#include "core/RunState.h"
#include "editor/AutosaveFormat.h"
#include "editor/EditorDocument.h"
#include "editor/TestDocument.h"
#include "runner/TestFile.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// What an editor that ended without saving leaves in its data folder: its copy and the note of
// it, with no lock held.
void leaveBehind(const QString &dataFolder, const QByteArray &copy)
{
    const QDir notes(QDir(dataFolder).filePath(QStringLiteral("autosave")));
    QVERIFY(QDir().mkpath(notes.path()));
    const QString copyPath = notes.filePath(QStringLiteral("gone.tst"));
    QFile file(copyPath);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(copy) == copy.size());
    file.close();
    const QJsonObject note { { QStringLiteral("copy"), copyPath },
        { QStringLiteral("test"), QString() }, { QStringLiteral("pictures"), QJsonObject() },
        { QStringLiteral("written"), QStringLiteral("2026-12-30T10:00:00") } };
    QFile noteFile(notes.filePath(QStringLiteral("gone.json")));
    QVERIFY(noteFile.open(QIODevice::WriteOnly));
    noteFile.write(QJsonDocument(note).toJson());
}

} // namespace

class TestEditorDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacingLeavesNothingOfTheTestBefore_data();
    void replacingLeavesNothingOfTheTestBefore();
    void autosaveGoesAroundWhatIsPlantedBesideTheTest_data();
    void autosaveGoesAroundWhatIsPlantedBesideTheTest();
    void autosaveKeepsWhatNoTestFileCanHold();
    void copyThatIsNoCopyIsRefused_data();
    void copyThatIsNoCopyIsRefused();
    void backupGoesAroundWhatIsPlanted_data();
    void backupGoesAroundWhatIsPlanted();
};

void TestEditorDocument::replacingLeavesNothingOfTheTestBefore_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("title"); // of the test in its place
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("hasPath");
    QTest::newRow("new") << "new" << QString() << false << false;
    QTest::newRow("open") << "open" << QStringLiteral("Другой") << false << true;
    QTest::newRow("import") << "import" << QStringLiteral("счёт") << true << false;
    QTest::newRow("recover") << "recover" << QStringLiteral("Восстановленный") << true << false;
}

void TestEditorDocument::replacingLeavesNothingOfTheTestBefore()
{
    QFETCH(QString, how);
    QFETCH(QString, title);
    QFETCH(bool, modified);
    QFETCH(bool, hasPath);
    QTemporaryDir dir;
    QTemporaryDir data;

    // The test before: opened with a finding (its time limit brought into range), a picture
    // beside it, an edit not saved and the autosave copy of it.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(dir.filePath(QStringLiteral("было.png")), "PNG"));
    Fixtures::Test before;
    before.title = QStringLiteral("Прежний");
    before.timeLimit = -5;
    before.questions = { Fixtures::Question {}, Fixtures::Question {} };
    before.questions[0].picture = QStringLiteral("было.png");
    before.questions[0].kind = 1;
    before.questions[0].pictureHeight = 120;
    before.questions[0].pictureWidth = 120;
    const QString beforePath
        = Fixtures::writeFile(dir, QStringLiteral("прежний.tst"), Fixtures::testFile(before));
    EditorDocument document(data.path());
    QVERIFY(document.open(beforePath).ok);
    QVERIFY(!document.openFindings().isEmpty());
    QVERIFY(document.pictures().contains(QStringLiteral("было.png")));
    QVERIFY(document.addQuestion());
    document.autosaveNow();
    const QString beforeCopy = document.autosave().copyPath();
    QCOMPARE(beforeCopy, beforePath + QStringLiteral(".autosave"));

    Fixtures::Test other;
    other.title = title;
    other.questions = { Fixtures::Question {} };
    if (how == QLatin1String("new")) {
        document.newTest();
    } else if (how == QLatin1String("open")) {
        QVERIFY(document
                    .open(Fixtures::writeFile(
                        dir, QStringLiteral("другой.tst"), Fixtures::testFile(other)))
                    .ok);
    } else if (how == QLatin1String("import")) {
        const QString aiken = Fixtures::writeFile(dir, QStringLiteral("счёт.txt"),
            QStringLiteral("Сколько будет 2 + 2?\nA. 3\nB. 4\nANSWER: B\n").toUtf8());
        QVERIFY(document.import(aiken).ok);
    } else {
        leaveBehind(data.path(), Fixtures::testFile(other));
        const QList<Autosave::LeftBehind> found = document.leftBehind();
        QCOMPARE(found.size(), 1);
        QVERIFY(document.recover(found.first()));
    }

    QCOMPARE(document.test().title, title);
    QCOMPARE(document.isModified(), modified);
    QCOMPARE(document.undoStack().count(), 0);
    QCOMPARE(document.current(), document.test().questions.isEmpty() ? -1 : 0);
    QCOMPARE(document.path().isEmpty(), !hasPath);
    QVERIFY(document.path() != QFileInfo(beforePath).absoluteFilePath());
    QVERIFY(!document.pictures().contains(QStringLiteral("было.png")));
    for (const Finding &f : document.openFindings())
        QVERIFY2(f.code != QLatin1String("value-out-of-range"), qPrintable(f.message));
    QVERIFY(!QFileInfo::exists(beforeCopy));
    QCOMPARE(document.changedByOthers(beforePath), false);
}

void TestEditorDocument::autosaveGoesAroundWhatIsPlantedBesideTheTest_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("link to a file of the teacher") << "link";
    QTest::newRow("link to no file yet") << "dangling";
    QTest::newRow("folder") << "folder";
}

void TestEditorDocument::autosaveGoesAroundWhatIsPlantedBesideTheTest()
{
    QFETCH(QString, planted);
#ifndef Q_OS_UNIX
    if (planted != QLatin1String("folder"))
        QSKIP("symbolic links are a Unix matter here (QFile::link makes a shortcut file)");
#endif
    QTemporaryDir dir; // the class's shared tests folder
    QTemporaryDir home; // the teacher's own
    QTemporaryDir data;
    Fixtures::Test t;
    t.title = QStringLiteral("Урок");
    t.questions = { Fixtures::Question {} };
    const QString path
        = Fixtures::writeFile(dir, QStringLiteral("urok.tst"), Fixtures::testFile(t));
    const QString place = path + QStringLiteral(".autosave");
    const QString report = home.filePath(QStringLiteral("report.txt"));
    if (planted == QLatin1String("link")) {
        Fixtures::writeFile(home, QStringLiteral("report.txt"), "отчёт");
        QVERIFY(QFile::link(report, place));
    } else if (planted == QLatin1String("dangling")) {
        QVERIFY(QFile::link(report, place));
    } else {
        QVERIFY(QDir().mkpath(place));
    }

    EditorDocument document(data.path());
    QVERIFY(document.open(path).ok);
    EditableTest next = document.test();
    next.title = QStringLiteral("Урок 2");
    document.edit(QStringLiteral("название теста"), next);
    document.autosaveNow();

    if (planted == QLatin1String("link"))
        QCOMPARE(Fixtures::readAll(report), QByteArray("отчёт"));
    else
        QVERIFY(!QFileInfo::exists(report));
    const QString copy = document.autosave().copyPath();
    QVERIFY2(copy.startsWith(data.path() + QLatin1Char('/')), qPrintable(copy));
    const std::optional<EditableTest> copied = AutosaveFormat::readFile(copy);
    QVERIFY(copied);
    QCOMPARE(copied->title, QStringLiteral("Урок 2"));
    QCOMPARE(Fixtures::readAll(path), Fixtures::testFile(t));
}

void TestEditorDocument::autosaveKeepsWhatNoTestFileCanHold()
{
    QTemporaryDir data;
    EditorDocument document(data.path());
    document.newTest();
    QVERIFY(document.addQuestion());
    EditableTest next = document.test();
    next.title = QStringLiteral("Физика: Ω и ≤");
    next.questions[0].text() = QStringLiteral("Сколько будет 2 × 3? Café");
    next.questions[0].texts[1] = QStringLiteral("≤ 5");
    next.questions[0].texts[2] = QStringLiteral("6 Ω");
    next.questions[0].params[TestFile::RightAnswer] = 1;
    next.questions[0].params[TestFile::QuestionFontSize] = 13.7f; // no short decimal as a float
    next.setTimeLimit(90);
    next.setPassword(QStringLiteral("é1"));
    document.edit(QStringLiteral("название теста"), next);
    document.autosaveNow();

    const QString copy = document.autosave().copyPath();
    QVERIFY2(!copy.isEmpty(), "no copy written");
    const std::optional<EditableTest> copied = AutosaveFormat::readFile(copy);
    QVERIFY(copied);
    QVERIFY(*copied == next);
    QCOMPARE(copied->questions[0].texts[1], QStringLiteral("≤ 5"));
    // UTF-8, readable as it is.
    QVERIFY(Fixtures::readAll(copy).contains(QStringLiteral("Физика: Ω и ≤").toUtf8()));
}

void TestEditorDocument::copyThatIsNoCopyIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("cut short") << AutosaveFormat::bytes(EditableTest::blank()).left(40);
    QTest::newRow("another JSON") << QByteArray(R"({"format":"x","version":1,"title":""})");
    QByteArray nine = AutosaveFormat::bytes([] {
        EditableTest t = EditableTest::blank();
        t.questions = { EditableQuestion::blank() };
        t.questions[0].params[TestFile::LastAnswerIndex] = 8;
        return t;
    }());
    QTest::newRow("nine answers") << nine;
    QTest::newRow("header cut short")
        << QByteArray(R"({"format":"erudan-autosave","version":1,"title":"","header":[1]})");
    // A picture's height written as a number no float holds: it would come in as infinity.
    QByteArray huge = AutosaveFormat::bytes([] {
        EditableTest t = EditableTest::blank();
        t.questions = { EditableQuestion::blank() };
        t.questions[0].params[TestFile::PictureHeight] = 4321;
        return t;
    }());
    QVERIFY(huge.contains("4321"));
    QTest::newRow("a number beyond a float") << huge.replace("4321", "1e300");
    QTest::newRow("nested ten thousand deep")
        << QByteArray(R"({"format":"erudan-autosave","version":1,"title":"","header":)")
            + QByteArray(10000, '[') + QByteArray(10000, ']') + '}';
    QTest::newRow("texts of another type") << QByteArray(
        R"({"format":"erudan-autosave","version":1,"title":"","header":[],"questions":[{"texts":[1,2,3,4,5,6,7]}]})");
}

void TestEditorDocument::copyThatIsNoCopyIsRefused()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir data;
    leaveBehind(data.path(), bytes);
    EditorDocument document(data.path());
    const QList<Autosave::LeftBehind> found = document.leftBehind();
    QCOMPARE(found.size(), 1);
    QVERIFY(!document.recover(found.first()));
    QVERIFY(!document.isModified());
}

// A student who can write the tests' folder leaves something under the .bak's name, or puts
// something else in place of the test: a save never writes through a link, never waits on a
// named pipe, and keeps or refuses without losing the test.
void TestEditorDocument::backupGoesAroundWhatIsPlanted_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("saved");
    QTest::newRow("folder as the .bak") << "folder" << false;
#ifdef Q_OS_UNIX
    QTest::newRow("link as the .bak to a file of the teacher") << "link" << true;
    QTest::newRow("link as the .bak to no file yet") << "dangling" << true;
    QTest::newRow("pipe as the .bak") << "pipe" << true;
    QTest::newRow("pipe in place of the test") << "test pipe" << false;
#endif
}

void TestEditorDocument::backupGoesAroundWhatIsPlanted()
{
    QFETCH(QString, planted);
    QFETCH(bool, saved);
    QTemporaryDir dir; // the class's shared tests folder
    QTemporaryDir home; // the teacher's own
    Fixtures::Test t;
    t.title = QStringLiteral("Урок");
    t.questions = { Fixtures::Question {} };
    const QByteArray before = Fixtures::testFile(t);
    const QString path = Fixtures::writeFile(dir, QStringLiteral("urok.tst"), before);
    const QString bak = TestDocument::backupPath(path);
    const QString report = home.filePath(QStringLiteral("report.txt"));
    const TestDocument::Opened opened = TestDocument::open(path);
    QVERIFY(opened.ok);
    // Planted while the teacher edits.
    if (planted == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(bak + QStringLiteral("/inside")));
#ifdef Q_OS_UNIX
    } else if (planted == QLatin1String("link")) {
        Fixtures::writeFile(home, QStringLiteral("report.txt"), "отчёт");
        QVERIFY(QFile::link(report, bak));
    } else if (planted == QLatin1String("dangling")) {
        QVERIFY(QFile::link(report, bak));
    } else if (planted == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(bak).constData(), 0600), 0);
    } else {
        QVERIFY(QFile::remove(path));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    }

    EditableTest next = opened.test;
    next.title = QStringLiteral("Урок 2");
    const TestDocument::Saved result = TestDocument::save(next, path, {});

    QCOMPARE(result.ok, saved);
    QCOMPARE(result.message.isEmpty(), saved);
    if (planted == QLatin1String("link"))
        QCOMPARE(Fixtures::readAll(report), QByteArray("отчёт"));
    else
        QVERIFY(!QFileInfo::exists(report));
    if (saved) {
        QVERIFY(QFileInfo(bak).isFile() && !QFileInfo(bak).isSymLink());
        QCOMPARE(Fixtures::readAll(bak), before);
        QVERIFY(Fixtures::readAll(path) != before);
    } else if (planted == QLatin1String("folder")) {
        QCOMPARE(Fixtures::readAll(path), before);
    }
    // Nothing of the fresh copy is left beside the test.
    QCOMPARE(QDir(dir.path())
                 .entryList({ QStringLiteral("urok.bak.*") }, QDir::AllEntries | QDir::System),
        QStringList());
}

ERUDAN_TEST_GUILESS_MAIN(TestEditorDocument)
#include "tst_editordocument.moc"
