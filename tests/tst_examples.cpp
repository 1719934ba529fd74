/*
 * Holds the committed example tests to their generator and to the loader. The directory is
 * compared with ExampleTests::files() in both directions: each generated file must be present byte
 * for byte, and no other .tst, .png or .bmp may lie beside them. The loading case then reads three
 * of the tests through TestFile::load into a fresh RunState, and checks the run's settings there
 * and the question data in the TestFile. The cases only read, from a source path fixed at build
 * time, so they can run in any order.
 */
#include "core/Cp1251.h"
#include "core/RunState.h"
#include "examples/ExampleTests.h"
#include "runner/TestFile.h"
#include "support/TestMain.h"

#include <QImageReader>
#include <QtTest>

namespace {

QDir examplesDir()
{
    return QDir(QStringLiteral(ERUDAN_SOURCE_DIR "/examples"));
}

} // namespace

class ExamplesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void committedAsGenerated_data();
    void committedAsGenerated();
    void nothingElseCommitted();
    void loads_data();
    void loads();
};

void ExamplesTest::committedAsGenerated_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    for (const ExampleTests::File &file : ExampleTests::files())
        QTest::newRow(qPrintable(file.name)) << file.name << file.bytes;
}

void ExamplesTest::committedAsGenerated()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFile committed(examplesDir().filePath(name));
    QVERIFY2(committed.open(QIODevice::ReadOnly), "missing: run make_examples");
    QVERIFY2(committed.readAll() == bytes, "out of date: run make_examples");
}

void ExamplesTest::nothingElseCommitted()
{
    QStringList generated;
    for (const ExampleTests::File &file : ExampleTests::files())
        generated << file.name;
    // The patterns limit the check to tests and pictures directly in the directory; subdirectories
    // and other kinds of file are not looked at.
    const QStringList present = examplesDir().entryList(
        { QStringLiteral("*.tst"), QStringLiteral("*.png"), QStringLiteral("*.bmp") }, QDir::Files);
    for (const QString &name : present)
        QVERIFY2(generated.contains(name), qPrintable(name));
}

void ExamplesTest::loads_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("timeLimit");
    QTest::addColumn<QString>("password"); // empty: not locked
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<bool>("asksFewer");
    QTest::newRow("text only") << "math.tst" << 0 << QString() << false << true;
    QTest::newRow("pictures and time limit") << "geometry.tst" << 30 << QString() << true << false;
    QTest::newRow("password") << "biology.tst" << 0 << ExampleTests::biologyPassword() << false
                              << true;
}

void ExamplesTest::loads()
{
    QFETCH(QString, name);
    QFETCH(int, timeLimit);
    QFETCH(QString, password);
    QFETCH(bool, pictures);
    QFETCH(bool, asksFewer);

    RunState state;
    const QString path = examplesDir().filePath(name);
    TestFile test;
    QVERIFY(test.load(path, state));
    QVERIFY(!test.TestTitle.isEmpty());

    const int count = state[RunState::QuestionCount].toIndex();
    QVERIFY(count >= 5 && count <= 10);
    // Together with the next check this fixes AskCount: with 8 questions, asksFewer allows 0 to 7,
    // and without it the count must be exactly 8.
    QCOMPARE(state[RunState::AskCount].toIndex() < count, asksFewer);
    QVERIFY(state[RunState::AskCount].toIndex() <= count);
    QCOMPARE(state[RunState::TimeLimit].toIndex(), timeLimit);
    QCOMPARE(state[RunState::PasswordOn].toIndex(), password.isEmpty() ? 0 : 1);
    if (!password.isEmpty()) {
        // The length is checked first because a failed QCOMPARE leaves the function, so
        // password.at(i) below cannot run past the end.
        QCOMPARE(password.size(), RunState::PasswordLength);
        for (int i = 0; i < RunState::PasswordLength; ++i)
            QCOMPARE(state.TestSettings[size_t(RunState::PasswordCodes + i)].toIndex(),
                Cp1251::codeOf(password.at(i)));
    }

    QSet<int> fonts;
    bool anyPicture = false;
    for (int r = 1; r <= count; ++r) {
        // Parameters come back as floating-point numbers, so those used as indexes or codes are
        // rounded to int before they are compared.
        const int last = qRound(test.param(r, TestFile::LastAnswerIndex));
        QVERIFY(last >= 1 && last <= 4);
        const int right = qRound(test.param(r, TestFile::RightAnswer));
        QVERIFY(right >= 0 && right <= last);
        QVERIFY(!test.text(r, 0).isEmpty());
        // The last answer index counts from 0 while answer texts start at 1. With last = 3, texts
        // 1 to 4 must be filled and text 5 empty; with last = 4 all five are filled.
        for (int a = 1; a <= 5; ++a)
            QCOMPARE(test.text(r, a).isEmpty(), a > last + 1);
        fonts << qRound(test.param(r, TestFile::QuestionFont))
              << qRound(test.param(r, TestFile::AnswerFont));
        QVERIFY(!TestFile::NameFont(test.param(r, TestFile::QuestionFont)).isEmpty());
        QVERIFY(!TestFile::NameFont(test.param(r, TestFile::AnswerFont)).isEmpty());

        if (test.param(r, TestFile::QuestionKind) == 1.0f) {
            anyPicture = true;
            // Text 6 names the picture and is appended to TestDir with no separator put between
            // them.
            QImageReader picture(test.TestDir + test.text(r, 6));
            QVERIFY2(picture.canRead(), qPrintable(test.text(r, 6)));
            QVERIFY(test.param(r, TestFile::PictureHeight) > 0);
            QVERIFY(test.param(r, TestFile::PictureWidth) > 0);
        } else {
            QVERIFY(test.text(r, 6).isEmpty());
        }
    }
    QCOMPARE(anyPicture, pictures);
    // Question and answer fonts go into one set over all questions, so each example has to use
    // codes 1, 2 and 3 somewhere and no others.
    QCOMPARE(fonts, QSet<int>({ 1, 2, 3 }));
}

ERUDAN_TEST_GUILESS_MAIN(ExamplesTest)
#include "tst_examples.moc"
