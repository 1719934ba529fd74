// "Ошибки по вопросам" by the questions' texts: read from the test file the record was run with,
// found at its path or beside the journal, and the number alone, saying why, where that file is
// gone or changed.
#include "journal/JournalCsv.h"
#include "journal/QuestionTexts.h"
#include "journal/frmJournal.h"
#include "support/Fixtures.h"
#include "support/JournalNoDialogs.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimeZone>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

Fixtures::Test botany()
{
    Fixtures::Test t;
    t.title = QStringLiteral("Биология. Растения");
    for (const char16_t *text : { u"Какой орган растения всасывает воду?", u"Где идёт фотосинтез?",
             u"Что такое «хлорофилл»?" }) {
        Fixtures::Question q;
        q.text = QString::fromUtf16(text);
        t.questions.append(q);
    }
    return t;
}

QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

class QuestionTextsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textOfTheFileRunWith_data();
    void textOfTheFileRunWith();
    void eachFileReadOnce();
    void shownInTheWindow();
};

void QuestionTextsTest::textOfTheFileRunWith_data()
{
    QTest::addColumn<QString>("where"); // "tests": the record's path; "journal": beside it
    QTest::addColumn<QString>("recorded"); // the path as the record names it
    QTest::addColumn<bool>("changed"); // the file edited since the run
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why");
    const QString photo = QStringLiteral("Где идёт фотосинтез?");
    QTest::newRow("at its path") << "tests"
                                 << "TESTS/bio.tst" << false << 2 << photo << "";
    QTest::newRow("first and last") << "tests"
                                    << "TESTS/bio.tst" << false << 3 << "Что такое «хлорофилл»?"
                                    << "";
    QTest::newRow("beside the journal") << "journal"
                                        << "/srv/elsewhere/bio.tst" << false << 2 << photo << "";
    QTest::newRow("another computer's Windows path beside the journal")
        << "journal"
        << "C:\\Тесты\\bio.tst" << false << 2 << photo << "";
    QTest::newRow("changed since the run") << "tests"
                                           << "TESTS/bio.tst" << true << 2 << ""
                                           << "файл теста изменён после прохождения";
    QTest::newRow("changed beside the journal") << "journal"
                                                << "/srv/elsewhere/bio.tst" << true << 2 << ""
                                                << "файл теста изменён после прохождения";
    QTest::newRow("gone") << "nowhere"
                          << "TESTS/bio.tst" << false << 2 << ""
                          << "файл теста не найден";
#ifndef Q_OS_WIN
    // A class writes the journal's folder: a pipe put where a test stands is not waited on.
    QTest::newRow("a pipe in its place") << "pipe"
                                         << "TESTS/bio.tst" << false << 2 << ""
                                         << "файл теста не найден";
#endif
    QTest::newRow("no such question") << "tests"
                                      << "TESTS/bio.tst" << false << 4 << ""
                                      << "в файле теста нет такого вопроса";
    QTest::newRow("no file recorded") << "tests"
                                      << "" << false << 2 << ""
                                      << "файл теста не записан";
}

void QuestionTextsTest::textOfTheFileRunWith()
{
    QFETCH(QString, where);
    QFETCH(QString, recorded);
    QFETCH(bool, changed);
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QString, why);
    QTemporaryDir tests;
    QTemporaryDir journal;
    const QByteArray bytes = Fixtures::testFile(botany());
    Fixtures::Test edited = botany();
    edited.questions[1].text = QStringLiteral("Где идёт дыхание?");
    const QByteArray onDisk = changed ? Fixtures::testFile(edited) : bytes;
    if (where == QLatin1String("tests"))
        Fixtures::writeFile(tests, QStringLiteral("bio.tst"), onDisk);
    else if (where == QLatin1String("journal"))
        Fixtures::writeFile(journal, QStringLiteral("bio.tst"), onDisk);
#ifndef Q_OS_WIN
    else if (where == QLatin1String("pipe"))
        QCOMPARE(
            mkfifo(QFile::encodeName(tests.filePath(QStringLiteral("bio.tst"))).constData(), 0600),
            0);
#endif
    recorded.replace(QStringLiteral("TESTS"), tests.path());
    QuestionTexts texts(journal.path());
    const QuestionTexts::Text found = texts.question(recorded, sha256Of(bytes), number);
    QCOMPARE(found.text, text);
    QCOMPARE(found.why, why);
}

void QuestionTextsTest::eachFileReadOnce()
{
    QTemporaryDir dir;
    const QByteArray bytes = Fixtures::testFile(botany());
    const QString path = Fixtures::writeFile(dir, QStringLiteral("bio.tst"), bytes);
    QuestionTexts texts { QString() };
    QCOMPARE(texts.question(path, sha256Of(bytes), 1).text,
        QStringLiteral("Какой орган растения всасывает воду?"));
    // Gone after the first question was read: the others come from what was read.
    QVERIFY(QFile::remove(path));
    QCOMPARE(texts.question(path, sha256Of(bytes), 2).text, QStringLiteral("Где идёт фотосинтез?"));
}

void QuestionTextsTest::shownInTheWindow()
{
    QTemporaryDir dir;
    const QByteArray bytes = Fixtures::testFile(botany());
    const QString path = Fixtures::writeFile(dir, QStringLiteral("bio.tst"), bytes);
    JournalRecord r;
    r.started = QDateTime(QDate(2026, 9, 3), QTime(9, 0), QTimeZone(3 * 3600));
    r.ended = r.started.addSecs(300);
    r.computer = QStringLiteral("kab1-pc4");
    r.login = QStringLiteral("uchenik");
    r.testTitle = botany().title;
    r.testFile = path;
    r.sha256 = sha256Of(bytes);
    r.asked = 3;
    r.right = 1;
    r.grade = 2;
    r.wrongQuestions = { 2, 3 };
    JournalRecord gone = r;
    gone.testTitle = QStringLiteral("Удалённый тест");
    gone.testFile = dir.filePath(QStringLiteral("нет.tst"));
    gone.wrongQuestions = { 1 };
    Fixtures::writeFile(dir, QStringLiteral("kab1-pc4-uchenik.csv"),
        JournalCsv::fileStart() + JournalCsv::line(r) + JournalCsv::line(gone));
    JournalNoDialogs dialogs;
    frmJournal w(dialogs);
    w.openFolder(dir.path());
    const auto *shares = w.findChild<QTableWidget *>(QStringLiteral("tblQuestionShares"));
    QCOMPARE(shares->rowCount(), 3);
    QMap<QString, QString> byQuestion; // "test #n" → text
    for (int row = 0; row < shares->rowCount(); ++row)
        byQuestion.insert(
            shares->item(row, 0)->text() + QStringLiteral(" #") + shares->item(row, 1)->text(),
            shares->item(row, 2)->text());
    QCOMPARE(byQuestion.value(QStringLiteral("Биология. Растения #2")),
        QStringLiteral("Где идёт фотосинтез?"));
    QCOMPARE(byQuestion.value(QStringLiteral("Биология. Растения #3")),
        QStringLiteral("Что такое «хлорофилл»?"));
    QCOMPARE(byQuestion.value(QStringLiteral("Удалённый тест #1")),
        QStringLiteral("(файл теста не найден)"));
}

ERUDAN_TEST_MAIN(QuestionTextsTest)
#include "tst_questiontexts.moc"
