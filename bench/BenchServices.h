#pragma once

// What the benchmarks give the windows in place of the real dialogs and frame.

#include "core/DialogServices.h"
#include "core/FrameServices.h"
#include "core/GlobalModul.h"
#include "core/Twips.h"
#include "runner/frmTestForm.h"

#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QTemporaryDir>

// Answers every dialog at once and counts the messages.
class SilentDialogs final : public DialogServices
{
public:
    Answer message(const QString &, Icon, Buttons, const QString &) override
    {
        ++messages;
        return Answer::Ok;
    }
    QString input(const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const QString &) override { return {}; }
    int messages = 0;
};

// A frame whose client area is the given QMdiArea's viewport.
class AreaFrame final : public FrameServices
{
public:
    QMdiArea *area = nullptr;
    QSizeF clientSizeTwips() const override
    {
        return Twips::sizeFromPixels(
            QSizeF(area->viewport()->size()), area->logicalDpiX(), area->logicalDpiY());
    }
    void cascade() override { }
    void showAbout() override { }
    void openNewTestWindow() override { }
};

// A shown main window of 1280 x 960 pixels whose MDI area holds one test window.
struct BenchTestWindow
{
    QMainWindow main;
    QMdiArea *area = new QMdiArea;
    AreaFrame frame;
    SilentDialogs dialogs;
    GlobalModul state;
    QTemporaryDir dir;
    frmTestForm *form = nullptr;

    // Writes the test and loads it the way the frame does; the benchmark stops if that fails.
    explicit BenchTestWindow(const QByteArray &testBytes)
    {
        main.setCentralWidget(area);
        main.resize(1280, 960);
        frame.area = area;
        main.show();
        const QString path = dir.filePath(QStringLiteral("bench.tst"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(testBytes) != testBytes.size())
            qFatal("cannot write the bench test");
        file.close();
        state.TestFilePath = path;
        form = new frmTestForm(state, dialogs, frame);
        area->addSubWindow(form);
        if (!form->Load())
            qFatal("cannot load the bench test");
    }
};
