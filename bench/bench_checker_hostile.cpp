// erudan-check against the program's own loader over the hostile inputs: the files of
// tests/data/hostile, a 3 GB sparse test file, a test of 50 questions at the longest texts, and
// the largest lists (32767 records of missing tests at the longest title and path, the same
// with short paths, and 100 subject names of a million characters). Each is read by a child
// process of its own, once by the loader alone (this program started again) and once by
// erudan-check; printed are the time, the peak resident memory and the size of the report.
// Goal: the checker's memory within a few times the loader's on every input. ERUDAN_CHECKER
// names another build of erudan-check to measure instead.
#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"
#include "core/GlobalModul.h"
#include "core/PathLimit.h"
#include "core/RunState.h"
#include "runner/TestFile.h"
#include "support/CheckerFixtures.h"
#include "support/Fixtures.h"
#include "support/Scratch.h"
#include "support/SilentDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

const char *const LoadTest = "--load-test";
const char *const LoadList = "--load-list";
const char *const MakeInputs = "--make-inputs";

// The child that reads one input as the program does.
int loadOnly(const char *mode, const QString &path)
{
    if (std::strcmp(mode, LoadTest) == 0) {
        RunState run;
        TestFile test;
        return test.load(path, run) ? 0 : 2;
    }
    CatalogueModel model;
    GlobalModul state;
    SilentDialogs dialogs;
    ListFile list(model, state, dialogs);
    return list.readFile(path) ? 0 : 2;
}

struct Child
{
    double ms = 0;
    double peakMb = 0;
    qint64 outBytes = 0;
    int status = -1;
};

// Runs program with its arguments, standard output to a file; its peak memory from wait4.
Child run(const QStringList &arguments)
{
    QList<QByteArray> bytes;
    for (const QString &a : arguments)
        bytes << QFile::encodeName(a);
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray out = QFile::encodeName(Scratch::path(QStringLiteral("report.txt")));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Child child;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        qFatal("cannot start %s", argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    child.ms = double(timer.nsecsElapsed()) / 1e6;
    child.peakMb = double(usage.ru_maxrss) / 1024;
    child.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    child.outBytes = QFileInfo(QString::fromLocal8Bit(out)).size();
    return child;
}

struct Input
{
    QString name;
    QString path;
    bool list = false;
};

// The inputs, written to the scratch folder when write is set. The benchmark writes them in a
// child of its own, so that its own peak memory stays below every child's: a child started
// reports the peak of the process it started from when that was higher.
QList<Input> inputs(const QString &folder, bool write)
{
    QList<Input> all;
    const QDir hostile(QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/hostile"));
    for (const QString &name :
        hostile.entryList({ QStringLiteral("*.tst"), QStringLiteral("*.dat") })) {
        all.append({ name, hostile.filePath(name), name.endsWith(QLatin1String(".dat")) });
    }
    const QString sparse = folder + QStringLiteral("/sparse.tst");
    if (write) {
        QFile f(sparse);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(3) << 30))
            qFatal("cannot make the sparse file");
    }
    all.append({ QStringLiteral("3 GB sparse test file"), sparse, false });

    auto file = [&](const QString &name, auto bytes) {
        QString path = folder + QLatin1Char('/') + name;
        QFile f(path);
        if (write && (!f.open(QIODevice::WriteOnly) || f.write(bytes()) < 0))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    };
    Fixtures::Test longest;
    Fixtures::Question q;
    q.text = QString(TestFile::MaxTextLength, QChar(0x0416));
    q.answers = { q.text, q.text, q.text, q.text, q.text };
    longest.title = q.text;
    while (longest.questions.size() < TestFile::MaxRows)
        longest.questions.append(q);
    all.append({ QStringLiteral("50 questions at the longest texts"),
        file(QStringLiteral("longest.tst"), [&] { return Fixtures::testFile(longest); }), false });

    const int most = CatalogueModel::MaxCount;
    all.append({ QStringLiteral("32767 records of missing tests, longest title and path"),
        file(QStringLiteral("missing-longest.dat"),
            [&] {
                return CheckerFixtures::missingTestsList(
                    most, CatalogueModel::MaxNameLength, Paths::MaxLength);
            }),
        true });
    all.append({ QStringLiteral("32767 records of missing tests, short title and path"),
        file(QStringLiteral("missing-short.dat"),
            [&] { return CheckerFixtures::missingTestsList(most, 8, 40); }),
        true });
    all.append({ QStringLiteral("100 subject names of a million characters"),
        file(QStringLiteral("names.dat"),
            []() -> QByteArray {
                QByteArray names = "100\r\n";
                for (int i = 0; i < 100; ++i)
                    names += '"' + QByteArray(1000000, 'n') + "\"\r\n";
                return names + "0\r\n";
            }),
        true });
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && (std::strcmp(argv[1], LoadTest) == 0 || std::strcmp(argv[1], LoadList) == 0)) {
        QCoreApplication app(argc, argv);
        return loadOnly(argv[1], QFile::decodeName(argv[2]));
    }
    if (argc == 3 && std::strcmp(argv[1], MakeInputs) == 0) {
        QCoreApplication app(argc, argv);
        inputs(QFile::decodeName(argv[2]), true);
        return 0;
    }
    Scratch::prepareBenchmark();
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    if (run({ self, QString::fromLatin1(MakeInputs), Scratch::path() }).status != 0)
        qFatal("cannot write the inputs");
    const QString checker
        = qEnvironmentVariable("ERUDAN_CHECKER", QStringLiteral(ERUDAN_BINARY_DIR "/erudan-check"));
    std::printf("%-58s %10s | %-22s | %-34s | %s\n", "input", "bytes", "loader: ms, peak MB",
        "checker: ms, peak MB, report bytes", "memory ratio");
    double worst = 0;
    for (const Input &input : inputs(Scratch::path(), false)) {
        const Child loader
            = run({ self, QString::fromLatin1(input.list ? LoadList : LoadTest), input.path });
        const QStringList arguments = input.list
            ? QStringList { checker, QStringLiteral("--catalogue=") + input.path }
            : QStringList { checker, input.path };
        const Child check = run(arguments);
        const double ratio = check.peakMb / loader.peakMb;
        worst = qMax(worst, ratio);
        std::printf("%-58s %10lld | %8.1f %8.1f     | %8.1f %8.1f %12lld | %.2f%s\n",
            qPrintable(input.name), static_cast<long long>(QFileInfo(input.path).size()), loader.ms,
            loader.peakMb, check.ms, check.peakMb, static_cast<long long>(check.outBytes), ratio,
            check.status > 2 ? qPrintable(QStringLiteral(" (exit %1)").arg(check.status)) : "");
    }
    std::printf("largest ratio of the checker's peak memory to the loader's: %.2f\n", worst);
    return 0;
}
