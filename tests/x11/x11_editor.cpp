// The test editor on a real X display, run by with-xvfb.sh once without and once with a window
// manager: its window at 800 x 600 shows every control whole, maximised on 1280 x 1024 it fills
// the free area, and "Проверить как ученик" opens the program's test window. Each check saves a
// screenshot of the whole screen.
#include "editor/EditorServices.h"
#include "editor/EditorWindow.h"
#include "editor/PreviewWindow.h"
#include "support/Scratch.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

constexpr int WindowManagerMilliseconds = 10000;

namespace {

void screenshot(QWidget *window, const char *check)
{
    // What the window shows now, not what it showed before its last move or resize.
    window->repaint();
    QCoreApplication::processEvents();
    const QString dir = qEnvironmentVariable("ERUDAN_X11_SHOTS", QDir::tempPath());
    const QString path = QDir(dir).filePath(
        QStringLiteral("x11-%1-%2.png")
            .arg(qEnvironmentVariable("ERUDAN_X11_VARIANT"), QString::fromLatin1(check)));
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(path));
    qInfo("screenshot %s", qPrintable(path));
}

// Whether every visible control lies wholly inside the window's client area.
QStringList clipped(QWidget *window)
{
    QStringList out;
    const QRect inside = window->rect();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->inherits("QScrollBar") || w->isWindow())
            continue;
        if (w->parentWidget() && w->parentWidget()->inherits("QScrollArea"))
            continue;
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.contains(at) && !w->accessibleName().isEmpty())
            out.append(w->accessibleName());
    }
    return out;
}

} // namespace

class X11EditorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fitsAn800By600Screen();
    void maximisedFillsTheFreeArea();
    void previewOpensTheTestWindow();

    void exportKeyWorksInATextBox();

private:
    // No file is chosen; the save dialogs asked for are counted.
    class CountedSaves final : public EditorServices
    {
    public:
        QString saveFile(const QString &, const QString &) override
        {
            ++asked;
            return QString();
        }
        int chooseItem(const QString &, const QStringList &, int) override { return -1; }
        bool confirmReplacements(const QString &, const QList<LackingCharacters::Place> &) override
        {
            return false;
        }
        int asked = 0;
    };
    ScriptedDialogs m_dialogs;
    CountedSaves m_saves;
    std::unique_ptr<EditorWindow> m_window;
};

void X11EditorTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_window = std::make_unique<EditorWindow>(
        m_dialogs, m_saves, Scratch::path(QStringLiteral("editor")));
    QVERIFY(m_window->openPath(QStringLiteral(ERUDAN_SOURCE_DIR "/examples/geometry.tst")));
    m_window->selectQuestion(1);
}

void X11EditorTest::fitsAn800By600Screen()
{
    // The window's smallest size, with a title bar and a task bar, on a screen of 800 x 600.
    const QSize least = m_window->minimumSizeHint();
    QVERIFY2(least.width() <= 800 && least.height() <= 540,
        qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    m_window->resize(800, 560);
    m_window->move(0, 0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->size(), QSize(800, 560), WindowManagerMilliseconds);
    QCOMPARE(clipped(m_window.get()), QStringList());
    screenshot(m_window.get(), "editor-800x600");
}

void X11EditorTest::maximisedFillsTheFreeArea()
{
    m_window->showMaximized();
    const QRect free = m_window->screen()->availableGeometry();
    // The client area spans the free area's width and lies inside it (a window manager's title
    // bar takes its top; the frame's own extents come late from openbox, so they are not used).
    QTRY_VERIFY_WITH_TIMEOUT(free.contains(m_window->geometry())
            && m_window->geometry().width() == free.width()
            && m_window->geometry().bottom() == free.bottom(),
        WindowManagerMilliseconds);
    screenshot(m_window.get(), "editor-1280x1024");
}

void X11EditorTest::previewOpensTheTestWindow()
{
    m_window->findChild<QAction *>(QStringLiteral("actionPreview"))->trigger();
    auto *preview = m_window->findChild<PreviewWindow *>();
    QVERIFY(preview);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QVERIFY(preview->testWindow());
    QTRY_VERIFY(preview->testWindow()->isVisible());
    QCOMPARE(preview->testWindow()->metaObject()->className(), "frmTestForm");
    screenshot(preview, "editor-preview");
    preview->close();
}

// On X11 a text box takes Ctrl+E for the end of its line (the desktop's key scheme): in the
// editor the window's export keeps it.
void X11EditorTest::exportKeyWorksInATextBox()
{
    m_window->showNormal();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QLineEdit *title = nullptr;
    for (QLineEdit *box : m_window->findChildren<QLineEdit *>()) {
        if (box->accessibleName() == QStringLiteral("Название теста"))
            title = box;
    }
    QVERIFY(title);
    title->setFocus();
    title->setCursorPosition(0);
    const int before = m_saves.asked;
    QTest::keyClick(title, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(m_saves.asked, before + 1);
    QCOMPARE(title->cursorPosition(), 0);
}

ERUDAN_TEST_MAIN(X11EditorTest)
#include "x11_editor.moc"
