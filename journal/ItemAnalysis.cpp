#include "journal/ItemAnalysis.h"

#include "core/Rounding.h"
#include "result/Grade.h"
#include "runner/TestFile.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace ItemAnalysis {

namespace {

constexpr int MaxQuestions = TestFile::MaxRows;
constexpr int MaxAnswers = 5;
// The thresholds of the flags, as shares.
constexpr double EasyShare = 0.9;
constexpr double HardShare = 0.2;
// An answer chosen by fewer than one in twenty of those asked is one "nobody chooses".
constexpr double UnusedShare = 0.05;

// Wilson's score interval for k of n at Z90: honest near 0 and 1 and for small n, where the
// usual p ± z·se leaves the range or shrinks to a point.
Interval wilson(int k, int n)
{
    const double p = double(k) / n;
    const double z2 = Z90 * Z90;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = Z90 / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n));
    return { std::max(0.0, centre - half), std::min(1.0, centre + half) };
}

// Fisher's z interval for a correlation of n pairs, n at least 4.
Interval fisher(double r, int n)
{
    const double z = std::atanh(r);
    const double half = Z90 / std::sqrt(double(n - 3));
    return { std::tanh(z - half), std::tanh(z + half) };
}

double median(std::vector<int> &values)
{
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + qsizetype(mid), values.end());
    const double upper = values[mid];
    if (values.size() % 2 == 1)
        return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + qsizetype(mid));
    return (lower + upper) / 2;
}

// The re-scorings of one file, as looked up per question.
struct Scoring
{
    std::array<bool, MaxQuestions + 1> dropped {};
    std::array<unsigned, MaxQuestions + 1> alsoRight {}; // bit a - 1 for answer a

    explicit Scoring(const QList<Rescoring::Change> &changes)
    {
        for (const Rescoring::Change &c : changes) {
            if (c.question < 1 || c.question > MaxQuestions)
                continue;
            if (c.kind == Rescoring::Kind::Drop)
                dropped[size_t(c.question)] = true;
            else if (c.kind == Rescoring::Kind::AcceptAnswer && c.answer >= 1
                && c.answer <= MaxAnswers)
                alsoRight[size_t(c.question)] |= 1u << (c.answer - 1);
        }
    }
    bool accepts(int question, int answer) const
    {
        return answer >= 1 && answer <= MaxAnswers
            && (alsoRight[size_t(question)] >> (answer - 1) & 1u);
    }
};

// One question of one run, as scored.
struct Mark
{
    int question = 0;
    int answer = 0;
    int seconds = 0;
    bool right = false;
};

struct ScoredRun
{
    int record = 0;
    int asked = 0;
    int right = 0;
    bool answersKnown = false;
    std::vector<Mark> marks; // the questions that count, in the order asked
    double share() const { return asked > 0 ? double(right) / asked : 0; }
};

bool inList(const QList<int> &list, int value)
{
    return std::find(list.cbegin(), list.cend(), value) != list.cend();
}

// Whether a record tells of a run this test could have had: each question answered once, and
// none the test has not. A journal line is its student's own to write, and one impossible line
// would otherwise move every figure.
bool possibleRun(const JournalRecord &r, int questionCount)
{
    std::array<bool, MaxQuestions + 1> seen {};
    for (const JournalAnswer &a : r.answers) {
        if (a.question < 1 || a.question > questionCount || seen[size_t(a.question)])
            return false;
        seen[size_t(a.question)] = true;
    }
    return r.asked <= questionCount
        && std::all_of(r.wrongQuestions.cbegin(), r.wrongQuestions.cend(),
            [questionCount](int q) { return q >= 1 && q <= questionCount; });
}

// Scores a record with the re-scorings. A record with its answers scores each question
// answered; one written before they were kept tells only its counts and the questions answered
// wrong, so a dropped question leaves it only where the record shows it was asked (answered
// wrong, or every question asked), and an answer accepted later cannot reach it.
ScoredRun score(const JournalRecord &r, int index, const Scoring &scoring, int questionCount)
{
    ScoredRun run;
    run.record = index;
    run.answersKnown = r.answersKnown;
    if (r.answersKnown) {
        run.marks.reserve(size_t(r.answers.size()));
        for (const JournalAnswer &a : r.answers) {
            if (a.question < 1 || a.question > MaxQuestions || scoring.dropped[size_t(a.question)])
                continue;
            const bool right
                = !inList(r.wrongQuestions, a.question) || scoring.accepts(a.question, a.answer);
            run.marks.push_back({ a.question, a.answer, a.seconds, right });
            ++run.asked;
            run.right += right ? 1 : 0;
        }
        return run;
    }
    run.asked = r.asked;
    run.right = r.right;
    const bool askedAll = questionCount > 0 && r.asked == questionCount;
    for (int q = 1; q <= MaxQuestions; ++q) {
        if (!scoring.dropped[size_t(q)])
            continue;
        if (inList(r.wrongQuestions, q)) {
            --run.asked;
        } else if (askedAll && q <= questionCount) {
            --run.asked;
            --run.right;
        }
    }
    run.asked = std::max(run.asked, 0);
    run.right = std::clamp(run.right, 0, run.asked);
    return run;
}

// The key of each question: the file's where it is at hand, else the answer the runs chose
// where they answered it right (the most often, where records disagree).
std::array<int, MaxQuestions + 1> keys(
    const QList<JournalRecord> &records, const std::vector<int> &used, const TestShape &shape)
{
    std::array<int, MaxQuestions + 1> key {};
    std::array<std::array<int, MaxAnswers + 1>, MaxQuestions + 1> seen {};
    for (const int i : used) {
        const JournalRecord &r = records[i];
        if (!r.answersKnown)
            continue;
        for (const JournalAnswer &a : r.answers) {
            if (a.question >= 1 && a.question <= MaxQuestions && a.answer >= 1
                && a.answer <= MaxAnswers && !inList(r.wrongQuestions, a.question))
                ++seen[size_t(a.question)][size_t(a.answer)];
        }
    }
    for (int q = 1; q <= MaxQuestions; ++q) {
        if (q <= shape.questionCount && shape.rightAnswer[size_t(q)] >= 1) {
            key[size_t(q)] = shape.rightAnswer[size_t(q)];
            continue;
        }
        const auto &s = seen[size_t(q)];
        const auto best = std::max_element(s.begin() + 1, s.end());
        key[size_t(q)] = *best > 0 ? int(best - s.begin()) : 0;
    }
    return key;
}

void figuresOfQuestion(Question &question, const std::vector<ScoredRun> &runs,
    const std::vector<std::optional<Group>> &groups)
{
    const int q = question.number;
    std::vector<double> marks;
    std::vector<double> rests;
    std::vector<int> seconds;
    for (size_t i = 0; i < runs.size(); ++i) {
        const ScoredRun &run = runs[i];
        if (!run.answersKnown)
            continue;
        for (const Mark &m : run.marks) {
            if (m.question != q)
                continue;
            ++question.asked;
            question.right += m.right ? 1 : 0;
            seconds.push_back(m.seconds);
            AnswerCounts &g = question.groups[size_t(*groups[i])];
            ++g.asked;
            if (m.answer >= 1 && m.answer <= MaxAnswers) {
                ++question.answers[size_t(m.answer - 1)];
                ++g.answers[size_t(m.answer - 1)];
            } else {
                ++question.unanswered;
                ++g.unanswered;
            }
            // The rest is the share right of the other questions this run was asked: with
            // subsets runs are asked different questions, and a count of right answers would
            // rank a run by how easy its draw was as much as by the student. With every run
            // asked the same questions it is the rest count over a constant, which correlates
            // exactly as the rest count does (Moodle's item-rest).
            if (run.asked > 1) {
                const double mark = m.right ? 1 : 0;
                marks.push_back(mark);
                rests.push_back((run.right - mark) / (run.asked - 1));
            }
            break;
        }
    }
    for (int a = 1; a <= MaxAnswers; ++a) {
        if (question.answers[size_t(a - 1)] > 0)
            question.answerCount = std::max(question.answerCount, a);
    }
    if (question.asked == 0)
        return;
    if (!seconds.empty())
        question.medianSeconds = median(seconds);
    const Interval facility = wilson(question.right, question.asked);
    question.facility = 100.0 * question.right / question.asked;
    question.facilityInterval = Interval { 100 * facility.low, 100 * facility.high };

    const int n = int(marks.size());
    if (n >= 2) {
        const double mx = std::accumulate(marks.begin(), marks.end(), 0.0) / n;
        const double my = std::accumulate(rests.begin(), rests.end(), 0.0) / n;
        double sxy = 0;
        double sxx = 0;
        double syy = 0;
        for (int i = 0; i < n; ++i) {
            sxy += (marks[size_t(i)] - mx) * (rests[size_t(i)] - my);
            sxx += (marks[size_t(i)] - mx) * (marks[size_t(i)] - mx);
            syy += (rests[size_t(i)] - my) * (rests[size_t(i)] - my);
        }
        if (sxx > 0 && syy > 0) {
            const double r = std::clamp(sxy / std::sqrt(sxx * syy), -1.0, 1.0);
            question.discrimination = 100 * r;
            // The largest covariance these marks and rests allow: the rights paired with the
            // highest rests. With marks of 0 and 1 that is the sum of the top rests.
            const int rights = int(std::lround(mx * n));
            std::sort(rests.begin(), rests.end());
            const double top = std::accumulate(rests.end() - rights, rests.end(), 0.0);
            const double largest = top - rights * my;
            std::optional<double> rMax;
            if (largest > 0) {
                question.efficiency = 100 * sxy / largest;
                rMax = largest / std::sqrt(sxx * syy);
            }
            // At a correlation of exactly 1 or -1 (few runs, split cleanly) z is infinite and
            // the interval would be a point: it says nothing, so there is none.
            if (n >= 4 && std::abs(r) < 1) {
                const Interval i = fisher(r, n);
                question.discriminationInterval = Interval { 100 * i.low, 100 * i.high };
                // Efficiency is the correlation over the largest one the marginals allow, a
                // constant of the data: its interval is the correlation's scaled by it.
                if (rMax)
                    question.efficiencyInterval = Interval { std::max(-100.0, 100 * i.low / *rMax),
                        std::min(100.0, 100 * i.high / *rMax) };
            }
        }
    }
}

void mostChosenWrongOf(Question &question)
{
    int most = 0;
    for (int a = 1; a <= MaxAnswers; ++a) {
        const int count = question.answers[size_t(a - 1)];
        if (!inList(question.rightAnswers, a) && count > most) {
            most = count;
            question.mostChosenWrong = a;
        }
    }
}

void flagsOf(Question &question)
{
    if (question.asked == 0)
        return;
    // "The upper group prefers a wrong answer": of the upper group's choices between the key
    // and its most chosen wrong answer, the wrong one takes more than half, by the Wilson
    // interval of that share.
    const AnswerCounts &upper = question.groups[Upper];
    int rightChoices = 0;
    int wrongMost = 0;
    for (int a = 1; a <= MaxAnswers; ++a) {
        const int count = upper.answers[size_t(a - 1)];
        if (inList(question.rightAnswers, a))
            rightChoices += count;
        else
            wrongMost = std::max(wrongMost, count);
    }
    if (wrongMost > 0 && wilson(wrongMost, wrongMost + rightChoices).low > 0.5)
        question.flags << Flag::WrongKey;
    for (int a = 1; a <= question.answerCount; ++a) {
        if (wilson(question.answers[size_t(a - 1)], question.asked).high < UnusedShare) {
            question.flags << Flag::UnusedAnswer;
            break;
        }
    }
    const Interval facility = wilson(question.right, question.asked);
    if (facility.low > EasyShare)
        question.flags << Flag::TooEasy;
    if (facility.high < HardShare)
        question.flags << Flag::TooHard;
    if (question.discriminationInterval && question.discriminationInterval->high < 0)
        question.flags << Flag::NegativeDiscrimination;
}

// The best 27 % by share right, the lowest 27 %, the rest between; of equal shares the one
// given first goes higher, so that the groups do not depend on a sort's whim.
std::vector<std::optional<Group>> groupsOf(const std::vector<ScoredRun> &runs)
{
    std::vector<int> order;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].answersKnown)
            order.push_back(int(i));
    }
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return runs[size_t(a)].share() > runs[size_t(b)].share(); });
    const int n = int(order.size());
    const int cut = int(std::floor(0.27 * n + 0.5));
    std::vector<std::optional<Group>> groups(runs.size());
    for (int i = 0; i < n; ++i)
        groups[size_t(order[size_t(i)])] = i < cut ? Upper : (i >= n - cut ? Lower : Middle);
    return groups;
}

// KR-20 over the runs asked every question that counts: k / (k - 1) · (1 - Σ p·q / σ²), the
// variances over N (Cronbach's alpha of right/wrong marks).
void kr20Of(Analysis &a, const std::vector<ScoredRun> &runs, const std::vector<int> &counted)
{
    if (counted.size() < 2)
        return;
    const int k = int(counted.size());
    std::array<int, MaxQuestions + 1> rights {};
    std::vector<int> totals;
    for (const ScoredRun &run : runs) {
        if (!run.answersKnown || run.asked != k)
            continue;
        std::array<bool, MaxQuestions + 1> askedHere {};
        for (const Mark &m : run.marks)
            askedHere[size_t(m.question)] = true;
        if (!std::all_of(
                counted.begin(), counted.end(), [&](int q) { return askedHere[size_t(q)]; }))
            continue;
        for (const Mark &m : run.marks)
            rights[size_t(m.question)] += m.right ? 1 : 0;
        totals.push_back(run.right);
    }
    const int n = int(totals.size());
    a.kr20Runs = n;
    if (n < 2)
        return;
    const double mean = std::accumulate(totals.begin(), totals.end(), 0.0) / n;
    double variance = 0;
    for (const int t : totals)
        variance += (t - mean) * (t - mean);
    variance /= n;
    if (variance <= 0)
        return;
    double pq = 0;
    for (const int q : counted) {
        const double p = double(rights[size_t(q)]) / n;
        pq += p * (1 - p);
    }
    a.kr20 = double(k) / (k - 1) * (1 - pq / variance);
}

// KR-21 over every run: k / (k - 1) · (1 - M (k - M) / (k σ²)), k the questions a run was
// scored on (their mean where a re-scoring made them differ), σ² over N.
void kr21Of(Analysis &a, const std::vector<ScoredRun> &runs)
{
    const int n = int(runs.size());
    if (n < 2)
        return;
    double k = 0;
    for (const ScoredRun &run : runs)
        k += run.asked;
    k /= n;
    double variance = 0;
    for (const ScoredRun &run : runs)
        variance += (run.right - a.mean) * (run.right - a.mean);
    variance /= n;
    if (k <= 1 || variance <= 0)
        return;
    a.kr21 = k / (k - 1) * (1 - a.mean * (k - a.mean) / (k * variance));
}

} // namespace

QString flagCode(Flag flag)
{
    switch (flag) {
    case Flag::WrongKey:
        return QStringLiteral("wrong_key");
    case Flag::UnusedAnswer:
        return QStringLiteral("unused_answer");
    case Flag::TooEasy:
        return QStringLiteral("too_easy");
    case Flag::TooHard:
        return QStringLiteral("too_hard");
    case Flag::NegativeDiscrimination:
        return QStringLiteral("negative_discrimination");
    }
    return {};
}

QString flagText(Flag flag)
{
    switch (flag) {
    case Flag::WrongKey:
        return QStringLiteral("возможно, неверный ключ: сильные ученики выбирают другой ответ");
    case Flag::UnusedAnswer:
        return QStringLiteral("есть ответ, который никто не выбирает");
    case Flag::TooEasy:
        return QStringLiteral("слишком лёгкий: верно больше 90 %");
    case Flag::TooHard:
        return QStringLiteral("слишком трудный: верно меньше 20 %");
    case Flag::NegativeDiscrimination:
        return QStringLiteral("отрицательная различающая сила: сильные ученики отвечают хуже");
    }
    return {};
}

TestShape shapeOf(const TestFile &file, int questionCount, int askCount)
{
    TestShape shape;
    shape.questionCount = std::clamp(questionCount, 0, MaxQuestions);
    shape.askCount = std::clamp(askCount, 0, shape.questionCount);
    for (int q = 1; q <= shape.questionCount; ++q) {
        // Both are stored counted from 0 and used rounded halves to even.
        shape.rightAnswer[size_t(q)]
            = roundClamped(file.param(q, TestFile::RightAnswer), -1, MaxAnswers - 1) + 1;
        shape.answerCount[size_t(q)]
            = roundClamped(file.param(q, TestFile::LastAnswerIndex), 0, MaxAnswers - 1) + 1;
    }
    return shape;
}

QStringList Analysis::rescoringDescriptions() const
{
    QStringList out;
    for (const Rescoring::Change &c : rescorings)
        out << Rescoring::description(c);
    return out;
}

QList<JournalRecord> recordsOf(
    const QList<const JournalFile::Entry *> &entries, const QString &sha256, bool allEndings)
{
    QList<JournalRecord> out;
    for (const JournalFile::Entry *e : entries) {
        if (e->counted() && e->record.sha256 == sha256
            && (allEndings || e->record.ending == RunEnding::Finished))
            out << e->record;
    }
    return out;
}

QList<JournalRecord> recordsOf(
    const QList<JournalFile::Entry> &entries, const QString &sha256, bool allEndings)
{
    QList<const JournalFile::Entry *> rows;
    rows.reserve(entries.size());
    for (const JournalFile::Entry &e : entries)
        rows << &e;
    return recordsOf(rows, sha256, allEndings);
}

Analysis analyse(const QList<JournalRecord> &records, const QString &sha256, const TestShape &shape,
    const QList<Rescoring::Change> &changes, const Options &options)
{
    Analysis a;
    a.sha256 = sha256;
    a.rescorings = Rescoring::inForce(changes, sha256);
    const Scoring scoring(a.rescorings);

    std::vector<int> used;
    int questionCount = shape.questionCount;
    for (int i = 0; i < records.size(); ++i) {
        const JournalRecord &r = records[i];
        if (r.sha256 != sha256 || (!options.allEndings && r.ending != RunEnding::Finished)
            || !possibleRun(r, shape.questionCount > 0 ? shape.questionCount : MaxQuestions))
            continue;
        used.push_back(i);
        if (shape.questionCount > 0)
            continue;
        for (const JournalAnswer &an : r.answers)
            questionCount = std::max(questionCount, std::min(an.question, MaxQuestions));
        for (const int q : r.wrongQuestions)
            questionCount = std::max(questionCount, std::min(q, MaxQuestions));
    }

    // A run whose every question was dropped scored nothing and is left out.
    std::vector<ScoredRun> runs;
    runs.reserve(used.size());
    for (const int i : used) {
        ScoredRun run = score(records[i], i, scoring, questionCount);
        if (run.asked > 0)
            runs.push_back(std::move(run));
    }

    a.runs = int(runs.size());
    for (const ScoredRun &run : runs) {
        a.runsWithAnswers += run.answersKnown ? 1 : 0;
        a.mean += run.right;
        ++a.grades[size_t(Result::grade(run.right, run.asked) - Result::LowestGrade)];
    }
    if (a.runs > 0) {
        const double n = a.runs;
        a.mean /= n;
        const auto [n2, n3, n4, n5] = a.grades;
        a.uspevaemost = 100 * (n5 + n4 + n3) / n;
        a.kachestvo = 100 * (n5 + n4) / n;
        a.sou = (100.0 * n5 + 64.0 * n4 + 36.0 * n3 + 16.0 * n2) / n;
        a.meanGrade = (5.0 * n5 + 4.0 * n4 + 3.0 * n3 + 2.0 * n2) / n;
    }
    if (a.runs > 1) {
        double squares = 0;
        for (const ScoredRun &run : runs)
            squares += (run.right - a.mean) * (run.right - a.mean);
        a.sd = std::sqrt(squares / (a.runs - 1));
    }

    const auto key = keys(records, used, shape);
    const auto groups = groupsOf(runs);
    std::vector<int> counted;
    for (int q = 1; q <= questionCount; ++q) {
        Question question;
        question.number = q;
        question.dropped = scoring.dropped[size_t(q)];
        if (key[size_t(q)] >= 1)
            question.rightAnswers << key[size_t(q)];
        for (int an = 1; an <= MaxAnswers; ++an) {
            if (scoring.accepts(q, an) && !inList(question.rightAnswers, an))
                question.rightAnswers << an;
        }
        if (q <= shape.questionCount)
            question.answerCount = shape.answerCount[size_t(q)];
        if (!question.dropped) {
            counted.push_back(q);
            figuresOfQuestion(question, runs, groups);
            mostChosenWrongOf(question);
            flagsOf(question);
        }
        a.questions << question;
    }

    kr20Of(a, runs, counted);
    kr21Of(a, runs);
    const bool everyQuestionAsked = std::all_of(runs.begin(), runs.end(),
        [&](const ScoredRun &run) { return run.asked == int(counted.size()); });
    const std::optional<double> reliability = everyQuestionAsked ? a.kr20 : a.kr21;
    if (a.sd && reliability)
        a.sem = *a.sd * std::sqrt(1 - *reliability);

    a.runList.reserve(qsizetype(runs.size()));
    for (size_t i = 0; i < runs.size(); ++i) {
        const ScoredRun &run = runs[i];
        Run out;
        out.record = run.record;
        out.asked = run.asked;
        out.right = run.right;
        out.grade = Result::grade(run.right, run.asked);
        out.answersKnown = run.answersKnown;
        out.group = groups[i];
        // Near a boundary when one SEM either way crosses it, by the test's own grading.
        if (a.sem)
            out.nearBoundary = Result::grade(run.right + *a.sem, run.asked) != out.grade
                || Result::grade(run.right - *a.sem, run.asked) != out.grade;
        a.runList << out;
    }
    return a;
}

} // namespace ItemAnalysis
