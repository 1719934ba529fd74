#pragma once

// A test window in a QMdiArea in a QMainWindow, with scripted dialogs and a frame that counts
// what the window asks of it. Shared by the test window's test programs and benchmarks.

#include "core/GlobalModul.h"
#include "core/RandomSource.h"
#include "core/Twips.h"
#include "runner/frmTestForm.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/StubFrame.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QtTest>

class TestFormHarness
{
public:
    QMainWindow main;
    QMdiArea *area = new QMdiArea;
    StubFrame frame;
    ScriptedDialogs dialogs;
    RandomSource random;
    GlobalModul shared;
    QTemporaryDir dir;
    QPointer<frmTestForm> form;
    // What the windows opened next record their runs with: by default nothing.
    RunJournal journal;

    TestFormHarness()
    {
        main.setCentralWidget(area);
        main.resize(1000, 760);
        frame.area = area;
        main.show();
        QApplication::setActiveWindow(&main);
    }

    // Writes the test and opens it the way the frame does. Null when Load() failed.
    frmTestForm *open(const Fixtures::Test &test, const QString &name = QStringLiteral("t.tst"))
    {
        return openPath(Fixtures::writeFile(dir, name, Fixtures::testFile(test)));
    }

    frmTestForm *openPath(const QString &path)
    {
        shared.TestFilePath = path;
        form = new frmTestForm(shared, dialogs, frame, random, journal);
        area->addSubWindow(form);
        if (!form->Load()) {
            delete form;
            return nullptr;
        }
        area->setActiveSubWindow(form);
        return form;
    }

    // The header and the counters of the window opened last.
    RunState &run() const { return form->runState(); }

    template<typename T> T *child(const QString &name) const
    {
        T *found = form->findChild<T *>(name);
        if (!found)
            qFatal("no child named %s", qPrintable(name));
        return found;
    }

    QAction *action(const char *name) const { return child<QAction>(QString::fromLatin1(name)); }

    // Makes the window the active one so that focus changes are real focus events; false when
    // the main window did not become active.
    bool activate()
    {
        main.activateWindow();
        if (!QTest::qWaitForWindowActive(&main))
            return false;
        area->setActiveSubWindow(form);
        return true;
    }

    // Drops windows closed with WA_DeleteOnClose.
    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// A question with n answers named "A1".."An".
inline Fixtures::Question questionWith(int answers, double kind = 0, int right = 0)
{
    Fixtures::Question q;
    q.answers.clear();
    for (int a = 1; a <= answers; ++a)
        q.answers << QStringLiteral("A%1").arg(a);
    q.kind = kind;
    q.rightAnswer = right;
    return q;
}
