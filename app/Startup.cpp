#include "app/Startup.h"

#include "core/Cp1251.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include <cstdio>

int runErudan(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erudan"));

    Platform::SingleInstance instance;
    if (!instance.acquire())
        Platform::endProcessNow(0);

    if (!Cp1251::isAvailable()) {
        std::fputs("erudan: this Qt build cannot convert code page 1251\n", stderr);
        return 1;
    }

    // Until the frame exists: a bare frame with its caption.
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Эрудан"));
    auto *area = new QMdiArea(&frame);
    area->setBackground(QColor(128, 128, 128));
    frame.setCentralWidget(area);
    frame.move(0, 0);
    frame.showMaximized();
    return app.exec();
}
