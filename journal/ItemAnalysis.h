#pragma once

#include "journal/JournalFile.h"
#include "journal/Rescoring.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class TestFile;

// «Разбор теста»: what each question of one test file tells the teacher, and how well the test
// as a whole measures. The runs of one file (its SHA-256) are pooled over every class and date,
// so that a class of 25 is not judged alone; every figure comes with its 90 % interval, and a
// question is flagged only when the interval clears the threshold.
//
// Scales: shares and indices as Moodle's quiz statistics give them, facility 0..100,
// discrimination and efficiency -100..100; scores in right answers.
namespace ItemAnalysis {

// What the test file says of itself, where it is at hand: without it the key is read from the
// runs (the answer chosen where the question was answered right) and the answers a question
// has from the highest chosen.
struct TestShape
{
    int questionCount = 0; // QuestionCount
    int askCount = 0; // AskCount: fewer than questionCount when each run draws a subset
    // Per question number 1..questionCount (index 0 unused): its answers (2..5) and the key.
    std::array<int, 51> answerCount {};
    std::array<int, 51> rightAnswer {};
};
// The shape of a loaded test file.
TestShape shapeOf(const TestFile &file, int questionCount, int askCount);

// A 90 % interval, on the figure's own scale.
struct Interval
{
    double low = 0;
    double high = 0;
};
// Two-sided 90 %: the normal quantile 0.95.
inline constexpr double Z90 = 1.6448536269514722;

// Flags a question may raise. Each is raised only when the figure's interval lies wholly beyond
// its threshold.
enum class Flag {
    WrongKey, // the upper group prefers a wrong answer to the key
    UnusedAnswer, // an answer nobody chooses
    TooEasy, // over 90 % right
    TooHard, // under 20 % right
    NegativeDiscrimination, // the better students answer it worse
};
// The stable ASCII code of the JSON ("wrong_key", "unused_answer", "too_easy", "too_hard",
// "negative_discrimination").
QString flagCode(Flag flag);
// What the teacher reads, in Russian.
QString flagText(Flag flag);

// The score groups: the best 27 % of the runs, the middle 46 %, the lowest 27 %.
enum Group { Upper = 0, Middle = 1, Lower = 2 };

// How many runs of one group asked a question, chose each answer (index 0 is answer 1) and none.
struct AnswerCounts
{
    int asked = 0;
    std::array<int, 5> answers {};
    int unanswered = 0;
};

struct Question
{
    int number = 0; // in the test file
    bool dropped = false; // re-scored to count for nobody; no figures then
    QList<int> rightAnswers; // the key and any answer accepted as right too (numbers 1..5)
    int answerCount = 0; // how many answers it has (from the file, else the highest chosen)
    int asked = 0; // runs with their answers known that asked it
    int right = 0;
    std::optional<double> facility; // 100 * right / asked; none when never asked
    std::optional<Interval> facilityInterval; // Wilson
    // 100 * the correlation of the mark (1 right, 0 wrong) with the rest of the run (item-rest):
    // none when every run or none answered it right, or the rests do not vary.
    std::optional<double> discrimination;
    std::optional<Interval> discriminationInterval; // Fisher z; none for fewer than 4 runs
    // 100 * the covariance over the largest one the same marks and rests allow.
    std::optional<double> efficiency;
    std::optional<Interval> efficiencyInterval;
    std::array<int, 5> answers {}; // how many chose each answer, index 0 is answer 1
    int unanswered = 0;
    std::array<AnswerCounts, 3> groups {}; // by Group
    std::optional<double> medianSeconds;
    // The wrong answer chosen most often (1..5), 0 when none was; ties go to the lower number.
    int mostChosenWrong = 0;
    QList<Flag> flags;
};

// One run as the analysis scored it.
struct Run
{
    int record = 0; // index into the records given
    int asked = 0; // questions that count, after the re-scorings
    int right = 0;
    int grade = 0; // of right and asked, by the test's own rule
    bool answersKnown = true; // false for a record written before the answers were kept
    std::optional<Group> group; // none without known answers
    // The score lies within one standard error of measurement of a grade boundary: one SEM up
    // or down would give another grade.
    bool nearBoundary = false;
};

struct Analysis
{
    QString sha256;
    int runs = 0; // every run counted, answers known or not
    int runsWithAnswers = 0; // those in the per-question figures
    double mean = 0; // right answers
    std::optional<double> sd; // right answers, over runs - 1; none for one run
    std::array<int, 4> grades {}; // how many 2, 3, 4 and 5
    // The school's own sums: успеваемость (5+4+3)/N and качество (5+4)/N in %, СОУ
    // (100 n5 + 64 n4 + 36 n3 + 16 n2) / N, the mean grade. None without runs.
    std::optional<double> uspevaemost;
    std::optional<double> kachestvo;
    std::optional<double> sou;
    std::optional<double> meanGrade;
    // Reliability: KR-20 over the runs asked every question (of those known answers),
    // KR-21 over every run (the only one where runs draw subsets).
    std::optional<double> kr20;
    int kr20Runs = 0;
    std::optional<double> kr21;
    // Standard error of measurement, in right answers: sd * sqrt(1 - reliability), with KR-20
    // when every run asked every question and KR-21 otherwise.
    std::optional<double> sem;
    QList<Question> questions; // in the file's order, 1..questionCount
    QList<Run> runList; // in the order of the records given
    QList<Rescoring::Change> rescorings; // those applied, in the order made
    // Every re-scoring applied, as a report names it.
    QStringList rescoringDescriptions() const;
};

struct Options
{
    // Only finished runs («завершён») count unless this is set, as the journal's sums do
    // with "Учитывать незавершённые".
    bool allEndings = false;
};

// The records of one test file that count: of that SHA-256, not doubtful (or accepted), and
// finished unless allEndings.
QList<JournalRecord> recordsOf(
    const QList<JournalFile::Entry> &entries, const QString &sha256, bool allEndings);
QList<JournalRecord> recordsOf(
    const QList<const JournalFile::Entry *> &entries, const QString &sha256, bool allEndings);

// The analysis of records that are all of one test file (sha256; records of another are left
// out). shape may be empty (questionCount 0): the questions are then those the runs asked.
// Only the changes of this file in force are applied (Rescoring::inForce).
Analysis analyse(const QList<JournalRecord> &records, const QString &sha256,
    const TestShape &shape = {}, const QList<Rescoring::Change> &changes = {},
    const Options &options = {});

// The JSON of the command line, figures unrounded and null where undefined.
QByteArray toJson(const Analysis &analysis);
// The same as a Russian text for a terminal.
QString toText(const Analysis &analysis, const QString &title = {});

} // namespace ItemAnalysis
