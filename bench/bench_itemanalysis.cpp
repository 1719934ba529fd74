// Prints what «Разбор теста» costs: the analysis of 10,000 runs of one 50-question test that
// draws 25 questions a run, with a question dropped and a second answer accepted, from the
// records to every figure. Goal: at most 200 ms (Release).
#include "journal/ItemAnalysis.h"
#include "support/Scratch.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

namespace {

const QString Sha = QStringLiteral("ab%1").arg(QString(62, QLatin1Char('0')));
constexpr int Runs = 10000;
constexpr int Questions = 50;
constexpr int Asked = 25;

// Runs of students of varied ability on questions of varied difficulty, reproducibly.
QList<JournalRecord> school()
{
    std::mt19937 random(20260903);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> difficulty(Questions + 1);
    for (double &d : difficulty)
        d = unit(random);
    QList<JournalRecord> records;
    records.reserve(Runs);
    std::vector<int> order(Questions);
    for (int i = 0; i < Runs; ++i) {
        JournalRecord r;
        r.started = QDateTime(QDate(2026, 9, 3), QTime(9, 0), QTimeZone(3 * 3600));
        r.sha256 = Sha;
        const double ability = unit(random);
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), random);
        for (int k = 0; k < Asked; ++k) {
            const int q = order[size_t(k)];
            const bool right
                = unit(random) < 0.2 + 0.7 * ability * (1 - 0.5 * difficulty[size_t(q)]);
            const int answer = right ? 1 : 2 + int(unit(random) * 4);
            r.answers << JournalAnswer { q, answer, 5 + int(unit(random) * 60) };
            if (right)
                ++r.right;
            else
                r.wrongQuestions << q;
        }
        r.asked = Asked;
        r.grade = std::max(2, int(5 * (double(r.right) / Asked + 0.11)));
        records << r;
    }
    return records;
}

ItemAnalysis::TestShape shape()
{
    ItemAnalysis::TestShape s;
    s.questionCount = Questions;
    s.askCount = Asked;
    for (int q = 1; q <= Questions; ++q) {
        s.answerCount[size_t(q)] = 5;
        s.rightAnswer[size_t(q)] = 1;
    }
    return s;
}

QList<Rescoring::Change> changes()
{
    Rescoring::Change drop;
    drop.kind = Rescoring::Kind::Drop;
    drop.sha256 = Sha;
    drop.question = 7;
    Rescoring::Change accept = drop;
    accept.kind = Rescoring::Kind::AcceptAnswer;
    accept.question = 12;
    accept.answer = 3;
    return { drop, accept };
}

const QList<JournalRecord> &records()
{
    static const QList<JournalRecord> all = school();
    return all;
}

void analysisOf10000Runs(benchmark::State &bench)
{
    const ItemAnalysis::TestShape s = shape();
    const QList<Rescoring::Change> c = changes();
    for (auto _ : bench)
        benchmark::DoNotOptimize(ItemAnalysis::analyse(records(), Sha, s, c));
}
BENCHMARK(analysisOf10000Runs)->Unit(benchmark::kMillisecond)->Iterations(10);

void printAgainstGoal()
{
    const ItemAnalysis::TestShape s = shape();
    const QList<Rescoring::Change> c = changes();
    std::vector<double> ms;
    for (int round = 0; round < 11; ++round) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ItemAnalysis::analyse(records(), Sha, s, c));
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("analysis of %d runs of a %d-question test, %d asked a run: median %.1f ms, "
                "worst %.1f ms (goal <= 200 ms)\n",
        Runs, Questions, Asked, ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char **argv)
{
    Scratch::pointHomeAtScratch();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printAgainstGoal();
    return 0;
}
