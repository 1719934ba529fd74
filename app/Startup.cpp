#include "app/Startup.h"

#include "app/QtDialogServices.h"
#include "app/frmGlobal.h"
#include "core/GlobalModul.h"
#include "platform/Platform.h"
#include "platform/RunningCopy.h"
#include "widgets/KioskFocus.h"
#include "widgets/ProgramStart.h"

#include <QApplication>

#include <cstdio>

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
    frmGlobal frame(globalModul(), dialogs);
    frame.setEndProgram([&instance] {
        instance.release();
        Platform::endProcessNow(0);
    });
    RunningCopy running;
    if (instance.checked() && running.listen(socketName))
        QObject::connect(&running, &RunningCopy::comeForwardAsked, &frame, &frmGlobal::comeForward);
    frame.showAtStartUp();
    return app.exec();
}
