#include "app/Startup.h"

#include "app/AppIcon.h"
#include "app/QtDialogServices.h"
#include "app/frmGlobal.h"
#include "core/Cp1251.h"
#include "core/GlobalModul.h"
#include "platform/FontSubstitutes.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QFont>

#include <cstdio>

void installFontSubstitutions()
{
    for (const FontSubstitutes::Substitute &s : FontSubstitutes::table())
        QFont::insertSubstitution(s.family, s.standIn);
}

int runErudan(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erudan"));

    // Before any window: a second copy ends here, silently, and leaves the first alone.
    Platform::SingleInstance instance;
    if (!instance.acquire())
        Platform::endProcessNow(0);

    if (!Cp1251::isAvailable()) {
        std::fputs("erudan: this Qt build cannot convert code page 1251\n", stderr);
        return 1;
    }
    installFontSubstitutions();

    QApplication::setWindowIcon(appIcon());
    QtDialogServices dialogs;
    frmGlobal frame(globalModul(), dialogs);
    frame.setEndProgram([&instance] {
        instance.release();
        Platform::endProcessNow(0);
    });
    frame.showAtStartUp();
    return app.exec();
}
