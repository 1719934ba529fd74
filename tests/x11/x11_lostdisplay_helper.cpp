// A test window's run on an X display that the test then kills: the run is recorded as left
// when the toolkit, its display gone, ends the program, as the program records it.
//
//   x11_lostdisplay_helper
//     shows a window, begins a run of three questions, answers the first (the file's answer 2,
//     right), shows the second and writes "S\n" to stdout; then waits for the display to go.
#include "core/RunState.h"
#include "journal/JournalFolder.h"
#include "journal/RunRecorder.h"
#include "platform/ExitSignals.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    RunState state;
    state[RunState::AskCount] = GeneralValue::number(3);
    Journal::FolderJournal journal;
    RunRecorder recorder(state, journal);
    recorder.setTest(
        QStringLiteral("Тест"), QStringLiteral("/srv/тесты/t.tst"), QString(64, QLatin1Char('d')));
    const Platform::LastWords lastWords([&recorder] {
        recorder.endingByExit();
        recorder.runEnded(RunEnding::Left);
    });
    QWidget window;
    window.resize(200, 100);
    window.show();
    recorder.runStarted();
    recorder.questionShown(1);
    state[RunState::RightCount] = GeneralValue::number(1);
    recorder.answerScored(1, 2, true);
    recorder.questionShown(2);
    std::fputs("S\n", stdout);
    std::fflush(stdout);
    return QApplication::exec();
}
