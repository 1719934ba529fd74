// Runs tests as the test window's recorder records them, into the journal the settings name, as
// the program does: the runs a copy before it left unfinished completed first, and SIGTERM,
// SIGHUP and SIGINT ending the program as "Выход" does.
//
//   erudan_runstress <tag> <runs>
//     runs <runs> runs of ten questions each (0: for ever, until it is killed or signalled), the
//     student of run n named "<tag> <n>". Writes "S<n>\n" to stdout once run n has begun and
//     ".\n" after each answer, so that the killing test knows how far it got. A signal records
//     the run in progress as left and ends with 0.
#include "core/RunState.h"
#include "journal/JournalFolder.h"
#include "journal/RunRecorder.h"
#include "platform/ExitSignals.h"
#include "platform/UserNames.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QByteArray &text)
{
    std::fputs(text.constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 64;
    const QString &tag = args[1];
    const int runs = args[2].toInt();

    Journal::completeLeftRuns(Platform::computerName(), Platform::loginName());

    RunState state;
    state[RunState::AskCount] = GeneralValue::number(10);
    Journal::FolderJournal journal;
    RunRecorder recorder(state, journal);
    recorder.setTest(QStringLiteral("Тест под нагрузкой"), QStringLiteral("/srv/тесты/t.tst"),
        QString(64, QLatin1Char('b')));
    bool running = false;
    Platform::ExitSignals exitSignals;
    QObject::connect(&exitSignals, &Platform::ExitSignals::exitAsked, [&] {
        if (running)
            recorder.runEnded(RunEnding::Left);
        std::_Exit(0);
    });

    int run = 0;
    int question = 0;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        if (!running) {
            if (runs > 0 && run == runs) {
                QCoreApplication::exit(0);
                return;
            }
            ++run;
            question = 0;
            recorder.setStudent(
                tag + QLatin1Char(' ') + QString::number(run), QStringLiteral("5А"));
            state[RunState::RightCount] = GeneralValue::number(0);
            recorder.runStarted();
            running = true;
            say("S" + QByteArray::number(run) + '\n');
            recorder.questionShown(1);
            return;
        }
        ++question;
        const bool right = question % 3 != 0;
        if (right)
            state[RunState::RightCount].increment();
        recorder.answerScored(question, 1 + question % 5, right);
        say(".\n");
        if (question == 10) {
            running = false;
            recorder.runEnded(RunEnding::Finished);
            return;
        }
        recorder.questionShown(question + 1);
    });
    step.start(0);
    return QCoreApplication::exec();
}
