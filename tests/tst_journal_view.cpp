// The teacher's view over a fixture folder of three computers' journals, one of them torn and
// one edited by hand: what it shows and skips, its filters, sums, sorting, exports, the class
// sheet and deleting records.
#include "core/RunState.h"
#include "journal/ClassSheet.h"
#include "journal/JournalCsv.h"
#include "journal/JournalDialogs.h"
#include "journal/JournalDoubt.h"
#include "journal/JournalExport.h"
#include "journal/JournalModel.h"
#include "journal/Rescoring.h"
#include "journal/RunProgress.h"
#include "journal/frmAnalysis.h"
#include "journal/frmClassLive.h"
#include "journal/frmJournal.h"
#include "platform/UserNames.h"
#include "runner/TestFile.h"
#include "support/FullDisk.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

// The counts, sums, dates and line numbers expected below all come from these files, so a change
// to one of them changes several tests. The test that deletes records works on a copy.
const QString Fixture = QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/journal/class");

class ScriptedJournalDialogs final : public JournalDialogs
{
public:
    QString chooseFolder(const QString &) override { return folder; }
    QString saveFile(const QString &, const QString &, const QString &) override { return file; }
    bool confirm(const QString &text, const QString &) override
    {
        confirmed.append(text);
        return yes;
    }
    void tell(const QString &text, const QString &) override { told.append(text); }
    void printPreview(std::function<void(QPrinter *)>) override { }
    QString askText(const QString &text, const QString &, const QString &start) override
    {
        asked.append(text);
        offered.append(start);
        return typed;
    }

    QString folder;
    QString file;
    bool yes = true;
    QStringList confirmed;
    QStringList told;
    QString typed;
    QStringList asked;
    QStringList offered;
};

// A file that cannot be opened reads as empty bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Goes through the filter, not the model, so the cells are those of the rows shown, in the order
// shown.
QStringList column(const frmJournal &w, int c)
{
    QStringList cells;
    for (int r = 0; r < w.filter()->rowCount(); ++r)
        cells.append(w.filter()->index(r, c).data().toString());
    return cells;
}

// The cells of a row; of the questions' shares without their texts, which tst_questiontexts reads.
QStringList rowOf(const QTableWidget *t, int r)
{
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c) {
        if (t->horizontalHeaderItem(c)->text() == QStringLiteral("Текст вопроса"))
            continue;
        cells.append(t->item(r, c) ? t->item(r, c)->text() : QString());
    }
    return cells;
}

// A record of 4 right of 5 graded 4, in the file its computer and login name.
JournalRecord honest()
{
    JournalRecord r;
    r.started = QDateTime(QDate(2026, 9, 3), QTime(9, 0), QTimeZone(3 * 3600));
    r.ended = r.started.addSecs(300);
    r.computer = QStringLiteral("kab1-pc4");
    r.login = QStringLiteral("uchenik");
    r.student = QStringLiteral("Ковалёв Илья");
    r.testTitle = QStringLiteral("История");
    r.asked = 5;
    r.right = 4;
    r.grade = 4;
    r.wrongQuestions = { 3 };
    return r;
}

void writeJournal(const QString &path, const QList<JournalRecord> &records)
{
    QByteArray bytes = JournalCsv::fileStart();
    for (const JournalRecord &r : records)
        bytes += JournalCsv::line(r);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Runs of the example biology test by a class of 8А (the students named, then numbered), on
// weeks days a week apart from 3 September 2026, in the journal file of the folder: question 1
// right for all, question 2 for the first student only. The test file's path.
QString writeBiologyRuns(const QString &folder, int students, int weeks)
{
    QString testPath = QStringLiteral(ERUDAN_SOURCE_DIR "/examples/biology.tst");
    TestFile file;
    RunState run;
    if (!file.load(testPath, run).ok)
        qFatal("cannot read %s", qPrintable(testPath));
    const QString sha = file.sha256();
    QList<JournalRecord> records;
    const QStringList named { "Белов Иван", "Жукова Ольга", "Орлов Пётр" };
    for (int week = 0; week < weeks; ++week) {
        for (int s = 0; s < students; ++s) {
            JournalRecord r = honest();
            r.student = s < named.size() ? named[s] : QStringLiteral("Ученик %1").arg(s + 1);
            r.className = QStringLiteral("8А");
            r.testTitle = file.TestTitle;
            r.testFile = testPath;
            r.sha256 = sha;
            r.started = QDateTime(
                QDate(2026, 9, 3 + 7 * week), QTime(9 + s / 60, s % 60), QTimeZone(3 * 3600));
            r.ended = r.started.addSecs(300);
            const int key1 = int(file.param(1, TestFile::RightAnswer)) + 1;
            const int key2 = int(file.param(2, TestFile::RightAnswer)) + 1;
            r.answers = { { 1, key1, 10 }, { 2, s == 0 ? key2 : (key2 % 2) + 1, 20 } };
            r.asked = 2;
            r.right = s == 0 ? 2 : 1;
            r.grade = s == 0 ? 5 : 3;
            r.wrongQuestions = s == 0 ? QList<int> {} : QList<int> { 2 };
            records.append(r);
        }
    }
    writeJournal(QDir(folder).filePath(QStringLiteral("kab1-pc4-uchenik.csv")), records);
    return testPath;
}

} // namespace

class JournalViewTest : public QObject
{
    Q_OBJECT

    ScriptedJournalDialogs m_dialogs;
    // Declared after m_dialogs, which the window refers to, so that it is destroyed before them.
    std::unique_ptr<frmJournal> m_window;

    frmJournal &open(const QString &folder = Fixture)
    {
        m_window = std::make_unique<frmJournal>(m_dialogs);
        m_window->openFolder(folder);
        return *m_window;
    }
    // «Разбор теста» of the one test of the folder's records.
    std::unique_ptr<frmAnalysis> openAnalysisOf(const QString &folder)
    {
        frmJournal &w = open(folder);
        w.findChild<QComboBox *>(QStringLiteral("cboTest"))->setCurrentIndex(1);
        return std::unique_ptr<frmAnalysis>(w.openAnalysis());
    }

private Q_SLOTS:
    void cleanup()
    {
        m_window.reset();
        m_dialogs.yes = true;
        m_dialogs.confirmed.clear();
        m_dialogs.told.clear();
    }
    void showsWholeRecordsAndListsTheRest();
    void filters_data();
    void filters();
    void sumsOfTheRowsShown();
    void countsFinishedRunsAndOneLinePerStudent_data();
    void countsFinishedRunsAndOneLinePerStudent();
    void sumsEachVersionOfATestApart();
    void sortsByAnyColumn();
    void exportsTheRowsShown();
    void readsTheAnswers();
    void classNowFromTheMenu();
    void completesRunsSilentForAnHour();
    void classSheet();
    void classSheetFileNames_data();
    void classSheetFileNames();
    void classSheetPdf();
    void analysisOfAVersion();
    void questionsFitTheWindow_data();
    void questionsFitTheWindow();
    void teacherNameTypedOnceAndKept();
    void rescoringCountsAgain();
    void deletesSelectedRecordsOnly();
    void marksDoubtfulRecords_data();
    void marksDoubtfulRecords();
    void acceptedRecordsCountInTheSums();
    void acceptedRecordsCountInTheAnalysis();
    void acceptanceKeptByTheLineAsInTheFile_data();
    void acceptanceKeptByTheLineAsInTheFile();
};

void JournalViewTest::showsWholeRecordsAndListsTheRest()
{
    frmJournal &w = open();
    QCOMPARE(w.contents().files.size(), 3); // notes.txt is not a journal file
    QCOMPARE(w.model()->rowCount(), 6);
    const QString skipped
        = w.findChild<QPlainTextEdit *>(QStringLiteral("txtSkipped"))->toPlainText();
    QCOMPARE(skipped.split(QLatin1Char('\n')),
        QStringList({ QDir::toNativeSeparators(Fixture + QStringLiteral("/kab1-pc2-uchenik.csv"))
                + QStringLiteral(", строка 4: строка оборвана"),
            QDir::toNativeSeparators(Fixture + QStringLiteral("/kab1-pc3-uchenik.csv"))
                + QStringLiteral(", строка 3: не в кодировке UTF-8"),
            QDir::toNativeSeparators(Fixture + QStringLiteral("/kab1-pc3-uchenik.csv"))
                + QStringLiteral(", строка 4: полей 3, а нужно 15") }));
    // Newest first, as the table opens.
    QCOMPARE(column(w, JournalModel::Student).first(), QStringLiteral("Орлова Ирина"));
    const QAbstractItemModel *m = w.filter();
    QCOMPARE(m->index(0, JournalModel::Date).data().toString(), QStringLiteral("02.09.2026"));
    QCOMPARE(m->index(0, JournalModel::Time).data().toString(), QStringLiteral("10:05"));
    QCOMPARE(m->index(0, JournalModel::Score).data().toString(), QStringLiteral("6 из 6"));
    QCOMPARE(m->index(0, JournalModel::Computer).data().toString(), QStringLiteral("kab1-pc3"));
    // The test file as the system writes paths, whichever way the record has it.
    QCOMPARE(m->index(0, JournalModel::Test).data(Qt::ToolTipRole).toString(),
        QDir::toNativeSeparators(QStringLiteral("/srv/testy/math.tst")));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblCount"))->text(),
        QStringLiteral("Записей: 6 из 6; файлов: 3; пропущено строк: 3"));
}

void JournalViewTest::filters_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("students"); // in the order shown: newest first
    const QString bio = QStringLiteral("Биология. Растения");
    const QString math = QStringLiteral("Математика. Устный счёт");
    QTest::newRow("class") << "5А"
                           << "" << QDate() << QDate() << ""
                           << QStringList { "Иванов Пётр", "Сидоров Олег", "Сидоров Олег",
                                  "Иванов Пётр" };
    QTest::newRow("test") << "" << math << QDate() << QDate() << ""
                          << QStringList { "Орлова Ирина", "Иванов Пётр" };
    QTest::newRow("class and test")
        << "5Б" << bio << QDate() << QDate() << "" << QStringList { "Петрова Анна" };
    QTest::newRow("from a day") << ""
                                << "" << QDate(2026, 9, 2) << QDate() << ""
                                << QStringList { "Орлова Ирина", "Иванов Пётр" };
    QTest::newRow("up to a day") << ""
                                 << "" << QDate() << QDate(2026, 9, 1) << ""
                                 << QStringList { "Петрова Анна", "Сидоров Олег", "Сидоров Олег",
                                        "Иванов Пётр" };
    QTest::newRow("text in any case")
        << ""
        << "" << QDate() << QDate() << "сИДОР" << QStringList { "Сидоров Олег", "Сидоров Олег" };
    QTest::newRow("е for ё") << ""
                             << "" << QDate() << QDate() << "иванов петр"
                             << QStringList { "Иванов Пётр", "Иванов Пётр" };
    QTest::newRow("text of a computer")
        << ""
        << "" << QDate() << QDate() << "pc3" << QStringList { "Орлова Ирина" };
    QTest::newRow("nothing") << "5Б"
                             << "" << QDate() << QDate() << "Иванов" << QStringList {};
}

void JournalViewTest::filters()
{
    QFETCH(QString, className);
    QFETCH(QString, test);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, text);
    QFETCH(QStringList, students);
    frmJournal &w = open();
    auto *cboClass = w.findChild<QComboBox *>(QStringLiteral("cboClass"));
    QCOMPARE(cboClass->count(), 3); // every class, 5А, 5Б
    if (!className.isEmpty())
        cboClass->setCurrentText(className);
    if (!test.isEmpty())
        w.findChild<QComboBox *>(QStringLiteral("cboTest"))->setCurrentText(test);
    if (from.isValid())
        w.findChild<QDateEdit *>(QStringLiteral("dateFrom"))->setDate(from);
    if (to.isValid())
        w.findChild<QDateEdit *>(QStringLiteral("dateTo"))->setDate(to);
    auto *search = w.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
    search->setText(text);
    QCOMPARE(column(w, JournalModel::Student), students);
    // A search text can be cleared with the box's own button.
    QCOMPARE(search->isClearButtonEnabled(), !text.isEmpty());
}

void JournalViewTest::sumsOfTheRowsShown()
{
    frmJournal &w = open();
    w.findChild<QCheckBox *>(QStringLiteral("chkAllEndings"))->setChecked(true);
    const auto *sums = w.findChild<QTableWidget *>(QStringLiteral("tblTestSums"));
    QCOMPARE(sums->rowCount(), 2);
    QCOMPARE(
        rowOf(sums, 0), QStringList({ "Биология. Растения", "4", "3,00", "2", "1", "0", "1" }));
    QCOMPARE(rowOf(sums, 1),
        QStringList({ "Математика. Устный счёт", "2", "4,00", "0", "1", "0", "1" }));
    const auto *shares = w.findChild<QTableWidget *>(QStringLiteral("tblQuestionShares"));
    QCOMPARE(shares->rowCount(), 6);
    QCOMPARE(rowOf(shares, 0), QStringList({ "Биология. Растения", "2", "3 из 4", "75 %" }));
    QCOMPARE(rowOf(shares, 1), QStringList({ "Биология. Растения", "7", "3 из 4", "75 %" }));
    QCOMPARE(rowOf(shares, 2), QStringList({ "Биология. Растения", "3", "2 из 4", "50 %" }));
    QCOMPARE(rowOf(shares, 5), QStringList({ "Биология. Растения", "4", "1 из 4", "25 %" }));

    // Only the rows shown count.
    w.findChild<QComboBox *>(QStringLiteral("cboClass"))->setCurrentText(QStringLiteral("5Б"));
    QCOMPARE(sums->rowCount(), 2);
    QCOMPARE(
        rowOf(sums, 0), QStringList({ "Биология. Растения", "1", "3,00", "0", "1", "0", "0" }));
    QCOMPARE(rowOf(sums, 1),
        QStringList({ "Математика. Устный счёт", "1", "5,00", "0", "0", "0", "1" }));
    QCOMPARE(shares->rowCount(), 2);
    QCOMPARE(rowOf(shares, 0), QStringList({ "Биология. Растения", "2", "1 из 1", "100 %" }));
}

void JournalViewTest::countsFinishedRunsAndOneLinePerStudent_data()
{
    QTest::addColumn<int>("attempt"); // the index in the list of attempts
    QTest::addColumn<bool>("allEndings");
    QTest::addColumn<QStringList>("biologyShown"); // Score, newest first
    QTest::addColumn<QStringList>("biologySum");
    QTest::addColumn<QStringList>("topShare");
    QTest::addColumn<int>("sheetRows"); // student lines of the sheet
    // Сидоров Олег: 2 of 5 finished at 8:31, 1 of 5 stopped at 8:45.
    const QString bio = QStringLiteral("Биология. Растения");
    const QStringList finishedSum { bio, "3", "3,33", "1", "1", "0", "1" };
    const QStringList finishedShare { bio, "2", "2 из 3", "67 %" };
    QTest::newRow("every attempt, finished counted")
        << 0 << false << QStringList { "3 из 5", "1 из 5", "2 из 5", "5 из 5" } << finishedSum
        << finishedShare << 3;
    QTest::newRow("every attempt, every ending")
        << 0 << true << QStringList { "3 из 5", "1 из 5", "2 из 5", "5 из 5" }
        << QStringList { bio, "4", "3,00", "2", "1", "0", "1" }
        << QStringList { bio, "2", "3 из 4", "75 %" } << 4;
    QTest::newRow("last attempt, finished counted")
        << 1 << false << QStringList { "3 из 5", "2 из 5", "5 из 5" } << finishedSum
        << finishedShare << 3;
    QTest::newRow("last attempt, every ending")
        << 1 << true << QStringList { "3 из 5", "1 из 5", "5 из 5" } << finishedSum << finishedShare
        << 3;
    QTest::newRow("best attempt") << 2 << true << QStringList { "3 из 5", "2 из 5", "5 из 5" }
                                  << finishedSum << finishedShare << 3;
    QTest::newRow("first attempt") << 3 << true << QStringList { "3 из 5", "2 из 5", "5 из 5" }
                                   << finishedSum << finishedShare << 3;
}

void JournalViewTest::countsFinishedRunsAndOneLinePerStudent()
{
    QFETCH(int, attempt);
    QFETCH(bool, allEndings);
    QFETCH(QStringList, biologyShown);
    QFETCH(QStringList, biologySum);
    QFETCH(QStringList, topShare);
    QFETCH(int, sheetRows);
    frmJournal &w = open();
    w.findChild<QComboBox *>(QStringLiteral("cboTest"))
        ->setCurrentText(QStringLiteral("Биология. Растения"));
    w.findChild<QCheckBox *>(QStringLiteral("chkAllEndings"))->setChecked(allEndings);
    w.findChild<QComboBox *>(QStringLiteral("cboAttempt"))->setCurrentIndex(attempt);
    QCOMPARE(column(w, JournalModel::Score), biologyShown);
    const auto *sums = w.findChild<QTableWidget *>(QStringLiteral("tblTestSums"));
    QCOMPARE(sums->rowCount(), 1);
    QCOMPARE(rowOf(sums, 0), biologySum);
    QCOMPARE(rowOf(w.findChild<QTableWidget *>(QStringLiteral("tblQuestionShares")), 0), topShare);
    // The sheet counts as the sums do; the export holds the lines shown.
    QCOMPARE(int(w.sheet().count(QStringLiteral("<tr><td align=\"right\">"))), sheetRows);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    QVERIFY(w.exportCsv(csv));
    QCOMPARE(int(readAll(csv).count('\n')), 1 + int(biologyShown.size()));
}

void JournalViewTest::sumsEachVersionOfATestApart()
{
    // "История" edited twice, twice on one day; the first version run twice.
    QTemporaryDir dir;
    auto version = [](char hash, QDate day, QTime time, int wrong) {
        JournalRecord r = honest();
        r.sha256 = QString(64, QLatin1Char(hash));
        r.started = QDateTime(day, time, QTimeZone(3 * 3600));
        r.ended = r.started.addSecs(300);
        r.wrongQuestions = { wrong };
        return r;
    };
    JournalRecord physics = version('d', QDate(2026, 9, 4), QTime(9, 0), 2);
    physics.testTitle = QStringLiteral("Физика");
    writeJournal(dir.filePath(QStringLiteral("kab1-pc4-uchenik.csv")),
        { version('a', QDate(2026, 9, 3), QTime(9, 0), 3),
            version('b', QDate(2026, 9, 5), QTime(9, 0), 1),
            version('c', QDate(2026, 9, 5), QTime(11, 0), 5),
            version('a', QDate(2026, 9, 10), QTime(9, 0), 3), physics });
    frmJournal &w = open(dir.path());
    const auto *sums = w.findChild<QTableWidget *>(QStringLiteral("tblTestSums"));
    QCOMPARE(sums->rowCount(), 4);
    QCOMPARE(
        rowOf(sums, 0), QStringList({ "История (с 03.09.2026)", "2", "4,00", "0", "0", "2", "0" }));
    QCOMPARE(rowOf(sums, 1),
        QStringList({ "История (с 05.09.2026 09:00)", "1", "4,00", "0", "0", "1", "0" }));
    QCOMPARE(rowOf(sums, 2),
        QStringList({ "История (с 05.09.2026 11:00)", "1", "4,00", "0", "0", "1", "0" }));
    QCOMPARE(rowOf(sums, 3), QStringList({ "Физика", "1", "4,00", "0", "0", "1", "0" }));
    const auto *shares = w.findChild<QTableWidget *>(QStringLiteral("tblQuestionShares"));
    QCOMPARE(shares->rowCount(), 4);
    QCOMPARE(rowOf(shares, 0), QStringList({ "История (с 03.09.2026)", "3", "2 из 2", "100 %" }));
    QCOMPARE(
        rowOf(shares, 1), QStringList({ "История (с 05.09.2026 09:00)", "1", "1 из 1", "100 %" }));
    // The sheet has a table per version, two of them the same day.
    const QString sheet = w.sheet();
    for (const char *version : { "История (с 03.09.2026)", "История (с 05.09.2026 09:00)",
             "История (с 05.09.2026 11:00)", "Физика" })
        QVERIFY2(sheet.contains(QStringLiteral("Тест: <b>%1</b>").arg(QString::fromUtf8(version))),
            version);
    QCOMPARE(sheet.count(QStringLiteral("Тест: <b>")), 5);
    // The test filter picks a version, named as the sums name it.
    auto *cboTest = w.findChild<QComboBox *>(QStringLiteral("cboTest"));
    QCOMPARE(cboTest->count(), 1 + 4);
    cboTest->setCurrentText(QStringLiteral("История (с 05.09.2026 11:00)"));
    QCOMPARE(column(w, JournalModel::Date), QStringList({ "05.09.2026" }));
    QCOMPARE(rowOf(sums, 0), QStringList({ "История", "1", "4,00", "0", "0", "1", "0" }));
    cboTest->setCurrentText(QStringLiteral("История (с 03.09.2026)"));
    QCOMPARE(column(w, JournalModel::Date), QStringList({ "10.09.2026", "03.09.2026" }));
    cboTest->setCurrentIndex(0);
    // One line per student is one per version too.
    w.findChild<QComboBox *>(QStringLiteral("cboAttempt"))->setCurrentIndex(1);
    QCOMPARE(column(w, JournalModel::Date),
        QStringList({ "10.09.2026", "05.09.2026", "05.09.2026", "04.09.2026" }));
    w.findChild<QComboBox *>(QStringLiteral("cboAttempt"))->setCurrentIndex(0);
    // One version shown: its title alone.
    w.findChild<QDateEdit *>(QStringLiteral("dateTo"))->setDate(QDate(2026, 9, 4));
    QCOMPARE(rowOf(sums, 0), QStringList({ "История", "1", "4,00", "0", "0", "1", "0" }));
}

void JournalViewTest::sortsByAnyColumn()
{
    frmJournal &w = open();
    w.table()->sortByColumn(JournalModel::Grade, Qt::AscendingOrder);
    QCOMPARE(column(w, JournalModel::Grade), QStringList({ "2", "2", "3", "3", "5", "5" }));
    // Equal grades in the order of time.
    QCOMPARE(column(w, JournalModel::Time).mid(0, 2), QStringList({ "08:31", "08:45" }));
    w.table()->sortByColumn(JournalModel::Student, Qt::AscendingOrder);
    QCOMPARE(column(w, JournalModel::Student),
        QStringList({ "Иванов Пётр", "Иванов Пётр", "Орлова Ирина", "Петрова Анна", "Сидоров Олег",
            "Сидоров Олег" }));
    w.table()->sortByColumn(JournalModel::Score, Qt::DescendingOrder);
    QCOMPARE(column(w, JournalModel::Score),
        QStringList({ "6 из 6", "5 из 5", "4 из 6", "3 из 5", "2 из 5", "1 из 5" }));
}

void JournalViewTest::exportsTheRowsShown()
{
    frmJournal &w = open();
    w.findChild<QComboBox *>(QStringLiteral("cboTest"))
        ->setCurrentText(QStringLiteral("Математика. Устный счёт"));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    QVERIFY(w.exportCsv(csv));
    const QByteArray bytes = readAll(csv);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF\xD0\x9D\xD0\xB0\xD1\x87\xD0\xB0\xD0\xBB\xD0\xBE;"));
    // The same form: it reads back as the two records shown, and the source lines byte for byte.
    JournalFile::Contents back;
    JournalFile::readFile(csv, back);
    QCOMPARE(back.entries.size(), 2);
    QVERIFY(back.skipped.isEmpty());
    QCOMPARE(back.entries[0].record.student, QStringLiteral("Орлова Ирина"));
    const QByteArray pc1 = readAll(Fixture + QStringLiteral("/kab1-pc1-uchenik.csv"));
    QCOMPARE(bytes.split('\n').at(2) + '\n', pc1.split('\n').at(3) + '\n');
#ifdef Q_OS_UNIX
    // An export cut short, as on a full disk, fails and leaves the file there before whole.
    bool exported = true;
    {
        FullDisk::FileSizeLimit limit;
        exported = w.exportCsv(csv);
    }
    QVERIFY(!exported);
    QCOMPARE(readAll(csv), bytes);
#endif

    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QVERIFY(w.savePdf(pdf));
    QVERIFY(readAll(pdf).startsWith("%PDF-"));

    if (!JournalExport::xlsxAvailable())
        QSKIP("built without libxlsxwriter");
    const QString xlsx = dir.filePath(QStringLiteral("out.xlsx"));
    QVERIFY(w.exportXlsx(xlsx));
    const QByteArray book = readAll(xlsx);
    QVERIFY(book.startsWith("PK\x03\x04"));
    QVERIFY(book.contains("xl/worksheets/sheet1.xml"));
    QVERIFY(!QFileInfo::exists(xlsx + QStringLiteral(".part")));
}

void JournalViewTest::readsTheAnswers()
{
    QTemporaryDir dir;
    JournalFile::Contents fixture;
    JournalFile::readFile(Fixture + QStringLiteral("/kab1-pc1-uchenik.csv"), fixture);
    QVERIFY(!fixture.entries.isEmpty());
    JournalRecord old = fixture.entries.first().record;
    QVERIFY(!old.answersKnown);
    JournalRecord answered = old;
    answered.started = answered.started.addSecs(3600);
    answered.answersKnown = true;
    answered.answers = { { 7, 3, 12 }, { 2, 0, 30 } };
    const QString file = dir.filePath(QStringLiteral("kab1-pc1-uchenik.csv"));
    // A line with the leaves and resumes after the answers.
    JournalRecord counted = answered;
    counted.started = counted.started.addSecs(3600);
    counted.leavesKnown = true;
    counted.leaves = 2;
    counted.secondsAway = 41;
    counted.resumes = 1;
    QVERIFY(JournalFile::append(file, old));
    QVERIFY(JournalFile::append(file, answered));
    QVERIFY(JournalFile::append(file, counted));
    frmJournal &w = open(dir.path());
    QCOMPARE(w.filter()->rowCount(), 3);
    w.table()->sortByColumn(JournalModel::Time, Qt::AscendingOrder);
    QCOMPARE(w.filter()->index(0, JournalModel::Score).data(Qt::ToolTipRole).toString(),
        QStringLiteral("Ответы не записаны"));
    QCOMPARE(w.filter()->index(1, JournalModel::Score).data(Qt::ToolTipRole).toString(),
        QStringLiteral("Вопрос 7: ответ 3, 12 с\nВопрос 2: нет ответа, 30 с"));
    // Not known is shown as nothing, not as none.
    for (const int c : { JournalModel::Leaves, JournalModel::Away, JournalModel::Resumes }) {
        QVERIFY(!w.filter()->index(1, c).data().isValid());
        QCOMPARE(w.filter()->headerData(c, Qt::Horizontal).toString().isEmpty(), false);
    }
    QCOMPARE(w.filter()->index(2, JournalModel::Leaves).data().toInt(), 2);
    QCOMPARE(w.filter()->index(2, JournalModel::Away).data().toInt(), 41);
    QCOMPARE(w.filter()->index(2, JournalModel::Resumes).data().toInt(), 1);
    // The export keeps each line's fields as read: none of the answers for the oldest line, none
    // of the counts for the next.
    const QString csv = dir.filePath(QStringLiteral("out.csv.export"));
    QVERIFY(w.exportCsv(csv));
    JournalFile::Contents back;
    JournalFile::readFile(csv, back);
    QCOMPARE(back.entries.size(), 3);
    QCOMPARE(back.entries[0].record, old);
    QCOMPARE(back.entries[1].record, answered);
    QCOMPARE(back.entries[2].record, counted);
    QVERIFY(readAll(csv).contains(";7:3:12 2:0:30\r\n"));
    QVERIFY(readAll(csv).contains(";7:3:12 2:0:30;2;41;1\r\n"));
}

// «Класс сейчас» opens over the folder the view reads.
void JournalViewTest::classNowFromTheMenu()
{
    QTemporaryDir dir;
    frmJournal &w = open(dir.path());
    w.findChild<QAction *>(QStringLiteral("actClassLive"))->trigger();
    auto *live = w.findChild<frmClassLive *>();
    QVERIFY(live);
    QVERIFY(live->isVisible());
    QCOMPARE(live->windowTitle(),
        QStringLiteral("Класс сейчас — ") + QDir::toNativeSeparators(dir.path()));
}

// A run whose program died on another computer is recorded by the view once nothing has been
// written to its progress for an hour; a younger one may still be going on over the network.
void JournalViewTest::completesRunsSilentForAnHour()
{
    QTemporaryDir dir;
    JournalFile::Contents fixture;
    JournalFile::readFile(Fixture + QStringLiteral("/kab1-pc1-uchenik.csv"), fixture);
    JournalRecord begun = fixture.entries.first().record;
    begun.answersKnown = true;
    begun.ending = RunEnding::Interrupted;
    const QString name = JournalFile::fileName(begun.computer, begun.login);
    auto leave = [&](const QDateTime &started, qint64 ageSeconds) {
        begun.started = started;
        begun.ended = started;
        const QString path = dir.filePath(RunProgress::fileName(name, started, 1));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(JournalCsv::line(begun) + "Q 4\r\nA 4:2:8:1\r\nQ 1\r\n");
        QVERIFY(f.flush());
        QVERIFY(f.setFileTime(
            QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    };
    const QDateTime start = begun.started;
    leave(start, 2 * 3600);
    leave(start.addSecs(60), 10 * 60);
    frmJournal &w = open(dir.path());
    QCOMPARE(w.filter()->rowCount(), 1);
    QCOMPARE(
        w.filter()->index(0, JournalModel::Ending).data().toString(), QStringLiteral("прерван"));
    QCOMPARE(w.filter()->index(0, JournalModel::Score).data(Qt::ToolTipRole).toString(),
        QStringLiteral("Вопрос 4: ответ 2, 8 с\nВопрос 1: нет ответа, 0 с"));
    QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("*.run") }).size(), 1);
}

void JournalViewTest::classSheet()
{
    frmJournal &w = open();
    ClassSheet::Heading heading;
    heading.school = QStringLiteral("МБОУ «Школа № 7»");
    heading.teacher = QStringLiteral("Смирнова Анна Петровна");
    heading.subjects.insert(ClassSheet::Heading::pathKey(QStringLiteral("/srv/testy/biology.tst")),
        QStringLiteral("Биология"));
    const QString html = ClassSheet::html(w.filter()->shown(), heading);
    // A table per class, test and day, on a page of its own; the students in alphabetical order.
    auto heads = [&html](const QString &className, const QString &subject, const QString &test,
                     const QString &day) {
        return html.indexOf(QStringLiteral("<p style=\"margin: 0\">Класс: <b>%1</b></p>"
                                           "<p style=\"margin: 0\">Предмет: <b>%2</b></p>"
                                           "<p style=\"margin: 0\">Тест: <b>%3</b></p>"
                                           "<p style=\"margin: 0\">Дата: <b>%4</b></p>")
                                .arg(className, subject, test, day));
    };
    const qsizetype bio5a = heads(QStringLiteral("5А"), QStringLiteral("Биология"),
        QStringLiteral("Биология. Растения"), QStringLiteral("01.09.2026"));
    const qsizetype math5a = heads(QStringLiteral("5А"), QString(),
        QStringLiteral("Математика. Устный счёт"), QStringLiteral("02.09.2026"));
    const qsizetype bio5b = heads(QStringLiteral("5Б"), QStringLiteral("Биология"),
        QStringLiteral("Биология. Растения"), QStringLiteral("01.09.2026"));
    QVERIFY(bio5a >= 0 && math5a > bio5a && bio5b > math5a);
    QCOMPARE(html.count(QStringLiteral("page-break-before: always")), 3);
    QCOMPARE(html.count(QStringLiteral("Школа: <b>МБОУ «Школа № 7»</b>")), 4);
    QCOMPARE(html.count(QStringLiteral("Учитель: <b>Смирнова Анна Петровна</b>")), 4);
    const qsizetype ivanov = html.indexOf(QStringLiteral("Иванов Пётр"), bio5a);
    const qsizetype sidorov = html.indexOf(QStringLiteral("Сидоров Олег"), bio5a);
    QVERIFY(ivanov < sidorov && sidorov < math5a);
    QVERIFY(html.indexOf(QStringLiteral("Петрова Анна")) > bio5b);
    QVERIFY(html.contains(QStringLiteral("<td align=\"center\">3 из 5</td><td align=\"center\">"
                                         "<b>3</b></td><td>завершён</td>")));
    // 5А's biology: 5, 2 and a stopped 2 (every run shown is on the sheet handed in).
    const qsizetype marks
        = html.indexOf(QStringLiteral("<p>Писали: <b>3</b>. «5» — <b>1</b>, «4» — "
                                      "<b>0</b>, «3» — <b>0</b>, «2» — <b>2</b>."
                                      "</p><p>Средний балл: <b>3,00</b>. "
                                      "Успеваемость: <b>33,3 %</b>. Качество: "
                                      "<b>33,3 %</b>.</p>"));
    QVERIFY(marks > sidorov && marks < math5a);
    QCOMPARE(
        html.count(QStringLiteral("<p>Учитель: ______________________ Смирнова Анна Петровна")), 4);
    QCOMPARE(html.count(QStringLiteral("<tr>")), 4 + 4 + 2);
}

void JournalViewTest::classSheetFileNames_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QString>("name");
    QTest::newRow("one class, one day")
        << "8А" << QStringList { "2026-09-03" } << "Ведомость 8А 2026-09-03.pdf";
    QTest::newRow("days apart") << "8А" << QStringList { "2026-09-05", "2026-09-03" }
                                << "Ведомость 8А 2026-09-03 – 2026-09-05.pdf";
    QTest::newRow("refused characters") << "8/А: \"проф\"?*" << QStringList { "2026-09-03" }
                                        << "Ведомость 8_А_ _проф___ 2026-09-03.pdf";
    QTest::newRow("no records") << "" << QStringList {} << "Ведомость.pdf";
}

void JournalViewTest::classSheetFileNames()
{
    QFETCH(QString, className);
    QFETCH(QStringList, days);
    QFETCH(QString, name);
    QList<JournalFile::Entry> entries;
    for (const QString &day : days) {
        JournalFile::Entry e;
        e.record = honest();
        e.record.className = className;
        e.record.started.setDate(QDate::fromString(day, Qt::ISODate));
        entries.append(e);
    }
    QList<const JournalFile::Entry *> rows;
    for (const JournalFile::Entry &e : entries)
        rows.append(&e);
    QCOMPARE(ClassSheet::fileName(rows, QStringLiteral(".pdf")), name);
}

void JournalViewTest::classSheetPdf()
{
    frmJournal &w = open();
    ClassSheet::Heading heading;
    heading.school = QStringLiteral("Школа № 7");
    w.setSheetHeading(heading);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Ведомость.pdf"));
    QVERIFY(w.savePdf(pdf));
    const QByteArray bytes = readAll(pdf);
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    // A page a table: 5А's and 5Б's biology and mathematics (the finished runs).
    QCOMPARE(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r")), 4);
    // A folder in the way: a message, and nothing is left behind.
    QString error;
    QVERIFY(!w.savePdf(dir.path(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "Ведомость.pdf" });
}

void JournalViewTest::analysisOfAVersion()
{
    // Three students of 8А answer the example biology test twice, a week apart; the file the
    // records name is found by its bytes.
    QTemporaryDir dir;
    const QString testPath = writeBiologyRuns(dir.path(), 3, 2);
    TestFile file;
    RunState run;
    QVERIFY(file.load(testPath, run).ok);
    std::unique_ptr<frmAnalysis> analysis = openAnalysisOf(dir.path());
    QVERIFY(analysis);
    QCOMPARE(analysis->testFile(), testPath);
    QCOMPARE(analysis->analysis().runs, 6);
    auto *questions = analysis->findChild<QTableWidget *>(QStringLiteral("tblQuestions"));
    QVERIFY(questions->rowCount() >= 2);
    QCOMPARE(questions->item(1, 0)->text(), QStringLiteral("2"));
    QCOMPARE(questions->item(1, 1)->text(), file.text(2, 0).simplified());
    QCOMPARE(questions->item(1, 3)->text(), QStringLiteral("33,3"));
    // A question opens in the editor: the program, the file and the number as arguments.
    QStringList started;
    analysis->setStartProgram([&started](const QString &program, const QStringList &arguments) {
        started = QStringList { QFileInfo(program).baseName() } + arguments;
        return true;
    });
    Q_EMIT questions->cellDoubleClicked(1, 7);
    QCOMPARE(started,
        QStringList({ "erudan-editor", QDir::toNativeSeparators(testPath), "--question", "2" }));
    // The report of the latest run, the week before beside it; the list size as the journal
    // knows the class.
    QCOMPARE(analysis->report().day, QDate(2026, 9, 10));
    QCOMPARE(analysis->report().beforeDay, QDate(2026, 9, 3));
    QCOMPARE(analysis->report().now.listed, 3);
    QCOMPARE(analysis->report().now.marks.of(5), 1);
    QCOMPARE(analysis->report().now.marks.of(3), 2);
    QVERIFY(analysis->reportHtml().contains(QStringLiteral("03.09.2026 (прошлый раз)")));
    QTemporaryDir out;
    QVERIFY(analysis->saveReportPdf(out.filePath(QStringLiteral("a.pdf"))));
    // The window's .xlsx is the report shown (what is in it: tst_journalexport).
    const QString xlsx = out.filePath(QStringLiteral("a.xlsx"));
    QCOMPARE(analysis->saveReportXlsx(xlsx), JournalExport::xlsxAvailable());
    QCOMPARE(QFileInfo(xlsx).isFile(), JournalExport::xlsxAvailable());
}

void JournalViewTest::questionsFitTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("800×600") << QSize(800, 600);
    QTest::newRow("1024×768") << QSize(1024, 768);
}

// Every heading of the questions whole (a long one on two lines), the remarks among them, and
// the table as wide as the window: a long remark is cut in its cell, never the columns.
void JournalViewTest::questionsFitTheWindow()
{
    QFETCH(QSize, size);
    // 30 students: question 2, right once, gets long remarks.
    QTemporaryDir dir;
    writeBiologyRuns(dir.path(), 30, 1);
    std::unique_ptr<frmAnalysis> analysis = openAnalysisOf(dir.path());
    QVERIFY(analysis);
    analysis->resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(analysis.get()));
    auto *table = analysis->findChild<QTableWidget *>(QStringLiteral("tblQuestions"));
    const QString remarks = table->item(1, 7)->text();
    QVERIFY(remarks.size() > 60);
    const QHeaderView *header = table->horizontalHeader();
    const QFontMetrics metrics(header->font());
    int lines = 1;
    for (int c = 0; c < table->columnCount(); ++c) {
        const QString heading = table->horizontalHeaderItem(c)->text();
        QVERIFY2(!table->horizontalHeaderItem(c)->toolTip().isEmpty(), qPrintable(heading));
        lines = qMax(lines, int(heading.count(QLatin1Char('\n'))) + 1);
        int widest = 0;
        for (const QString &line : heading.split(QLatin1Char('\n')))
            widest = qMax(widest, metrics.horizontalAdvance(line));
        QVERIFY2(header->sectionSize(c) >= widest + 4, qPrintable(heading));
        QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c)
                <= table->viewport()->width(),
            qPrintable(heading));
    }
    QVERIFY(header->height() >= lines * metrics.height());
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    // The remarks cut short are whole in the tooltip, one a line.
    for (const QString &remark : remarks.split(QStringLiteral("; ")))
        QVERIFY(table->item(1, 7)->toolTip().split(QLatin1Char('\n')).contains(remark));
}

// The teacher's name is asked before the first sheet, offered as the login's, kept in the
// teacher's settings and never asked again; typed in «Анализ контрольной работы», it is on the
// report and on the sheets from then on.
void JournalViewTest::teacherNameTypedOnceAndKept()
{
    ClassSheet::rememberTeacher(QString());
    QTemporaryDir dir;
    writeBiologyRuns(dir.path(), 3, 1);
    frmJournal &w = open(dir.path());
    QTemporaryDir out;
    m_dialogs.file = out.filePath(QStringLiteral("Ведомость.pdf"));
    m_dialogs.typed = QStringLiteral("Смирнова Анна Петровна");
    m_dialogs.asked.clear();
    m_dialogs.offered.clear();
    const QString loginsName = ClassSheet::teacherOfThisComputer();
    auto *pdf = w.findChild<QAction *>(QStringLiteral("actPdf"));
    pdf->trigger();
    QCOMPARE(m_dialogs.asked.size(), 1);
    QCOMPARE(m_dialogs.offered, QStringList { loginsName });
    QCOMPARE(ClassSheet::typedTeacher(), QStringLiteral("Смирнова Анна Петровна"));
    QVERIFY(w.sheet().contains(QStringLiteral("Учитель: <b>Смирнова Анна Петровна</b>")));
    pdf->trigger();
    w.findChild<QAction *>(QStringLiteral("actPrint"))->trigger();
    QCOMPARE(m_dialogs.asked.size(), 1);
    QVERIFY(QFileInfo(m_dialogs.file).size() > 0);

    w.findChild<QComboBox *>(QStringLiteral("cboTest"))->setCurrentIndex(1);
    std::unique_ptr<frmAnalysis> analysis(w.openAnalysis());
    auto *teacher = analysis->findChild<QLineEdit *>(QStringLiteral("txtTeacher"));
    QCOMPARE(teacher->text(), QStringLiteral("Смирнова Анна Петровна"));
    teacher->setText(QStringLiteral("  Смирнова   А. П. "));
    Q_EMIT teacher->editingFinished();
    QCOMPARE(ClassSheet::typedTeacher(), QStringLiteral("Смирнова А. П."));
    QVERIFY(analysis->reportHtml().contains(QStringLiteral("Учитель: <b>Смирнова А. П.</b>")));
    QVERIFY(w.sheet().contains(QStringLiteral("Учитель: <b>Смирнова А. П.</b>")));
    // Cleared, the login's name comes back.
    teacher->setText(QString());
    Q_EMIT teacher->editingFinished();
    QCOMPARE(ClassSheet::typedTeacher(), QString());
    QCOMPARE(teacher->text(), loginsName);
}

// A second answer accepted and a question dropped from the window: kept as lines of the
// teacher's re-scoring file, every figure shown counted again and each re-scoring named; a
// re-scoring the teacher declines is not kept, and a link planted in the file's place is
// written through never.
void JournalViewTest::rescoringCountsAgain()
{
    QTemporaryDir dir;
    const QString testPath = writeBiologyRuns(dir.path(), 3, 1);
    TestFile file;
    RunState run;
    QVERIFY(file.load(testPath, run).ok);
    const int chosenWrong = (int(file.param(2, TestFile::RightAnswer)) + 1) % 2 + 1;
    std::unique_ptr<frmAnalysis> analysis = openAnalysisOf(dir.path());
    auto *questions = analysis->findChild<QTableWidget *>(QStringLiteral("tblQuestions"));
    QCOMPARE(analysis->report().now.marks.of(5), 1);
    // Question 2 selected: the menu offers to drop it or to accept each answer but the key.
    questions->setCurrentCell(1, 0);
    auto *menu = analysis->findChild<QMenu *>(QStringLiteral("mnuRescore"));
    Q_EMIT menu->aboutToShow();
    QAction *accept = nullptr;
    QStringList offered;
    for (QAction *a : menu->actions()) {
        offered.append(a->text());
        if (a->text().startsWith(QStringLiteral("Засчитать и ответ %1 ").arg(chosenWrong)))
            accept = a;
    }
    QVERIFY2(accept, qPrintable(offered.join(QLatin1Char('|'))));
    QCOMPARE(offered.first(), QStringLiteral("Не засчитывать вопрос 2"));
    m_dialogs.yes = true;
    m_dialogs.confirmed.clear();
    accept->trigger();
    QCOMPARE(m_dialogs.confirmed.size(), 1);
    QVERIFY(m_dialogs.confirmed[0].startsWith(
        QStringLiteral("Вопрос 2: ответ %1 тоже верный: ").arg(chosenWrong)));
    // Everybody has both right now: three «5».
    QCOMPARE(analysis->analysis().questions[1].facility, std::optional<double>(100.0));
    QCOMPARE(analysis->report().now.marks.of(5), 3);
    QVERIFY(analysis->reportHtml().contains(
        QStringLiteral("Вопрос 2: ответ %1 тоже верный").arg(chosenWrong)));
    QVERIFY(
        analysis->findChild<QLabel *>(QStringLiteral("lblFigures"))
            ->text()
            .contains(QStringLiteral("Пересчёт: Вопрос 2: ответ %1 тоже верный").arg(chosenWrong)));
    // Dropped, question 1 counts for nobody.
    QVERIFY(analysis->rescore(Rescoring::Kind::Drop, 1));
    QCOMPARE(questions->item(0, 7)->text(), QStringLiteral("не засчитывается"));
    QCOMPARE(Rescoring::read(dir.path()).changes.size(), 2);
    QCOMPARE(Rescoring::read(dir.path()).changes[1].who, Platform::loginName());
    // Declined: nothing kept.
    m_dialogs.yes = false;
    QVERIFY(!analysis->rescore(Rescoring::Kind::Withdraw, 1));
    QCOMPARE(Rescoring::read(dir.path()).changes.size(), 2);
    m_dialogs.yes = true;
#ifndef Q_OS_WIN
    // A link a student planted in the place of the teacher's file: nothing is written through
    // it, the re-scoring goes to a file of the teacher's own, and the link is named.
    const QString teachers = dir.filePath(Rescoring::fileNameOf(Platform::loginName()));
    QVERIFY(QFileInfo::exists(teachers));
    QTemporaryDir other;
    const QString target = other.filePath(QStringLiteral("elsewhere.txt"));
    QVERIFY(QFile::rename(teachers, dir.filePath(QStringLiteral("moved.txt"))));
    QVERIFY(QFile::link(target, teachers));
    QVERIFY(analysis->rescore(Rescoring::Kind::Withdraw, 1));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(Rescoring::read(dir.path()).changes.size(), 1);
    QCOMPARE(questions->item(0, 7)->text(), QString());
    QVERIFY(analysis->findChild<QLabel *>(QStringLiteral("lblFigures"))
                ->text()
                .contains(QStringLiteral("Файл пересчёта: ")));
#endif
    m_dialogs.confirmed.clear();
    m_dialogs.told.clear();
}

void JournalViewTest::deletesSelectedRecordsOnly()
{
    // Deleting rewrites the journal files, so the test works on a copy and keeps the fixture to
    // compare with.
    QTemporaryDir dir;
    for (const QString &name : QDir(Fixture).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(Fixture).filePath(name), dir.filePath(name)));
    frmJournal &w = open(dir.path());
    w.findChild<QLineEdit *>(QStringLiteral("txtSearch"))->setText(QStringLiteral("Сидоров"));
    // Selects only the rows the search left, the two of Сидоров; the four hidden records must
    // outlive the deletion.
    w.table()->selectAll();
    m_dialogs.yes = false;
    w.findChild<QAction *>(QStringLiteral("actDelete"))->trigger();
    QCOMPARE(m_dialogs.confirmed,
        QStringList { QStringLiteral("Удалить выбранные записи (2)? Вернуть их будет нельзя.") });
    // A refused question leaves the file as it was, byte for byte.
    QCOMPARE(readAll(dir.filePath(QStringLiteral("kab1-pc2-uchenik.csv"))),
        readAll(Fixture + QStringLiteral("/kab1-pc2-uchenik.csv")));

    m_dialogs.yes = true;
    // The refusal also left the selection standing, so the same command can be given again at
    // once.
    w.findChild<QAction *>(QStringLiteral("actDelete"))->trigger();
    QVERIFY(m_dialogs.told.isEmpty());
    // The header and the torn line stay; the other files are untouched.
    const QList<QByteArray> before
        = readAll(Fixture + QStringLiteral("/kab1-pc2-uchenik.csv")).split('\n');
    // Split at line ends, the file is the header, two records and the torn line at index 3. With
    // both records gone the first and last remain, and no line end is added after the torn line.
    QCOMPARE(readAll(dir.filePath(QStringLiteral("kab1-pc2-uchenik.csv"))),
        QByteArray(before[0] + '\n' + before[3]));
    // The third computer's file has lines that cannot be read, and they must stay in it as they
    // are.
    for (const char *name : { "kab1-pc1-uchenik.csv", "kab1-pc3-uchenik.csv" }) {
        QCOMPARE(readAll(dir.filePath(QString::fromLatin1(name))),
            readAll(Fixture + QLatin1Char('/') + QString::fromLatin1(name)));
    }
    // The model drops from 6 records to 4 without the folder being opened again. The search for
    // Сидоров is still in force, so no row is left to show.
    QCOMPARE(w.model()->rowCount(), 4);
    QCOMPARE(w.filter()->rowCount(), 0);
}

void JournalViewTest::marksDoubtfulRecords_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("doubt");
    const QString misnamed = QStringLiteral("компьютер и логин записи не совпадают с именем файла");
    QTest::newRow("as run") << ""
                            << "";
    QTest::newRow("another computer") << "computer" << misnamed;
    QTest::newRow("another login") << "login" << misnamed;
    QTest::newRow("a file another user made") << "owner"
                                              << "файл принадлежит не пользователю root";
    QTest::newRow("grade above the counts") << "grade"
                                            << "оценка 5 не следует из 4 верных из 5";
    QTest::newRow("question wrong twice") << "twice"
                                          << "вопрос с ошибкой назван дважды";
    QTest::newRow("more wrong than asked")
        << "more"
        << "вопросов с ошибкой больше, чем задано и не решено верно";
}

// What a student can write in a file of theirs, or in a classmate's made in advance: the view
// reads it, marks it, and leaves it out of the sums.
void JournalViewTest::marksDoubtfulRecords()
{
    QFETCH(QString, change);
    QFETCH(QString, doubt);
    QTemporaryDir dir;
    JournalRecord r = honest();
    QString name = QStringLiteral("kab1-pc4-uchenik.csv");
    if (change == QLatin1String("computer"))
        r.computer = QStringLiteral("kab1-pc5");
    else if (change == QLatin1String("login"))
        r.login = QStringLiteral("uchitel");
    else if (change == QLatin1String("grade"))
        r.grade = 5;
    else if (change == QLatin1String("twice"))
        r.wrongQuestions = { 3, 3 };
    else if (change == QLatin1String("more"))
        r.wrongQuestions = { 3, 4 };
    else if (change == QLatin1String("owner")) {
        // root's own file, but made by someone else.
        r.login = QStringLiteral("root");
        name = QStringLiteral("kab1-pc4-root.csv");
    }
    const QString path = dir.filePath(name);
    writeJournal(path, { r });
    if (change == QLatin1String("owner")) {
#ifdef Q_OS_WIN
        QSKIP("the file's owner is compared on Unix");
#else
        if (::chown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
            QSKIP("giving a file to another user needs the right to (CAP_CHOWN)");
#endif
    }
    frmJournal &w = open(dir.path());
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(w.model()->entry(0).doubt, doubt);
    const QModelIndex ending = w.model()->index(0, JournalModel::Ending);
    QCOMPARE(ending.data().toString(),
        doubt.isEmpty() ? QStringLiteral("завершён") : QStringLiteral("завершён — под вопросом"));
    const auto *sums = w.findChild<QTableWidget *>(QStringLiteral("tblTestSums"));
    QCOMPARE(sums->rowCount(), doubt.isEmpty() ? 1 : 0);
    QCOMPARE(ClassSheet::html(w.filter()->shown()).contains(QStringLiteral("— под вопросом")),
        !doubt.isEmpty());
    const auto *shares = w.findChild<QTableWidget *>(QStringLiteral("tblQuestionShares"));
    QCOMPARE(shares->rowCount(), doubt.isEmpty() ? 1 : 0);
    if (!doubt.isEmpty())
        QVERIFY(ending.data(Qt::ToolTipRole).toString().endsWith(doubt));
}

// Once the teacher accepts a marked record, it counts like the others.
void JournalViewTest::acceptedRecordsCountInTheSums()
{
    QTemporaryDir dir;
    JournalRecord forged = honest();
    forged.student = QStringLiteral("Орлова Ирина");
    forged.grade = 5;
    writeJournal(dir.filePath(QStringLiteral("kab1-pc4-uchenik.csv")), { honest(), forged });
    frmJournal &w = open(dir.path());
    const auto *sums = w.findChild<QTableWidget *>(QStringLiteral("tblTestSums"));
    QCOMPARE(rowOf(sums, 0), QStringList({ "История", "1", "4,00", "0", "0", "1", "0" }));
    const int marked
        = column(w, JournalModel::Ending).indexOf(QStringLiteral("завершён — под вопросом"));
    QVERIFY(marked >= 0);
    w.table()->selectRow(marked);
    w.findChild<QAction *>(QStringLiteral("actAccept"))->trigger();
    QCOMPARE(rowOf(sums, 0), QStringList({ "История", "2", "4,50", "0", "0", "1", "1" }));
    QCOMPARE(column(w, JournalModel::Ending), QStringList({ "завершён", "завершён" }));
    // Still accepted when the journal is read again; changed since, doubtful again.
    frmJournal &again = open(dir.path());
    QCOMPARE(rowOf(again.findChild<QTableWidget *>(QStringLiteral("tblTestSums")), 0),
        QStringList({ "История", "2", "4,50", "0", "0", "1", "1" }));
    JournalRecord changed = forged;
    changed.right = 5;
    writeJournal(dir.filePath(QStringLiteral("kab1-pc4-uchenik.csv")), { honest(), changed });
    frmJournal &changedView = open(dir.path());
    QCOMPARE(rowOf(changedView.findChild<QTableWidget *>(QStringLiteral("tblTestSums")), 0),
        QStringList({ "История", "1", "4,00", "0", "0", "1", "0" }));
}

namespace {

// A record of honest()'s file whose grade does not follow from its counts: doubtful.
JournalRecord forgedFive()
{
    JournalRecord forged = honest();
    forged.student = QStringLiteral("Орлова Ирина");
    forged.grade = 5;
    return forged;
}

void writeLines(const QString &path, const QByteArray &lines)
{
    QFile f(path);
    const QByteArray bytes = JournalCsv::fileStart() + lines;
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

// Records accepted in the window count in «Разбор теста» opened from it.
void JournalViewTest::acceptedRecordsCountInTheAnalysis()
{
    QTemporaryDir dir;
    writeBiologyRuns(dir.path(), 3, 1);
    // Named after another computer and login: every record doubtful.
    QVERIFY(QFile::rename(dir.filePath(QStringLiteral("kab1-pc4-uchenik.csv")),
        dir.filePath(QStringLiteral("kab9-pc9-drugoi.csv"))));
    frmJournal &w = open(dir.path());
    w.table()->selectAll();
    w.findChild<QAction *>(QStringLiteral("actAccept"))->trigger();
    QCOMPARE(column(w, JournalModel::Ending), QStringList(3, QStringLiteral("завершён")));
    w.findChild<QComboBox *>(QStringLiteral("cboTest"))->setCurrentIndex(1);
    const std::unique_ptr<frmAnalysis> analysis(w.openAnalysis());
    QVERIFY(analysis);
    QCOMPARE(analysis->analysis().runs, 3);
}

// The teacher's acceptance holds for the line as it stands in the file, however this version
// would write the record again: a class typed before classes were read as one name, a line of
// the form before the leaves were kept, a field a later version added. The key is made as the
// version that wrote the line made it: the SHA-256 of the path and the line as written.
void JournalViewTest::acceptanceKeptByTheLineAsInTheFile_data()
{
    QTest::addColumn<QByteArray>("line");
    JournalRecord latin = forgedFive();
    latin.className = QStringLiteral("8a");
    JournalRecord older = forgedFive();
    older.leavesKnown = false;
    QByteArray later = JournalCsv::line(forgedFive());
    later.insert(later.size() - 2, ";позже");
    QTest::newRow("as written") << JournalCsv::line(forgedFive());
    QTest::newRow("class typed 8a") << JournalCsv::line(latin);
    QTest::newRow("before the leaves were kept") << JournalCsv::line(older);
    QTest::newRow("a field of a later version") << later;
}

void JournalViewTest::acceptanceKeptByTheLineAsInTheFile()
{
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kab1-pc4-uchenik.csv"));
    writeLines(path, line);
    QCOMPARE(
        column(open(dir.path()), JournalModel::Ending), QStringList({ "завершён — под вопросом" }));
    QCryptographicHash key(QCryptographicHash::Sha256);
    key.addData(QFileInfo(path).absoluteFilePath().toUtf8());
    key.addData(QByteArrayView("\n"));
    key.addData(line);
    JournalDoubt::rememberAccepted({ key.result().toHex() });
    frmJournal &w = open(dir.path());
    QCOMPARE(column(w, JournalModel::Ending), QStringList({ "завершён" }));
    QCOMPARE(rowOf(w.findChild<QTableWidget *>(QStringLiteral("tblTestSums")), 0),
        QStringList({ "История", "1", "5,00", "0", "0", "0", "1" }));
}

ERUDAN_TEST_MAIN(JournalViewTest)
#include "tst_journal_view.moc"
