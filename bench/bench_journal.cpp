// Prints what the journal costs: the end of a run up to the result window painted, with and
// without its record; the record's own write at the end of a run; each answer's write into the
// run's progress (median, 99th percentile and worst, in microseconds); each second's keeping of
// the time left on the question on screen; a computer's status for «Класс сейчас» and one poll of
// thirty (and of 5,000 files a student planted); and the teacher's view over
// a large school's year of records (100,000 in 40 files): opening the folder, sorting and
// filtering.
#include "core/RandomSource.h"
#include "core/RunState.h"
#include "journal/ClassLive.h"
#include "journal/JournalCsv.h"
#include "journal/JournalFolder.h"
#include "journal/JournalModel.h"
#include "journal/RunRecorder.h"
#include "journal/frmJournal.h"
#include "result/frmResult.h"
#include "runner/TestFile.h"
#include "runner/TestRun.h"
#include "support/Fixtures.h"
#include "support/JournalNoDialogs.h"
#include "support/NullRunView.h"
#include "support/Scratch.h"
#include "support/SilentDialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QSettings>
#include <QTableView>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// The end of a run as a student meets it: the result window, created and painted.
class ResultView : public NullRunView
{
public:
    using NullRunView::NullRunView;
    // grab() paints the window into a pixmap and returns, so the run goes on without anyone
    // closing a modal window. Each call builds, paints and destroys one window.
    void showResultModal() override
    {
        SilentDialogs dialogs;
        frmResult window(m_state, dialogs);
        benchmark::DoNotOptimize(window.grab());
    }
};

void useScratchJournal()
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("erudan"),
        QStringLiteral("erudan"));
    s.setValue(QStringLiteral("Journal/Folder"), Scratch::path(QStringLiteral("journal")));
    QDir().mkpath(Scratch::path(QStringLiteral("journal")));
}

// A recorder of a run of the given number of questions into the scratch journal.
struct ScratchRecorder
{
    explicit ScratchRecorder(int questions)
    {
        useScratchJournal();
        state[RunState::AskCount] = GeneralValue::number(questions);
        recorder.setTest(
            QStringLiteral("Тест"), QStringLiteral("/srv/testy/t.tst"), QString(64, 'c'));
    }
    RunState state;
    Journal::FolderJournal sink;
    RunRecorder recorder { state, sink };
};

// A run of ten questions to its result window; argument 1 records it in the journal.
void runEndingInTheResultWindow(benchmark::State &bench)
{
    const bool journal = bench.range(0) == 1;
    useScratchJournal();
    RunState state;
    TestFile test;
    Fixtures::Test t;
    for (int i = 0; i < 10; ++i)
        t.questions.append(Fixtures::Question());
    QTemporaryDir dir;
    test.TestPath = Fixtures::writeFile(dir, QStringLiteral("t.tst"), Fixtures::testFile(t));
    test.TestTitle = QStringLiteral("Тест");
    for (int r = 1; r <= 10; ++r)
        test.QuestionParams[size_t(r)][TestFile::LastAnswerIndex] = 4;
    state[RunState::QuestionCount] = GeneralValue::number(10);
    state[RunState::AskCount] = GeneralValue::number(10);
    RandomSource random;
    ResultView view(state);
    TestRun run(state, test, view, random);
    Journal::FolderJournal sink;
    RunRecorder recorder(state, sink);
    recorder.setTest(test.TestTitle, test.TestPath, test.sha256());
    if (journal)
        run.setObserver(&recorder);
    for (auto _ : bench) {
        run.Start();
        for (int q = 0; q < 10; ++q)
            run.Next();
    }
}
BENCHMARK(runEndingInTheResultWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The record of a run of ten questions written when it ends (the progress file removed with it),
// all else of the run untimed.
void recordAtTheEnd(benchmark::State &bench)
{
    ScratchRecorder scratch(10);
    RunRecorder &recorder = scratch.recorder;
    for (auto _ : bench) {
        bench.PauseTiming();
        recorder.runStarted();
        for (int q = 1; q <= 10; ++q) {
            recorder.questionShown(q);
            recorder.answerScored(q, 1 + q % 5, q % 3 != 0);
        }
        bench.ResumeTiming();
        recorder.runEnded(RunEnding::Finished);
    }
}
BENCHMARK(recordAtTheEnd)->Unit(benchmark::kMicrosecond);

// Each answer's writes into the progress file: the answer and the next question shown.
void answerWrites(benchmark::State &bench)
{
    ScratchRecorder scratch(50);
    RunRecorder &recorder = scratch.recorder;
    std::vector<qint64> nanoseconds;
    QElapsedTimer timer;
    for (auto _ : bench) {
        recorder.runStarted();
        recorder.questionShown(1);
        for (int q = 1; q <= 50; ++q) {
            timer.start();
            recorder.answerScored(q, 1 + q % 5, q % 3 != 0);
            if (q < 50)
                recorder.questionShown(q + 1);
            nanoseconds.push_back(timer.nsecsElapsed());
        }
        bench.PauseTiming();
        recorder.runEnded(RunEnding::Finished);
        bench.ResumeTiming();
    }
    std::sort(nanoseconds.begin(), nanoseconds.end());
    auto at = [&nanoseconds](double share) {
        return double(nanoseconds[size_t(share * double(nanoseconds.size() - 1))]) / 1000.0;
    };
    bench.counters["answers"] = double(nanoseconds.size());
    bench.counters["p50_us"] = at(0.5);
    bench.counters["p99_us"] = at(0.99);
    bench.counters["max_us"] = at(1.0);
}
BENCHMARK(answerWrites)->Unit(benchmark::kMillisecond)->Iterations(200);

// Each second's keeping of the time left on the question on screen: one write in place.
void timeLeftWrites(benchmark::State &bench)
{
    ScratchRecorder scratch(50);
    RunRecorder &recorder = scratch.recorder;
    recorder.runStarted();
    recorder.questionShown(1);
    int seconds = 0;
    for (auto _ : bench)
        recorder.timeTicked(++seconds % 3600);
    recorder.runEnded(RunEnding::Stopped);
}
BENCHMARK(timeLeftWrites)->Unit(benchmark::kMicrosecond);

// A class of thirty computers: each one's status write, and one poll of «Класс сейчас» over them.
void classNowStatusWrite(benchmark::State &bench)
{
    const QString folder = Scratch::path(QStringLiteral("class-now"));
    QDir().mkpath(folder);
    LiveStatus s;
    s.computer = QStringLiteral("kab1-pc01");
    s.login = QStringLiteral("uchenik");
    s.test = QStringLiteral("Биология. Растения");
    s.state = LiveStatus::State::Running;
    s.written = QDateTime::currentDateTime();
    for (auto _ : bench)
        LiveStatusFile::write(folder, s);
}
BENCHMARK(classNowStatusWrite)->Unit(benchmark::kMicrosecond);

// Arg: the files in live/: a class of thirty, or thousands a student planted there.
void classNowPoll(benchmark::State &bench)
{
    const int count = int(bench.range(0));
    const QString folder = Scratch::path(QStringLiteral("class-now-%1").arg(count));
    QDir().mkpath(folder);
    for (int c = 1; c <= count; ++c) {
        LiveStatus s;
        s.computer = QStringLiteral("kab1-pc%1").arg(c, 2, 10, QLatin1Char('0'));
        s.login = QStringLiteral("uchenik%1").arg(c);
        s.test = QStringLiteral("Биология. Растения");
        s.state = LiveStatus::State::Running;
        s.written = QDateTime::currentDateTime();
        LiveStatusFile::write(folder, s);
    }
    ClassLive live;
    for (auto _ : bench)
        benchmark::DoNotOptimize(live.poll(folder));
}
BENCHMARK(classNowPoll)->Arg(30)->Arg(5000)->Unit(benchmark::kMicrosecond);

// count records of 40 computers (100,000: a large school's year; 1,000,000: a district's), made
// once each; the records of the district's year with the answers of ten questions, as written
// now.
QString yearOfRecords(int count = 100000)
{
    static std::map<int, QString> made;
    QString &folder = made[count];
    if (!folder.isEmpty())
        return folder;
    folder = Scratch::path(QStringLiteral("year-%1").arg(count));
    QDir().mkpath(folder);
    const QStringList names = { QStringLiteral("Иванов Пётр"), QStringLiteral("Петрова Анна"),
        QStringLiteral("Сидоров Олег"), QStringLiteral("Орлова Ирина"),
        QStringLiteral("Кузнецов Максим"), QStringLiteral("Смирнова Дарья") };
    const QDateTime start(QDate(2025, 9, 1), QTime(8, 30), QTimeZone(3 * 3600));
    const bool district = count > 100000;
    std::vector<QFile> files(40);
    for (int f = 0; f < 40; ++f) {
        files[size_t(f)].setFileName(
            QDir(folder).filePath(QStringLiteral("kab-pc%1-uchenik.csv").arg(f)));
        files[size_t(f)].open(QIODevice::WriteOnly);
        files[size_t(f)].write(JournalCsv::fileStart());
    }
    // Written in slices, so that the records being made never hold the machine's memory.
    std::vector<QByteArray> lines(40);
    for (int n = 0; n < count; ++n) {
        JournalRecord r;
        // A district's year: 1,000,000 runs in 300 school days, a run every 26 s.
        r.started = start.addSecs(qint64(n) * (district ? 26 : 271));
        r.ended = r.started.addSecs(600);
        r.computer = QStringLiteral("kab%1-pc%2").arg(n % 4).arg(n % 40);
        r.login = QStringLiteral("uchenik");
        r.student = names[n % names.size()] + QLatin1Char(' ')
            + QString::number(n % (district ? 7000 : 700));
        r.className = QStringLiteral("%1%2").arg(5 + n % 7).arg(QChar(u'А' + n % 4));
        r.testTitle = QStringLiteral("Тест по предмету %1").arg(n % 60);
        r.testFile = QStringLiteral("/srv/testy/%1.tst").arg(n % 60);
        r.sha256 = QString(64, QLatin1Char('c'));
        r.asked = 10;
        r.right = n % 11;
        r.grade = 2 + n % 4;
        r.wrongQuestions = { 1 + n % 10, 1 + (n / 10) % 10 };
        if (district) {
            for (int q = 1; q <= 10; ++q)
                r.answers.append({ q, 1 + (n + q) % 5, 5 + (n * q) % 55 });
        }
        lines[size_t(n % 40)] += JournalCsv::line(r);
        if (lines[size_t(n % 40)].size() > (1 << 20)) {
            files[size_t(n % 40)].write(lines[size_t(n % 40)]);
            lines[size_t(n % 40)].clear();
        }
    }
    for (int f = 0; f < 40; ++f)
        files[size_t(f)].write(lines[size_t(f)]);
    return folder;
}

// The memory the process holds now and the most it held since the last reset (Linux: VmRSS and
// VmHWM, in MB); 0 where the system does not tell.
double residentMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// A district's year opened in the view: the time, and the memory it takes (goal: < 1 s and at
// most 300 MB; baseline: the process before the window). The figures are of the first round,
// before memory an earlier round freed is used again.
void viewOpens1000000Records(benchmark::State &bench)
{
    const QString folder = yearOfRecords(1000000);
    JournalNoDialogs dialogs;
    double held = -1;
    double peak = -1;
    for (auto _ : bench) {
        const double rssBefore = residentMb("VmRSS:");
        resetPeak();
        frmJournal window(dialogs);
        window.openFolder(folder);
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.model()->rowCount());
        if (held < 0) {
            held = residentMb("VmRSS:") - rssBefore;
            peak = residentMb("VmHWM:") - rssBefore;
        }
    }
    bench.counters["held_MB"] = held;
    bench.counters["peak_MB"] = peak;
    std::printf("goal: 1,000,000 records open in < 1 s and <= 300 MB; baseline: the process "
                "before the window; resident %.0f MB, peak %.0f MB\n",
        held, peak);
}
BENCHMARK(viewOpens1000000Records)->Unit(benchmark::kMillisecond)->Iterations(2);

void viewOpens100000Records(benchmark::State &bench)
{
    const QString folder = yearOfRecords();
    JournalNoDialogs dialogs;
    for (auto _ : bench) {
        // A new window for each iteration, so every opening starts from an empty model; destroying
        // the window is timed too.
        frmJournal window(dialogs);
        window.openFolder(folder);
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.model()->rowCount());
    }
}
BENCHMARK(viewOpens100000Records)->Unit(benchmark::kMillisecond)->Iterations(5);

// Sorting by a column: the first time (its order is worked out) and again (kept).
void viewSorts100000Records(benchmark::State &bench)
{
    const bool again = bench.range(0) == 1;
    JournalNoDialogs dialogs;
    frmJournal window(dialogs);
    window.openFolder(yearOfRecords(int(bench.range(1))));
    window.show();
    const int columns[] = { JournalModel::Student, JournalModel::Test, JournalModel::Score,
        JournalModel::Class, JournalModel::Grade, JournalModel::Computer, JournalModel::Time,
        JournalModel::Ending };
    if (again) {
        for (int c : columns)
            window.table()->sortByColumn(c, Qt::AscendingOrder);
    }
    int i = 0;
    for (auto _ : bench) {
        window.table()->sortByColumn(columns[i++ % 8], Qt::AscendingOrder);
        QCoreApplication::processEvents();
    }
}
// Goal at 1,000,000 (the second argument): < 200 ms.
BENCHMARK(viewSorts100000Records)
    ->ArgsProduct({ { 0, 1 }, { 100000, 1000000 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

// Typing a search text (argument 0), clearing it again (1), picking a class (2).
void viewFilters100000Records(benchmark::State &bench)
{
    JournalNoDialogs dialogs;
    frmJournal window(dialogs);
    window.openFolder(yearOfRecords(int(bench.range(1))));
    window.show();
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
    auto *classes = window.findChild<QComboBox *>(QStringLiteral("cboClass"));
    search->setText(QStringLiteral("x"));
    search->clear();
    for (auto _ : bench) {
        bench.PauseTiming();
        search->setText(bench.range(0) == 1 ? QStringLiteral("петрова анна 12") : QString());
        classes->setCurrentIndex(0);
        QCoreApplication::processEvents();
        bench.ResumeTiming();
        switch (bench.range(0)) {
        case 0:
            search->setText(QStringLiteral("петрова анна 12"));
            break;
        case 1:
            search->clear();
            break;
        default:
            classes->setCurrentIndex(3);
            break;
        }
        QCoreApplication::processEvents();
    }
}
// Goal at 1,000,000 (the second argument): < 200 ms.
BENCHMARK(viewFilters100000Records)
    ->ArgsProduct({ { 0, 1, 2 }, { 100000, 1000000 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

} // namespace

int main(int argc, char **argv)
{
    Scratch::prepareBenchmark();
    QApplication app(argc, argv);
    // QApplication has already taken Qt's own options out of argv, so the benchmark library parses
    // what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
