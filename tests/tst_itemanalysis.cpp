// «Разбор теста»: every figure of the analysis against values worked out independently from
// the published definitions (data/itemanalysis/figures.py prints them from the same runs):
// fixed questions, subsets with a question asked once, a question everybody got right; the
// intervals that keep a flag back for 5 runs and raise it for 200; re-scorings, and a
// re-scoring file that someone other than the teacher could have put there; the command line.
#include "journal/ClassSheet.h"
#include "journal/ItemAnalysis.h"
#include "journal/JournalCommands.h"
#include "journal/JournalExport.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cmath>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace ItemAnalysis;

namespace {

const QString Sha = QStringLiteral("5e%1").arg(QString(62, QLatin1Char('0')));
const QString OtherSha = QStringLiteral("7a%1").arg(QString(62, QLatin1Char('0')));
constexpr double None = std::numeric_limits<double>::quiet_NaN();
// The first line of a re-scoring file as the program writes it.
const QByteArray RescoringStart
    = "# erudan-rescoring 1: when\twho\tsha256\twhat\tquestion\tanswer\n";

struct Asked
{
    int question;
    int answer;
    int seconds;
};
using Runs = QList<QList<Asked>>;
using Keys = QList<int>; // the key of question 1, 2, ...

// The runs of figures.py, as the journal keeps them.
const Keys FixedKey { 1, 2, 3, 1 };
const Runs Fixed {
    { { 1, 1, 10 }, { 2, 2, 20 }, { 3, 3, 30 }, { 4, 1, 5 } },
    { { 1, 1, 12 }, { 2, 2, 22 }, { 3, 1, 31 }, { 4, 1, 6 } },
    { { 1, 1, 14 }, { 2, 3, 18 }, { 3, 3, 29 }, { 4, 1, 7 } },
    { { 1, 2, 9 }, { 2, 2, 25 }, { 3, 0, 60 }, { 4, 1, 4 } },
    { { 1, 1, 11 }, { 2, 1, 21 }, { 3, 2, 33 }, { 4, 1, 8 } },
    { { 1, 3, 15 }, { 2, 2, 19 }, { 3, 2, 35 }, { 4, 1, 5 } },
    { { 1, 2, 13 }, { 2, 3, 24 }, { 3, 1, 28 }, { 4, 1, 9 } },
    { { 1, 1, 16 }, { 2, 1, 23 }, { 3, 1, 32 }, { 4, 1, 6 } },
};
const Keys SubsetKey { 1, 1, 1, 1, 1 };
const Runs Subset {
    { { 1, 1, 5 }, { 2, 1, 6 }, { 3, 1, 7 } },
    { { 1, 2, 5 }, { 2, 1, 6 }, { 4, 1, 7 } },
    { { 2, 2, 5 }, { 4, 1, 6 }, { 1, 1, 7 } },
    { { 1, 2, 5 }, { 2, 2, 6 }, { 4, 2, 7 } },
    { { 4, 1, 5 }, { 2, 1, 6 }, { 1, 2, 7 } },
    { { 1, 1, 5 }, { 4, 2, 6 }, { 5, 1, 7 } },
};

JournalRecord record(const QList<Asked> &asked, const Keys &key, int index)
{
    JournalRecord r;
    r.started = QDateTime(QDate(2026, 9, 3), QTime(9, 0).addSecs(60 * index), QTimeZone(3 * 3600));
    r.ended = r.started.addSecs(600);
    r.computer = QStringLiteral("kab12-pc%1").arg(index);
    r.login = QStringLiteral("uchenik%1").arg(index);
    r.className = QStringLiteral("7Б");
    r.testTitle = QStringLiteral("Разбор");
    r.sha256 = Sha;
    for (const Asked &a : asked) {
        r.answers << JournalAnswer { a.question, a.answer, a.seconds };
        if (a.answer == key[a.question - 1])
            ++r.right;
        else
            r.wrongQuestions << a.question;
    }
    r.asked = int(asked.size());
    r.grade = r.asked > 0 ? int(std::floor(5 * (double(r.right) / r.asked + 0.11))) : 2;
    r.grade = std::max(r.grade, 2);
    return r;
}

QList<JournalRecord> records(const Runs &runs, const Keys &key)
{
    QList<JournalRecord> out;
    for (int i = 0; i < runs.size(); ++i)
        out << record(runs[i], key, i);
    return out;
}

// A record of the fixed test written before the answers were kept: 3 of 4, question 2 wrong.
JournalRecord oldRecord()
{
    JournalRecord r = record({}, FixedKey, 99);
    r.asked = 4;
    r.right = 3;
    r.grade = 4;
    r.wrongQuestions = { 2 };
    r.answersKnown = false;
    return r;
}

Rescoring::Change change(Rescoring::Kind kind, int question, int answer, const QString &sha = Sha)
{
    Rescoring::Change c;
    c.kind = kind;
    c.sha256 = sha;
    c.question = question;
    c.answer = answer;
    c.who = QStringLiteral("uchitel");
    c.when = QDateTime(QDate(2026, 9, 4), QTime(14, 5), QTimeZone(3 * 3600));
    return c;
}

// The data sets of figures.py: "fixed" (with the old record), "rescored" (the same, question 3
// dropped and answer 3 of question 2 accepted; a change of another file and one withdrawn are
// not applied), "subsets".
Analysis analysed(const QString &set)
{
    if (set == QLatin1String("subsets"))
        return analyse(records(Subset, SubsetKey), Sha);
    QList<JournalRecord> all = records(Fixed, FixedKey);
    all << oldRecord();
    QList<Rescoring::Change> changes;
    if (set == QLatin1String("rescored")) {
        changes
            = { change(Rescoring::Kind::Drop, 3, 0), change(Rescoring::Kind::Drop, 1, 0, OtherSha),
                  change(Rescoring::Kind::AcceptAnswer, 2, 3), change(Rescoring::Kind::Drop, 4, 0),
                  change(Rescoring::Kind::Withdraw, 4, 0) };
    }
    return analyse(all, Sha, {}, changes);
}

void compareFigure(const std::optional<double> &actual, double expected, const char *what)
{
    if (std::isnan(expected)) {
        QVERIFY2(!actual, what);
        return;
    }
    QVERIFY2(actual, what);
    QVERIFY2(std::abs(*actual - expected) < 1e-9,
        qPrintable(QStringLiteral("%1: %2, expected %3")
                       .arg(QLatin1String(what))
                       .arg(*actual, 0, 'g', 17)
                       .arg(expected, 0, 'g', 17)));
}

std::optional<double> low(const std::optional<Interval> &i)
{
    return i ? std::optional<double>(i->low) : std::nullopt;
}

std::optional<double> high(const std::optional<Interval> &i)
{
    return i ? std::optional<double>(i->high) : std::nullopt;
}

QList<int> counts(const std::array<int, 5> &answers, int unanswered)
{
    return { answers[0], answers[1], answers[2], answers[3], answers[4], unanswered };
}

// Runs for the flags: three questions of three answers, key 1. A run's "ability" (its number
// modulo 4) decides questions 2 and 3 (right from ability 2), so that the rest ranks the runs;
// question 1 is answered as the case makes it.
QList<JournalRecord> flagRuns(const QString &kind, int n)
{
    QList<JournalRecord> out;
    for (int i = 0; i < n; ++i) {
        const int ability = i % 4;
        const int wrong = (i / 4) % 2 == 0 ? 2 : 3;
        int first = 1;
        if (kind == QLatin1String("easy"))
            first = 1;
        else if (kind == QLatin1String("hard"))
            first = i % 20 == 2 ? 1 : wrong;
        else if (kind == QLatin1String("negative"))
            first = ability < 2 && i % 8 != 4 ? 1 : wrong; // not quite a clean split
        else if (kind == QLatin1String("clean split"))
            first = ability < 2 ? 1 : wrong;
        else if (kind == QLatin1String("wrong key"))
            first = ability >= 2 ? 2 : (ability == 1 ? 1 : 3);
        else if (kind == QLatin1String("unused"))
            first = ability >= 2 ? 1 : 2;
        const int rest = ability >= 2 ? 1 : wrong;
        out << record({ { 1, first, 10 }, { 2, rest, 10 }, { 3, rest, 10 } }, { 1, 1, 1 }, i);
    }
    return out;
}

TestShape threeByThree()
{
    TestShape shape;
    shape.questionCount = 3;
    shape.askCount = 3;
    for (int q = 1; q <= 3; ++q) {
        shape.answerCount[size_t(q)] = 3;
        shape.rightAnswer[size_t(q)] = 1;
    }
    return shape;
}

// A journal folder with the 8 fixed runs, one file each, of the test file written beside it
// (4 questions of 3 answers, the fixed keys): dir/journal and dir/test.tst.
void writeFixedJournal(const QTemporaryDir &dir)
{
    Fixtures::Test test;
    for (int q = 0; q < 4; ++q) {
        Fixtures::Question question;
        question.answers
            = { QStringLiteral("Первый"), QStringLiteral("Второй"), QStringLiteral("Третий") };
        question.rightAnswer = FixedKey[q] - 1;
        test.questions << question;
    }
    const QByteArray bytes = Fixtures::testFile(test);
    Fixtures::writeFile(dir, QStringLiteral("test.tst"), bytes);
    const QString sha
        = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("journal")));
    for (JournalRecord r : records(Fixed, FixedKey)) {
        r.sha256 = sha;
        const QString file
            = dir.filePath(QStringLiteral("journal/") + JournalFile::fileName(r.computer, r.login));
        QVERIFY(JournalFile::append(file, r));
    }
}

QStringList expanded(QStringList arguments, const QTemporaryDir &dir, const QTemporaryDir &out)
{
    for (QString &a : arguments) {
        a.replace(QStringLiteral("%J"), dir.filePath(QStringLiteral("journal")));
        a.replace(QStringLiteral("%T"), dir.filePath(QStringLiteral("test.tst")));
        a.replace(QStringLiteral("%O"), out.path());
    }
    return arguments;
}

ToolOptions::Answer command(const QStringList &arguments)
{
    const QByteArray help = JournalCommands::help().toUtf8();
    if (arguments.value(0) == QLatin1String("--analysis"))
        return JournalCommands::analysis(arguments, help);
    const auto failing = [](const QString &, const QString &, QString *error) {
        *error = QStringLiteral("нет места");
        return false;
    };
    return JournalCommands::exportRecords(arguments, failing, help);
}

} // namespace

class ItemAnalysisTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileFigures_data();
    void fileFigures();
    void questionFigures_data();
    void questionFigures();
    void everybodyRightHasNoDiscrimination();
    void countedRecords();
    void impossibleRunsAreNotBelieved_data();
    void impossibleRunsAreNotBelieved();
    void flags_data();
    void flags();
    void rescoringsNamed();
    void rescoringFileRoundTrip();
    void plantedRescoringFile_data();
    void plantedRescoringFile();
    void plantedNamesBlockNothing_data();
    void plantedNamesBlockNothing();
    void rescoringFilesOfTeachers_data();
    void rescoringFilesOfTeachers();
    void rescoringFileNames_data();
    void rescoringFileNames();
    void commandLine_data();
    void commandLine();
    void analysisJson();
    void jsonScales_data();
    void jsonScales();
    void exportWithoutDisplay();
    void exportedSheetHeading();
};

void ItemAnalysisTest::fileFigures_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("runs");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("sd");
    QTest::addColumn<QList<int>>("grades"); // 2, 3, 4, 5
    QTest::addColumn<QList<double>>("school"); // успеваемость, качество, СОУ, средний балл
    QTest::addColumn<double>("kr20");
    QTest::addColumn<int>("kr20Runs");
    QTest::addColumn<double>("kr21");
    QTest::addColumn<double>("sem");
    QTest::addColumn<QList<bool>>("near");
    QTest::addColumn<QList<int>>("groups"); // by run, -1 without answers

    // SEM = sd * sqrt(1 - KR-20) where every run asked every question, with KR-21 otherwise.
    QTest::newRow("fixed questions, an old record in the runs only")
        << "fixed" << 9 << 2.4444444444444446 << 0.8819171036881968 << QList<int> { 1, 4, 3, 1 }
        << QList<double> { 88.88888888888889, 44.44444444444444, 50.22222222222222,
               3.4444444444444446 }
        << 0.11347517730496455 << 8 << -0.5000000000000002 << 0.8303729924200226
        << QList<bool> { true, true, true, true, true, true, false, true, true }
        << QList<int> { 0, 0, 1, 1, 1, 1, 2, 2, -1 };
    QTest::newRow("question 3 dropped, a second answer right")
        << "rescored" << 9 << 2.3333333333333335 << 0.49999999999999994 << QList<int> { 0, 6, 0, 3 }
        << QList<double> { 100.0, 33.333333333333336, 57.333333333333336, 3.6666666666666665 }
        << -1.2000000000000002 << 8 << -1.9999999999999996 << 0.7416198487095662
        << QList<bool>(9, true) << QList<int> { 0, 0, 1, 1, 1, 1, 2, 2, -1 };
    // Nobody was asked every question: no KR-20, and the SEM with KR-21. The run with none
    // right stays a «2» however far one SEM takes it.
    QTest::newRow("subsets") << "subsets" << 6 << 1.8333333333333333 << 0.983192080250175
                             << QList<int> { 1, 4, 0, 1 }
                             << QList<double> { 83.33333333333333, 16.666666666666668,
                                    43.333333333333336, 3.1666666666666665 }
                             << None << 0 << 0.17241379310344823 << 0.894427190999916
                             << QList<bool> { true, true, true, false, true, true }
                             << QList<int> { 0, 0, 1, 2, 1, 2 };
}

void ItemAnalysisTest::fileFigures()
{
    QFETCH(QString, set);
    QFETCH(int, runs);
    QFETCH(double, mean);
    QFETCH(double, sd);
    QFETCH(QList<int>, grades);
    QFETCH(QList<double>, school);
    QFETCH(double, kr20);
    QFETCH(int, kr20Runs);
    QFETCH(double, kr21);
    QFETCH(double, sem);
    QFETCH(QList<bool>, near);
    QFETCH(QList<int>, groups);
    const Analysis a = analysed(set);
    QCOMPARE(a.runs, runs);
    compareFigure(a.mean, mean, "mean");
    compareFigure(a.sd, sd, "sd");
    QCOMPARE((QList<int> { a.grades[0], a.grades[1], a.grades[2], a.grades[3] }), grades);
    compareFigure(a.uspevaemost, school[0], "успеваемость");
    compareFigure(a.kachestvo, school[1], "качество");
    compareFigure(a.sou, school[2], "СОУ");
    compareFigure(a.meanGrade, school[3], "средний балл");
    compareFigure(a.kr20, kr20, "KR-20");
    QCOMPARE(a.kr20Runs, kr20Runs);
    compareFigure(a.kr21, kr21, "KR-21");
    compareFigure(a.sem, sem, "SEM");
    QList<bool> nearActual;
    QList<int> groupsActual;
    for (const Run &r : a.runList) {
        nearActual << r.nearBoundary;
        groupsActual << (r.group ? int(*r.group) : -1);
    }
    QCOMPARE(nearActual, near);
    QCOMPARE(groupsActual, groups);
}

void ItemAnalysisTest::questionFigures_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("right");
    QTest::addColumn<QList<double>>("facility"); // figure, interval low, high
    QTest::addColumn<QList<double>>("discrimination"); // figure, interval low, high
    QTest::addColumn<double>("efficiency");
    QTest::addColumn<QList<int>>("answers"); // answers 1 to 5, then none
    QTest::addColumn<QList<QList<int>>>("groups"); // upper, middle, lower
    QTest::addColumn<double>("median");

    QTest::newRow("fixed 1") << "fixed" << 1 << 8 << 5
                             << QList<double> { 62.5, 34.79914384047327, 83.88276622393265 }
                             << QList<double> { 9.759000729485331, -56.33310004507053,
                                    68.2352204655936 }
                             << 11.111111111111114 << QList<int> { 5, 2, 1, 0, 0, 0 }
                             << QList<QList<int>> { { 2, 0, 0, 0, 0, 0 }, { 2, 1, 1, 0, 0, 0 },
                                    { 1, 1, 0, 0, 0, 0 } }
                             << 12.5;
    QTest::newRow("fixed 2") << "fixed" << 2 << 8 << 4
                             << QList<double> { 50.0, 24.86418902125082, 75.13581097874918 }
                             << QList<double> { -16.01281538050871, -71.48922250127066,
                                    51.83513094802752 }
                             << -20.0 << QList<int> { 2, 4, 2, 0, 0, 0 }
                             << QList<QList<int>> { { 0, 2, 0, 0, 0, 0 }, { 1, 2, 1, 0, 0, 0 },
                                    { 1, 0, 1, 0, 0, 0 } }
                             << 21.5;
    QTest::newRow("fixed 3, one unanswered")
        << "fixed" << 3 << 8 << 2 << QList<double> { 25.0, 8.651484419906227, 53.98469545128193 }
        << QList<double> { 36.11575592573076, -34.29081088015942, 80.54076302286975 }
        << 42.85714285714285 << QList<int> { 3, 2, 2, 0, 0, 1 }
        << QList<QList<int>> { { 1, 0, 1, 0, 0, 0 }, { 0, 2, 1, 0, 0, 1 }, { 2, 0, 0, 0, 0, 0 } }
        << 31.5;
    QTest::newRow("rescored 1") << "rescored" << 1 << 8 << 5
                                << QList<double> { 62.5, 34.79914384047327, 83.88276622393265 }
                                << QList<double> { -44.721359549995796, -83.87114722101984,
                                       24.904000555119133 }
                                << -60.0 << QList<int> { 5, 2, 1, 0, 0, 0 }
                                << QList<QList<int>> { { 2, 0, 0, 0, 0, 0 }, { 2, 1, 1, 0, 0, 0 },
                                       { 1, 1, 0, 0, 0, 0 } }
                                << 12.5;
    QTest::newRow("rescored 2, answer 3 right too")
        << "rescored" << 2 << 8 << 6 << QList<double> { 75.0, 46.01530454871807, 91.34851558009377 }
        << QList<double> { -44.721359549995796, -83.87114722101984, 24.904000555119133 } << -60.0
        << QList<int> { 2, 4, 2, 0, 0, 0 }
        << QList<QList<int>> { { 0, 2, 0, 0, 0, 0 }, { 1, 2, 1, 0, 0, 0 }, { 1, 0, 1, 0, 0, 0 } }
        << 21.5;
    // The rest is the share right of the other questions each run was asked.
    QTest::newRow("subsets 1") << "subsets" << 1 << 6 << 3
                               << QList<double> { 50.0, 22.125998614034888, 77.87400138596512 }
                               << QList<double> { 0.0, -73.96275855544026, 73.96275855544026 }
                               << 0.0 << QList<int> { 3, 3, 0, 0, 0, 0 }
                               << QList<QList<int>> { { 1, 1, 0, 0, 0, 0 }, { 1, 1, 0, 0, 0, 0 },
                                      { 1, 1, 0, 0, 0, 0 } }
                               << 5.0;
    QTest::newRow("subsets 2, asked 5 times")
        << "subsets" << 2 << 5 << 3 << QList<double> { 60.0, 27.248317186619293, 85.7293527980787 }
        << QList<double> { 21.82178902359924, -73.58203528125135, 88.20373993771094 }
        << 28.57142857142858 << QList<int> { 3, 2, 0, 0, 0, 0 }
        << QList<QList<int>> { { 2, 0, 0, 0, 0, 0 }, { 1, 1, 0, 0, 0, 0 }, { 0, 1, 0, 0, 0, 0 } }
        << 6.0;
    // Asked once: a facility with its wide interval, no correlation.
    QTest::newRow("subsets 3, asked once")
        << "subsets" << 3 << 1 << 1 << QList<double> { 100.0, 26.98659487840544, 100.0 }
        << QList<double> { None, None, None } << None << QList<int> { 1, 0, 0, 0, 0, 0 }
        << QList<QList<int>> { { 1, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0 } }
        << 7.0;
    QTest::newRow("subsets 4") << "subsets" << 4 << 5 << 3
                               << QList<double> { 60.0, 27.248317186619293, 85.7293527980787 }
                               << QList<double> { 0.0, -82.20434178622268, 82.20434178622268 }
                               << 0.0 << QList<int> { 3, 2, 0, 0, 0, 0 }
                               << QList<QList<int>> { { 1, 0, 0, 0, 0, 0 }, { 2, 0, 0, 0, 0, 0 },
                                      { 0, 2, 0, 0, 0, 0 } }
                               << 6.0;
    QTest::newRow("subsets 5, asked once, in the lower group")
        << "subsets" << 5 << 1 << 1 << QList<double> { 100.0, 26.98659487840544, 100.0 }
        << QList<double> { None, None, None } << None << QList<int> { 1, 0, 0, 0, 0, 0 }
        << QList<QList<int>> { { 0, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0 }, { 1, 0, 0, 0, 0, 0 } }
        << 7.0;
}

void ItemAnalysisTest::questionFigures()
{
    QFETCH(QString, set);
    QFETCH(int, number);
    QFETCH(int, asked);
    QFETCH(int, right);
    QFETCH(QList<double>, facility);
    QFETCH(QList<double>, discrimination);
    QFETCH(double, efficiency);
    QFETCH(QList<int>, answers);
    QFETCH(QList<QList<int>>, groups);
    QFETCH(double, median);
    const Analysis a = analysed(set);
    QVERIFY(a.questions.size() >= number);
    const Question &q = a.questions[number - 1];
    QCOMPARE(q.number, number);
    QCOMPARE(q.asked, asked);
    QCOMPARE(q.right, right);
    compareFigure(q.facility, facility[0], "facility");
    compareFigure(low(q.facilityInterval), facility[1], "facility low");
    compareFigure(high(q.facilityInterval), facility[2], "facility high");
    compareFigure(q.discrimination, discrimination[0], "discrimination");
    compareFigure(low(q.discriminationInterval), discrimination[1], "discrimination low");
    compareFigure(high(q.discriminationInterval), discrimination[2], "discrimination high");
    compareFigure(q.efficiency, efficiency, "efficiency");
    QCOMPARE(counts(q.answers, q.unanswered), answers);
    for (int g = 0; g < 3; ++g)
        QCOMPARE(counts(q.groups[size_t(g)].answers, q.groups[size_t(g)].unanswered), groups[g]);
    compareFigure(q.medianSeconds, median, "median seconds");
}

void ItemAnalysisTest::everybodyRightHasNoDiscrimination()
{
    // Question 4 of the fixed test: right in every run. Dropped, it has no figures at all.
    const Analysis fixed = analysed(QStringLiteral("fixed"));
    const Question &q4 = fixed.questions[3];
    QCOMPARE(q4.asked, 8);
    compareFigure(q4.facility, 100.0, "facility");
    compareFigure(low(q4.facilityInterval), 74.7276402576237, "facility low");
    QVERIFY(!q4.discrimination && !q4.discriminationInterval && !q4.efficiency);
    QCOMPARE(q4.rightAnswers, QList<int> { 1 });
    const Analysis rescored = analysed(QStringLiteral("rescored"));
    QVERIFY(rescored.questions[2].dropped);
    QCOMPARE(rescored.questions[2].asked, 0);
    QVERIFY(!rescored.questions[2].facility);
    QCOMPARE(rescored.questions[1].rightAnswers, (QList<int> { 2, 3 }));
    QCOMPARE(rescored.questions[1].mostChosenWrong, 1);
    QCOMPARE(fixed.questions[1].mostChosenWrong, 1); // answers 1 and 3 twice each: the lower
}

void ItemAnalysisTest::countedRecords()
{
    // Only finished runs of this file that are not doubtful (or were accepted) count.
    QList<JournalFile::Entry> entries;
    const auto add
        = [&](RunEnding ending, const QString &sha, const QString &doubt, bool accepted) {
              JournalFile::Entry e;
              e.record = record(Fixed[0], FixedKey, int(entries.size()));
              e.record.ending = ending;
              e.record.sha256 = sha;
              e.doubt = doubt;
              e.accepted = accepted;
              entries << e;
          };
    add(RunEnding::Finished, Sha, {}, false);
    add(RunEnding::Stopped, Sha, {}, false);
    add(RunEnding::Finished, OtherSha, {}, false);
    add(RunEnding::Finished, Sha, QStringLiteral("чужой файл"), false);
    add(RunEnding::Finished, Sha, QStringLiteral("чужой файл"), true);
    QCOMPARE(recordsOf(entries, Sha, false).size(), 2);
    QCOMPARE(recordsOf(entries, Sha, true).size(), 3);
    const QList<JournalRecord> all = { entries[0].record, entries[1].record };
    QCOMPARE(analyse(all, Sha).runs, 1);
    Options options;
    options.allEndings = true;
    QCOMPARE(analyse(all, Sha, {}, {}, options).runs, 2);
}

void ItemAnalysisTest::impossibleRunsAreNotBelieved_data()
{
    // A journal line anyone may write for their own file: answers no run of the four-question
    // test could have given.
    QTest::addColumn<QList<int>>("questions"); // each answered with the key
    QTest::addColumn<int>("oldAsked"); // > 0: a record without its answers, this many asked
    QTest::addColumn<QList<int>>("oldWrong");
    QTest::newRow("a question answered fifty times") << QList<int>(50, 1) << 0 << QList<int> {};
    QTest::newRow("one answered twice") << QList<int> { 1, 2, 3, 3 } << 0 << QList<int> {};
    QTest::newRow("a question the test has not")
        << QList<int> { 1, 2, 3, 40 } << 0 << QList<int> {};
    QTest::newRow("old record, more asked than the test has")
        << QList<int> {} << 50 << QList<int> {};
    QTest::newRow("old record, a wrong question the test has not")
        << QList<int> {} << 4 << QList<int> { 40 };
}

void ItemAnalysisTest::impossibleRunsAreNotBelieved()
{
    QFETCH(QList<int>, questions);
    QFETCH(int, oldAsked);
    QFETCH(QList<int>, oldWrong);
    TestShape shape;
    shape.questionCount = 4;
    shape.askCount = 4;
    for (int q = 1; q <= 4; ++q) {
        shape.answerCount[size_t(q)] = 3;
        shape.rightAnswer[size_t(q)] = FixedKey[q - 1];
    }
    const QList<JournalRecord> honest = records(Fixed, FixedKey);
    QList<Asked> asked;
    for (const int q : questions)
        asked << Asked { q, q <= 4 ? FixedKey[q - 1] : 1, 1 };
    JournalRecord forged = record(asked, FixedKey + Keys(46, 1), 50);
    if (oldAsked > 0) {
        forged.answersKnown = false;
        forged.asked = oldAsked;
        forged.wrongQuestions = oldWrong;
        forged.right = oldAsked - int(oldWrong.size());
    }
    const Analysis clean = analyse(honest, Sha, shape);
    const Analysis poisoned = analyse(QList<JournalRecord>(honest) << forged, Sha, shape);
    QCOMPARE(poisoned.runs, clean.runs);
    QCOMPARE(poisoned.mean, clean.mean);
    QCOMPARE(poisoned.questions.size(), clean.questions.size());
    for (int q = 0; q < clean.questions.size(); ++q) {
        QCOMPARE(poisoned.questions[q].asked, clean.questions[q].asked);
        QCOMPARE(poisoned.questions[q].discrimination, clean.questions[q].discrimination);
    }
}

void ItemAnalysisTest::flags_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QStringList>("flags"); // of question 1

    // 5 runs never clear a threshold: all right gives a Wilson lower bound of 64.9 %, not over
    // 90 %; 200 runs all right give 98.7 %.
    for (const int n : { 5, 200 }) {
        const bool many = n == 200;
        const auto row = [&](const char *kind, const QStringList &flags) {
            QTest::addRow("%s, %d runs", kind, n)
                << QString::fromLatin1(kind) << n << (many ? flags : QStringList());
        };
        // Nobody chooses answers 2 and 3 either.
        row("easy", { QStringLiteral("unused_answer"), QStringLiteral("too_easy") });
        // The upper group too chooses each wrong answer more often than the key.
        row("hard", { QStringLiteral("wrong_key"), QStringLiteral("too_hard") });
        row("negative", { QStringLiteral("wrong_key"), QStringLiteral("negative_discrimination") });
        row("wrong key",
            { QStringLiteral("wrong_key"), QStringLiteral("negative_discrimination") });
        row("unused", { QStringLiteral("unused_answer") });
    }
    // Split cleanly, the correlation is -1: Fisher's z is infinite and gives no interval, so
    // there is no flag for it, however many runs.
    QTest::newRow("clean split, 200 runs") << "clean split" << 200 << QStringList { "wrong_key" };
}

void ItemAnalysisTest::flags()
{
    QFETCH(QString, kind);
    QFETCH(int, runs);
    QFETCH(QStringList, flags);
    const Analysis a = analyse(flagRuns(kind, runs), Sha, threeByThree());
    QStringList codes;
    for (const Flag f : a.questions[0].flags) {
        codes << flagCode(f);
        QVERIFY(!flagText(f).isEmpty());
    }
    QCOMPARE(codes, flags);
    QVERIFY(a.questions[1].flags.isEmpty());
}

void ItemAnalysisTest::rescoringsNamed()
{
    const Analysis a = analysed(QStringLiteral("rescored"));
    QCOMPARE(a.rescoringDescriptions(),
        (QStringList { QStringLiteral("Вопрос 3 не засчитывается (uchitel, 04.09.2026 14:05)"),
            QStringLiteral("Вопрос 2: ответ 3 тоже верный (uchitel, 04.09.2026 14:05)") }));
    QVERIFY(analysed(QStringLiteral("fixed")).rescoringDescriptions().isEmpty());
    // The old record asked every question, so the dropped one was asked there, and answered
    // right since it is not among those wrong: 3 of 4 become 2 of 3.
    QCOMPARE(a.runList.last().right, 2);
    QCOMPARE(a.runList.last().asked, 3);
}

void ItemAnalysisTest::rescoringFileRoundTrip()
{
    QTemporaryDir dir;
    const QList<Rescoring::Change> written { change(Rescoring::Kind::Drop, 3, 0),
        change(Rescoring::Kind::AcceptAnswer, 2, 3), change(Rescoring::Kind::Withdraw, 3, 0) };
    for (const Rescoring::Change &c : written) {
        QString error;
        QVERIFY2(Rescoring::append(dir.path(), c, &error), qPrintable(error));
    }
    const Rescoring::Contents read = Rescoring::read(dir.path());
    QCOMPARE(read.problems, QStringList());
    QCOMPARE(read.changes, written);
    QCOMPARE(Rescoring::inForce(read.changes, Sha), QList<Rescoring::Change> { written[1] });
#ifndef Q_OS_WIN
    // A second name of the teacher's file is not read twice.
    const QStringList own
        = QDir(dir.path()).entryList({ QString::fromLatin1(Rescoring::FilePattern) });
    QCOMPARE(own, QStringList { Rescoring::fileNameOf(QStringLiteral("uchitel")) });
    QCOMPARE(
        ::link(QFile::encodeName(dir.filePath(own[0])).constData(),
            QFile::encodeName(dir.filePath(QStringLiteral("erudan-rescoring-2.txt"))).constData()),
        0);
    QCOMPARE(Rescoring::read(dir.path()).changes, written);
#endif
    // No journal read takes the file for a journal file.
    QCOMPARE(JournalFile::readFolder(dir.path()).files, QStringList());

    // A line cut short and one that says nothing whole are problems, not changes.
    const QByteArray good = Rescoring::line(written[0]);
    const Rescoring::Contents parsed
        = Rescoring::parse(good + "2026-09-04T14:05:00+03:00\tuchitel\t" + Sha.toLatin1()
            + "\tdrop\t51\t0\n" + good.chopped(3));
    QCOMPARE(parsed.changes, QList<Rescoring::Change> { written[0] });
    QCOMPARE(parsed.problems,
        (QStringList { QStringLiteral("строка 2: нет номера вопроса"),
            QStringLiteral("строка 3: строка оборвана") }));
    Rescoring::Change incomplete = written[0];
    incomplete.sha256.clear();
    QString error;
    QVERIFY(!Rescoring::append(dir.path(), incomplete, &error));
    QVERIFY(!error.isEmpty());
}

void ItemAnalysisTest::plantedRescoringFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("believed");
    QTest::newRow("the teacher's own") << "own" << true;
    QTest::newRow("a link to the teacher's own") << "link" << false;
    QTest::newRow("writable by everybody") << "world-writable" << false;
    QTest::newRow("writable by the group") << "group-writable" << false;
    QTest::newRow("a named pipe") << "fifo" << false;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("another user's") << "other owner" << false;
}

void ItemAnalysisTest::plantedRescoringFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, believed);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString path = dir.filePath(QString::fromLatin1(Rescoring::FileName));
    const QByteArray bytes = Rescoring::line(change(Rescoring::Kind::Drop, 1, 0));
    if (kind == QLatin1String("own")) {
        Fixtures::writeFile(dir, QString::fromLatin1(Rescoring::FileName), bytes);
    } else if (kind == QLatin1String("link")) {
        Fixtures::writeFile(elsewhere, QStringLiteral("own.txt"), bytes);
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("own.txt")), path));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(Rescoring::FileName)));
    } else {
#ifdef Q_OS_WIN
        QSKIP("rights and owners of Unix");
#else
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else {
            Fixtures::writeFile(dir, QString::fromLatin1(Rescoring::FileName), bytes);
            const mode_t mode = kind == QLatin1String("world-writable") ? 0646
                : kind == QLatin1String("group-writable")               ? 0664
                                                                        : 0644;
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
            if (kind == QLatin1String("other owner")) {
                if (::geteuid() != 0)
                    QSKIP("giving a file to another user takes the administrator");
                QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
            }
        }
#endif
    }
    const Rescoring::Contents read = Rescoring::read(dir.path());
    QCOMPARE(read.changes.size(), believed ? 1 : 0);
    QCOMPARE(read.problems.isEmpty(), believed);
    // The analysis with what was read: a planted drop changes nothing.
    const Analysis a = analyse(records(Fixed, FixedKey), Sha, {}, read.changes);
    QCOMPARE(a.questions[0].dropped, believed);
}

void ItemAnalysisTest::plantedNamesBlockNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("another user's file") << "other owner";
    QTest::newRow("another user's re-scoring file") << "other owner's drop";
    QTest::newRow("a link to the teacher's own") << "link";
    QTest::newRow("a named pipe") << "fifo";
    QTest::newRow("a folder") << "folder";
}

void ItemAnalysisTest::plantedNamesBlockNothing()
{
    // A student makes something under every name the teacher's re-scorings could go to before
    // the teacher writes one: the shared name of old and the one of the teacher's login.
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QStringList names { QString::fromLatin1(Rescoring::FileName),
        Rescoring::fileNameOf(QStringLiteral("uchitel")) };
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        if (kind == QLatin1String("link")) {
            Fixtures::writeFile(elsewhere, name, {});
            QVERIFY(QFile::link(elsewhere.filePath(name), path));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(name));
        } else {
#ifdef Q_OS_WIN
            QSKIP("owners and pipes of Unix");
#else
            if (kind == QLatin1String("fifo")) {
                QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
                continue;
            }
            if (::geteuid() != 0)
                QSKIP("giving a file to another user takes the administrator");
            Fixtures::writeFile(dir, name,
                kind == QLatin1String("other owner")
                    ? QByteArray()
                    : RescoringStart + Rescoring::line(change(Rescoring::Kind::Drop, 1, 0)));
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
#endif
        }
    }
    const QList<Rescoring::Change> written { change(Rescoring::Kind::Drop, 3, 0),
        change(Rescoring::Kind::AcceptAnswer, 2, 3) };
    for (const Rescoring::Change &c : written) {
        QString error;
        QVERIFY2(Rescoring::append(dir.path(), c, &error), qPrintable(error));
    }
    // Both went to one new file of the teacher's, and only what the teacher wrote is believed.
    const QStringList made
        = QDir(dir.path()).entryList({ QStringLiteral("erudan-rescoring-uchitel-*") });
    QCOMPARE(made.size(), 1);
    const Rescoring::Contents read = Rescoring::read(dir.path());
    QCOMPARE(read.changes, written);
    QCOMPARE(read.problems.size(), 2);
}

void ItemAnalysisTest::rescoringFilesOfTeachers_data()
{
    // Another teacher's file, owned by nobody (65534), in a folder of a group given as the
    // administrator gives the journal folder to the teachers' group (setgid, sticky).
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("group"); // of the folder and the file
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("secondName");
    QTest::addColumn<bool>("believed");
    QTest::newRow("a member of the folder's group") << 03777 << 65534 << 0640 << false << true;
    QTest::newRow("a folder not prepared") << 0777 << 65534 << 0640 << false << false;
    QTest::newRow("setgid without the sticky bit") << 02777 << 65534 << 0640 << false << false;
    QTest::newRow("not a member of the folder's group") << 03777 << 0 << 0640 << false << false;
    QTest::newRow("writable by the group") << 03777 << 65534 << 0660 << false << false;
    QTest::newRow("a second name of the file") << 03777 << 65534 << 0640 << true << false;
}

void ItemAnalysisTest::rescoringFilesOfTeachers()
{
#ifdef Q_OS_WIN
    QSKIP("owners and groups of Unix");
#else
    QFETCH(int, folderMode);
    QFETCH(int, group);
    QFETCH(int, fileMode);
    QFETCH(bool, secondName);
    QFETCH(bool, believed);
    if (::geteuid() != 0)
        QSKIP("giving a file to another user takes the administrator");
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("journal"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("journal")));
    const QByteArray name = QFile::encodeName(folder);
    QCOMPARE(::chown(name.constData(), 0, gid_t(group)), 0);
    QCOMPARE(::chmod(name.constData(), mode_t(folderMode)), 0);
    // The reading teacher's own, in the shared file of old: a drop that the other teacher
    // withdraws later, and an acceptance made after the other's drop.
    Rescoring::Change drop = change(Rescoring::Kind::Drop, 3, 0);
    Rescoring::Change accept = change(Rescoring::Kind::AcceptAnswer, 2, 3);
    accept.when = accept.when.addSecs(600);
    Rescoring::Change withdraw = change(Rescoring::Kind::Withdraw, 3, 0);
    withdraw.who = QStringLiteral("kollega");
    withdraw.when = withdraw.when.addSecs(300);
    Rescoring::Change otherDrop = change(Rescoring::Kind::Drop, 4, 0);
    otherDrop.who = withdraw.who;
    otherDrop.when = withdraw.when;
    const auto write = [&](const QString &file, const QByteArray &bytes) {
        QFile out(QDir(folder).filePath(file));
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    };
    QVERIFY(write(QString::fromLatin1(Rescoring::FileName),
        RescoringStart + Rescoring::line(drop) + Rescoring::line(accept)));
    const QString other = QDir(folder).filePath(Rescoring::fileNameOf(withdraw.who));
    QVERIFY(write(Rescoring::fileNameOf(withdraw.who),
        RescoringStart + Rescoring::line(withdraw) + Rescoring::line(otherDrop)));
    const QByteArray otherName = QFile::encodeName(other);
    QCOMPARE(::chown(otherName.constData(), 65534, gid_t(group)), 0);
    QCOMPARE(::chmod(otherName.constData(), mode_t(fileMode)), 0);
    if (secondName)
        QCOMPARE(
            ::link(otherName.constData(), QFile::encodeName(dir.filePath("second")).constData()),
            0);

    const Rescoring::Contents read = Rescoring::read(folder);
    QCOMPARE(read.problems.isEmpty(), believed);
    // In the order made, whoever's file: the withdrawal takes back the drop before it.
    const QList<Rescoring::Change> inForce = Rescoring::inForce(read.changes, Sha);
    QCOMPARE(inForce,
        believed ? (QList<Rescoring::Change> { otherDrop, accept })
                 : (QList<Rescoring::Change> { drop, accept }));
#endif
}

void ItemAnalysisTest::rescoringFileNames_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("name");
    QTest::newRow("a login") << "ivanova"
                             << "erudan-rescoring-ivanova.txt";
    QTest::newRow("Cyrillic") << "Иванова"
                              << "erudan-rescoring-Иванова.txt";
    QTest::newRow("a domain's") << "SCHOOL\\ivanova"
                                << "erudan-rescoring-SCHOOL_ivanova.txt";
    QTest::newRow("a path") << "../x"
                            << "erudan-rescoring-_.._x.txt";
    QTest::newRow("none") << ""
                          << "erudan-rescoring-_.txt";
}

void ItemAnalysisTest::rescoringFileNames()
{
    QFETCH(QString, login);
    QFETCH(QString, name);
    QCOMPARE(Rescoring::fileNameOf(login), name);
}

void ItemAnalysisTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // %J the journal folder, %T the test
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // a piece of the standard output, or empty

    // With 8 runs no figure of the fixed test clears a threshold: no findings.
    QTest::newRow("text") << QStringList { "--analysis", "%J", "--test", "%T" } << 0
                          << QStringLiteral("Прохождений: 8");
    QTest::newRow("json") << QStringList { "--analysis", "%J", "--test", "%T", "--json" } << 0
                          << QStringLiteral("\"kr20\"");
    QTest::newRow("help") << QStringList { "--analysis", "--help" } << 0
                          << QStringLiteral("--analysis ПАПКА-ЖУРНАЛА");
    QTest::newRow("no test") << QStringList { "--analysis", "%J" } << 64 << QString();
    QTest::newRow("no folder value")
        << QStringList { "--analysis", "--test", "%T" } << 64 << QString();
    QTest::newRow("unknown option")
        << QStringList { "--analysis", "%J", "--test", "%T", "--fast" } << 64 << QString();
    QTest::newRow("missing folder")
        << QStringList { "--analysis", "%J/нет", "--test", "%T" } << 2 << QString();
    QTest::newRow("unreadable test")
        << QStringList { "--analysis", "%J", "--test", "%J/нет.tst" } << 2 << QString();
    QTest::newRow("export csv") << QStringList { "--export", "%O/out.csv", "%J" } << 0
                                << QStringLiteral("Записано записей: 8");
    QTest::newRow("export, a class and ISO and Russian dates") << QStringList { "--export",
        "%O/out.csv", "--class", "7 б", "--from", "2026-09-03", "--to", "03.09.2026",
        "%J" } << 0 << QStringLiteral("Записано записей: 8");
    QTest::newRow("export, another class") << QStringList { "--export", "%O/out.csv", "--class",
        "5А", "%J" } << 0 << QStringLiteral("Записано записей: 0");
    QTest::newRow("export, a day before") << QStringList { "--export", "%O/out.csv", "--to",
        "2026-09-02", "%J" } << 0 << QStringLiteral("Записано записей: 0");
    QTest::newRow("export, a bad date") << QStringList { "--export", "%O/out.csv", "--from",
        "3 сентября", "%J" } << 64 << QString();
    QTest::newRow("export, a bad kind")
        << QStringList { "--export", "%O/out.doc", "%J" } << 64 << QString();
    QTest::newRow("export, no folder")
        << QStringList { "--export", "%O/out.csv" } << 64 << QString();
    QTest::newRow("export, unwritable")
        << QStringList { "--export", "%J/нет/out.csv", "%J" } << 74 << QString();
    QTest::newRow("export, unreadable folder")
        << QStringList { "--export", "%O/out.csv", "%J/нет" } << 2 << QString();
    QTest::newRow("export pdf, the writer failing")
        << QStringList { "--export", "%O/out.pdf", "%J" } << 74 << QString();
}

void ItemAnalysisTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QTemporaryDir dir;
    QTemporaryDir output;
    writeFixedJournal(dir);
    const ToolOptions::Answer answer = command(expanded(arguments, dir, output));
    QVERIFY2(answer.status == status, answer.err.constData());
    QCOMPARE(answer.err.isEmpty(), status == 0);
    QVERIFY2(QString::fromUtf8(answer.out).contains(out), answer.out.constData());
}

void ItemAnalysisTest::analysisJson()
{
    QTemporaryDir dir;
    QTemporaryDir output;
    writeFixedJournal(dir);
    const QStringList arguments
        = expanded({ "--analysis", "%J", "--test", "%T", "--json" }, dir, output);
    const QJsonObject root = QJsonDocument::fromJson(command(arguments).out).object();
    QStringList keys = root.keys();
    const QStringList expected { "grades", "kachestvo", "kr20", "kr21", "mean_grade", "questions",
        "rescorings", "runs", "sd", "sem", "sou", "uspevaemost" };
    QCOMPARE(keys, expected);
    QCOMPARE(root["runs"].toInt(), 8);
    // KR-20 of the 8 runs asked every question, unrounded; every run asked all, so no KR-21
    // is missing either.
    QCOMPARE(root["kr20"].toDouble(), 11.347517730496455);
    QVERIFY(root["kr21"].isDouble());
    QCOMPARE(root["grades"].toObject().keys(), (QStringList { "2", "3", "4", "5" }));
    const QJsonArray questions = root["questions"].toArray();
    QCOMPARE(questions.size(), 4);
    const QJsonObject q1 = questions[0].toObject();
    QCOMPARE(q1.keys(),
        (QStringList { "answers", "asked", "discrimination", "efficiency", "facility", "flags",
            "number", "right", "unanswered" }));
    QCOMPARE(q1["facility"].toDouble(), 62.5);
    QCOMPARE(q1["discrimination"].toDouble(), 9.759000729485331);
    // The file says each question has three answers.
    QCOMPARE(q1["answers"].toArray(), (QJsonArray { 5, 2, 1 }));
    QCOMPARE(questions[2].toObject()["unanswered"].toInt(), 1);
    const QJsonObject q4 = questions[3].toObject();
    QVERIFY(q4["discrimination"].isNull() && q4["efficiency"].isNull());
    QCOMPARE(q4["flags"].toArray(), QJsonArray());

    // A re-scoring of the teacher's: question 3 is no more, and the report names it.
    Rescoring::Change drop = change(Rescoring::Kind::Drop, 3, 0);
    drop.sha256 = QString::fromLatin1(QCryptographicHash::hash(
        Fixtures::readAll(dir.filePath(QStringLiteral("test.tst"))), QCryptographicHash::Sha256)
                                          .toHex());
    QVERIFY(Rescoring::append(dir.filePath(QStringLiteral("journal")), drop));
    const QJsonObject rescored = QJsonDocument::fromJson(command(arguments).out).object();
    QCOMPARE(rescored["runs"].toInt(), 8);
    QCOMPARE(rescored["rescorings"].toArray(),
        QJsonArray { QStringLiteral("Вопрос 3 не засчитывается (uchitel, 04.09.2026 14:05)") });
    QStringList numbers;
    for (const auto &q : rescored["questions"].toArray())
        numbers << QString::number(q.toObject()["number"].toInt());
    QCOMPARE(numbers, (QStringList { "1", "2", "4" }));
}

void ItemAnalysisTest::jsonScales_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<double>("kr20"); // in %, as figures.py's coefficient times 100
    QTest::addColumn<double>("kr21");
    QTest::addColumn<QString>("text"); // the same line of the terminal's text

    QTest::newRow("fixed") << "fixed" << 11.347517730496455 << -50.00000000000002
                           << QStringLiteral("KR-20 11,3 % (по 8 прохождениям со всеми "
                                             "вопросами), KR-21 -50,0 %");
    // Below -100 too: a coefficient has no lower bound, and the percentage keeps it.
    QTest::newRow("rescored") << "rescored" << -120.00000000000003 << -199.99999999999997
                              << QStringLiteral("KR-20 -120,0 %");
    QTest::newRow("subsets, no KR-20")
        << "subsets" << None << 17.241379310344823 << QStringLiteral("KR-20 — (по 0 прохождениям");
}

void ItemAnalysisTest::jsonScales()
{
    // Every figure of the JSON on Moodle's scale: the coefficients as percentages, the shares
    // and indices as the analysis gives them, the scores in right answers and the mean grade
    // as a grade.
    QFETCH(QString, set);
    QFETCH(double, kr20);
    QFETCH(double, kr21);
    QFETCH(QString, text);
    const Analysis a = analysed(set);
    const QJsonObject root = QJsonDocument::fromJson(toJson(a)).object();
    using Figures = QList<std::pair<const char *, std::optional<double>>>;
    const auto compareJson = [](const QJsonObject &object, const Figures &figures) {
        for (const auto &[key, value] : figures) {
            const QJsonValue v = object[QLatin1String(key)];
            compareFigure(v.isNull() ? std::nullopt : std::optional<double>(v.toDouble()),
                value.value_or(None), key);
        }
    };
    compareJson(root, { { "kr20", kr20 }, { "kr21", kr21 } });
    compareJson(root,
        { { "sd", a.sd }, { "sem", a.sem }, { "uspevaemost", a.uspevaemost },
            { "kachestvo", a.kachestvo }, { "sou", a.sou }, { "mean_grade", a.meanGrade } });
    for (const auto &q : root["questions"].toArray()) {
        const Question &asked = a.questions[q.toObject()["number"].toInt() - 1];
        compareJson(q.toObject(),
            { { "facility", asked.facility }, { "discrimination", asked.discrimination },
                { "efficiency", asked.efficiency } });
    }
    QVERIFY2(toText(a).contains(text), qPrintable(toText(a)));
}

void ItemAnalysisTest::exportWithoutDisplay()
{
    // The program itself, with no display and no platform named: nothing is shown.
    QTemporaryDir dir;
    QTemporaryDir output;
    writeFixedJournal(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QString::fromLatin1(name));
    const auto run = [&](const QStringList &arguments) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ERUDAN_BINARY_DIR "/erudan-journal" ERUDAN_EXE_SUFFIX),
            expanded(arguments, dir, output));
        if (!program.waitForFinished(60000))
            return -1;
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    };
    QCOMPARE(run({ "--export", "%O/ведомость.pdf", "%J" }), 0);
    QVERIFY(
        Fixtures::readAll(output.filePath(QStringLiteral("ведомость.pdf"))).startsWith("%PDF-"));
    if (JournalExport::xlsxAvailable()) {
        QCOMPARE(run({ "--export", "%O/журнал.xlsx", "%J" }), 0);
        QVERIFY(Fixtures::readAll(output.filePath(QStringLiteral("журнал.xlsx"))).startsWith("PK"));
    }
    QCOMPARE(run({ "--analysis", "%J", "--test", "%T", "--json" }), 0);
    QCOMPARE(run({ "--export", "%O/out.pdf", "--from", "вчера", "%J" }), 64);
}

void ItemAnalysisTest::exportedSheetHeading()
{
    // The sheet a script writes has the view's heading: the school named for the computer and
    // the teacher as they typed it, with nobody asked.
    QTemporaryDir dir;
    QTemporaryDir output;
    writeFixedJournal(dir);
    const auto set = [](QSettings::Scope scope, const QString &key, const QString &value) {
        QSettings s(
            QSettings::NativeFormat, scope, QStringLiteral("erudan"), QStringLiteral("erudan"));
        s.setFallbacksEnabled(false);
        s.setValue(key, value);
        s.sync();
    };
    set(QSettings::SystemScope, QStringLiteral("Journal/School"), QStringLiteral("Школа № 7"));
    set(QSettings::UserScope, QStringLiteral("Journal/Teacher"), QStringLiteral("Петрова А. И."));
    QString written;
    const auto keep = [&written](const QString &, const QString &html, QString *) {
        written = html;
        return true;
    };
    const ToolOptions::Answer answer = JournalCommands::exportRecords(
        expanded({ "--export", "%O/ведомость.pdf", "%J" }, dir, output), keep);
    QCOMPARE(answer.status, 0);
    QVERIFY2(written.contains(QStringLiteral("Школа № 7")), qPrintable(written));
    QVERIFY2(written.contains(QStringLiteral("Петрова А. И.")), qPrintable(written));
    QSettings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("erudan"),
        QStringLiteral("erudan"))
        .remove(QStringLiteral("Journal/School"));
    ClassSheet::rememberTeacher({});
}

ERUDAN_TEST_GUILESS_MAIN(ItemAnalysisTest)

#include "tst_itemanalysis.moc"
