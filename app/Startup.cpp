#include "app/Startup.h"

#include "app/frmGlobal.h"
#include "core/GlobalModul.h"
#include "journal/JournalFolder.h"
#include "journal/LiveStatus.h"
#include "journal/RunResume.h"
#include "platform/ExamPassword.h"
#include "platform/ExamSettings.h"
#include "platform/ExitSignals.h"
#include "platform/Platform.h"
#include "platform/RunningCopy.h"
#include "platform/UserNames.h"
#include "widgets/KioskFocus.h"
#include "widgets/ProgramStart.h"
#include "widgets/QtDialogServices.h"

#include <QApplication>
#include <QSessionManager>

#include <cstdio>
#include <optional>

int runErudan(int argc, char *argv[])
{
    Platform::dropRelativeXdgPaths();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erudan"));
    // First of all, so that every box and dialog the toolkit draws is Russian from the start.
    startWindowedProgram();

    // Before any window: a second copy ends here, silently, and only asks the first to come
    // forward.
    Platform::SingleInstance instance;
    const QString socketName = RunningCopy::socketName(instance.lockPath());
    if (!instance.acquire()) {
        RunningCopy::askToComeForward(socketName);
        Platform::endProcessNow(0);
    }
    if (!instance.checked())
        std::fputs("erudan: no private place for the single-copy lock: running without the check\n",
            stderr);

    const KioskFocus kioskFocus; // the keyboard to the active window where no window manager does
    QtDialogServices dialogs;
    // An exam that could not be held as it must is not begun at all.
    const ExamSettings exam = ExamSettings::machine();
    if (const QString refusal = examRefusal(exam, ExamSession::current()); !refusal.isEmpty()) {
        dialogs.message(refusal, DialogServices::Icon::Error, DialogServices::Buttons::Ok,
            QStringLiteral("Режим контрольной"));
        return 1;
    }
    // The class's live view, over a shared journal folder only; a computer whose program ends
    // leaves it, one whose program dies falls silent there. Made before the frame, whose test
    // windows tell it of their runs until the very end.
    std::optional<LiveStatusWriter> live;
    if (const Journal::JournalSettings journal = Journal::journalSettings();
        journal.enabled && !journal.folder.isEmpty()) {
        live.emplace(journal.folder, Platform::computerName(), Platform::loginName());
        live->start();
    }
    frmGlobal frame(globalModul(), dialogs);
    if (exam.enabled) {
        frame.setExamGuard(ExamGuard(dialogs, [hash = exam.password](const QString &typed) {
            return ExamPassword::verify(hash, typed);
        }));
    }
    if (live)
        frame.setLiveStatus(&*live);
    frame.setEndProgram([&instance, &live] {
        if (live)
            live->stop();
        instance.release();
        Platform::endProcessNow(0);
    });
    // A logout, a shutdown or a closed session ends the program as "Выход" does; a display lost
    // ends it through exit(), which still records the runs in progress.
    Platform::ExitSignals exitSignals;
    QObject::connect(
        &exitSignals, &Platform::ExitSignals::exitAsked, &frame, &frmGlobal::leaveProgram);
#if defined(Q_OS_WIN) && QT_CONFIG(sessionmanager)
    // A logoff or a shutdown asks the windows first (WM_QUERYENDSESSION): the runs go in then.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frame,
        [&frame](QSessionManager &) { frame.leaveProgram(); });
#endif
    const Platform::LastWords lastWords([&frame] { frame.recordRunsLeftByExit(); });
    // The runs of this login that a kill or a power cut left unfinished, before any new one:
    // those that may go on are held until the student is asked, the others recorded at once.
    std::vector<RunProgress::LeftRun> left
        = RunResume::takeLeftRuns(Platform::computerName(), Platform::loginName());
    Journal::completeLeftRuns(Platform::computerName(), Platform::loginName());
    RunningCopy running;
    if (instance.checked() && running.listen(socketName))
        QObject::connect(&running, &RunningCopy::comeForwardAsked, &frame, &frmGlobal::comeForward);
    frame.showAtStartUp();
    frame.offerToContinue(std::move(left));
    return app.exec();
}
