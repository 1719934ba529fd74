#pragma once

// What the checks on an X display share: whether a window manager runs, how long it may take,
// and screenshots of the whole screen, x11-<ERUDAN_X11_VARIANT>-<name>.png in ERUDAN_X11_SHOTS.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

constexpr int WaitMs = 10000; // the longest the X server and the window manager may take

inline bool withManager()
{
    return qgetenv("ERUDAN_EXPECT_WM") == "1";
}

inline void shoot(QWidget *repaintFirst, const QString &name)
{
    if (repaintFirst)
        repaintFirst->window()->repaint();
    QCoreApplication::processEvents();
    const QString path = qEnvironmentVariable("ERUDAN_X11_SHOTS") + QStringLiteral("/x11-")
        + qEnvironmentVariable("ERUDAN_X11_VARIANT") + QLatin1Char('-') + name
        + QStringLiteral(".png");
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(path));
    qInfo("screenshot %s", qPrintable(path));
}
