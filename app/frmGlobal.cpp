#include "app/frmGlobal.h"

#include "about/frmAbout.h"
#include "catalogue/frmSpisok.h"
#include "core/DialogServices.h"
#include "core/GlobalModul.h"
#include "core/RecordFile.h"
#include "core/Twips.h"
#include "journal/RunResume.h"
#include "platform/OpenDialogFolder.h"
#include "platform/Platform.h"
#include "platform/WindowSystem.h"
#include "runner/frmStudent.h"
#include "runner/frmTestForm.h"
#include "widgets/AppIcon.h"
#include "widgets/MenuBarCaption.h"
#include "widgets/WindowTitle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>

namespace {

// Marks the entries the frame appends to a child's window menu, so that they can be replaced.
const char WindowListEntry[] = "erudanWindowListEntry";
// Marks a child's window menu whose list the frame already keeps up to date.
const char WindowListHooked[] = "erudanWindowListHooked";

QString windowListText(int number, QString title)
{
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (number <= 9)
        return QStringLiteral("&%1 %2").arg(number).arg(title);
    return QStringLiteral("%1 %2").arg(number).arg(title);
}

} // namespace

frmGlobal::frmGlobal(GlobalModul &state, DialogServices &dialogs, QWidget *parent)
    : QMainWindow(parent)
    , m_state(state)
    , m_dialogs(dialogs)
    , m_studentPrompt([this](const QStringList &classes) -> std::optional<Student> {
        const std::optional<frmStudent::Student> asked = frmStudent::ask(classes, this);
        if (!asked)
            return std::nullopt;
        return Student { asked->name, asked->className };
    })
    , m_endProgram([] { Platform::endProcessNow(0); })
{
    setObjectName(QStringLiteral("frmGlobal"));
    setWindowTitle(QStringLiteral("Эрудан"));
    setWindowIcon(appIcon());

    m_mdi = new QMdiArea(this);
    m_mdi->setBackground(QColor(128, 128, 128));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The area would maximise every child activated over a maximised one, the catalogue too,
    // which has no maximised state; childActivated() maximises only those that can be.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // A child that closes hands over to the child active before it (the test the catalogue was
    // opened over), not to the one made first; the cascade follows the same order, so the active
    // child ends on top.
    m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_mdi);

    createActions();
    createMenus();
    MenuBarCaption::addTo(menuBar(), this); // the title, where no title bar shows it
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmGlobal::childActivated);
}

frmGlobal::~frmGlobal()
{
    // The children go while the frame is still whole: their going raises subWindowActivated,
    // and their menus may be on its bar.
    disconnect(m_mdi, nullptr, this, nullptr);
    qDeleteAll(m_mdi->subWindowList());
}

void frmGlobal::createActions()
{
    m_mnuOpen = new QAction(QStringLiteral("&Открыть тест..."), this);
    m_mnuOpen->setObjectName(QStringLiteral("mnuOpen"));
    connect(m_mnuOpen, &QAction::triggered, this, &frmGlobal::openTest);

    m_mnuSpisok = new QAction(QStringLiteral("Открыть &список тестов..."), this);
    m_mnuSpisok->setObjectName(QStringLiteral("mnuSpisok"));
    connect(m_mnuSpisok, &QAction::triggered, this, &frmGlobal::openCatalogue);

    m_mnuExit = new QAction(QStringLiteral("&Выход из программы"), this);
    m_mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(m_mnuExit, &QAction::triggered, this, &frmGlobal::exitCommand);

    m_mnuAbout = new QAction(QStringLiteral("&О программе"), this);
    m_mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    connect(m_mnuAbout, &QAction::triggered, this, &frmGlobal::showAbout);
}

void frmGlobal::createMenus()
{
    menuBar()->setNativeMenuBar(false);

    auto *mnuFile = new QMenu(QStringLiteral("&Файл"), this);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->addAction(m_mnuOpen);
    mnuFile->addAction(m_mnuSpisok);
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuSep1"));
    mnuFile->addAction(m_mnuExit);

    auto *mnuHelp = new QMenu(QStringLiteral("&Справка"), this);
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->addAction(m_mnuAbout);

    m_ownMenus = { mnuFile->menuAction(), mnuHelp->menuAction() };
    menuBar()->addActions(m_ownMenus);
}

void frmGlobal::showAtStartUp()
{
    placeAtDesignSize();
    if (!m_exam.enabled()) {
        showMaximized();
        return;
    }
    // The exam covers the whole screen, panels and all: a window manager's full-screen state,
    // or without one the screen's whole area taken by hand.
    showFullScreen();
    if (Platform::windowManagerMissing() && screen() != nullptr)
        setGeometry(screen()->geometry());
}

void frmGlobal::setExamGuard(const ExamGuard &guard)
{
    m_exam = guard;
    if (!m_exam.enabled())
        return;
    connect(
        qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                lockRunsLeft();
        });
}

bool frmGlobal::anyRunInProgress() const
{
    const QList<QMdiSubWindow *> children = m_mdi->subWindowList();
    return std::any_of(children.cbegin(), children.cend(), [](QMdiSubWindow *child) {
        const auto *test = qobject_cast<frmTestForm *>(child);
        return test != nullptr && test->runInProgress();
    });
}

void frmGlobal::lockRunsLeft()
{
    for (QMdiSubWindow *child : m_mdi->subWindowList()) {
        if (auto *test = qobject_cast<frmTestForm *>(child))
            test->lockForLeave();
    }
}

void frmGlobal::adoptTest(frmTestForm *test)
{
    test->setExamGuard(&m_exam);
    connect(test, &frmTestForm::runInProgressChanged, this, &frmGlobal::runsChanged);
    connect(test, &QObject::destroyed, this, &frmGlobal::runsChanged, Qt::QueuedConnection);
}

void frmGlobal::runsChanged()
{
    if (!m_exam.enabled())
        return;
    const bool running = anyRunInProgress();
    m_exam.setRunInProgress(running);
    for (QAction *opens : { m_mnuOpen, m_mnuSpisok, m_mnuAbout })
        opens->setEnabled(!running);
    if (running)
        m_keyboard.hold(windowHandle());
    else
        m_keyboard.release();
}

void frmGlobal::placeAtDesignSize()
{
    const QSize client(Twips::toPixels(DesignClientWidth, logicalDpiX()),
        Twips::toPixels(DesignClientHeight, logicalDpiY()));
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    move(screen() != nullptr ? screen()->geometry().topLeft() : QPoint(0, 0));
}

void frmGlobal::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<const QWindowStateChangeEvent *>(event);
    const bool wasMaximised = change->oldState() & Qt::WindowMaximized;
    if (!wasMaximised && (windowState() & Qt::WindowMaximized)) {
        // With no window manager on the display the request to maximise goes nowhere: the frame
        // takes the screen's free area itself.
        if (Platform::windowManagerMissing() && screen() != nullptr) {
            m_filledByHand = true;
            setGeometry(screen()->availableGeometry());
        }
        return;
    }
    if (!wasMaximised || windowState() != Qt::WindowNoState)
        return;
    // A window that was never shown restored has no normal geometry every platform remembers;
    // the first restore places it as designed, later ones keep wherever the user put it. A frame
    // that filled the screen by hand has no remembered geometry at all.
    if (!m_restoredOnce || m_filledByHand) {
        m_restoredOnce = true;
        m_filledByHand = false;
        placeAtDesignSize();
    }
}

QSizeF frmGlobal::clientSizeTwips() const
{
    return Twips::sizeFromPixels(QSizeF(m_mdi->viewport()->size()), logicalDpiX(), logicalDpiY());
}

void frmGlobal::cascade()
{
    // Each child keeps its own size (its size hint); maximised ones are restored first.
    m_arranging = true;
    m_mdi->cascadeSubWindows();
    m_arranging = false;
}

void frmGlobal::showAbout()
{
    if (!m_exam.allowsOpening(anyRunInProgress()))
        return;
    frmAbout::showAbout();
}

RunJournal frmGlobal::runJournal()
{
    return { &m_journal, &m_studentPrompt, m_liveStatus };
}

template<class Child> Child *frmGlobal::addAndLoad(Child *child)
{
    QPointer<Child> guard(child);
    m_mdi->addSubWindow(child);
    if (!child->Load()) {
        // The window has told the user why; it is dropped unseen and the program goes on.
        delete guard.data();
        return nullptr;
    }
    return guard.data();
}

void frmGlobal::openNewTestWindow()
{
    if (!m_exam.allowsOpening(anyRunInProgress()))
        return;
    auto *test = new frmTestForm(m_state, m_dialogs, *this, m_random, runJournal());
    adoptTest(test);
    addAndLoad(test);
}

namespace {

void reportUnopenable(DialogServices &dialogs, const QString &path)
{
    dialogs.message(QStringLiteral("Файл: ") + path + QStringLiteral(" не существует!"),
        DialogServices::Icon::Warning, DialogServices::Buttons::Ok,
        QStringLiteral("Открытие файла"));
}

} // namespace

void frmGlobal::openTest()
{
    if (!m_exam.allowsOpening(anyRunInProgress()))
        return;
    QString path;
    try {
        // The dialog is given no folder of its own: it starts in the current one, the program's
        // folder, or where tests are when that is a system folder.
        Platform::setCurrentDirectory(Platform::openDialogFolder());
        path = m_dialogs.openFile(testFileFilter());
        if (path.isEmpty())
            return;
        if (!RecordReader::canOpen(path)) {
            reportUnopenable(m_dialogs, path);
            return;
        }
        Platform::rememberOpenedTest(path);
        m_state.TestFilePath = path;
        if (m_testForm) {
            // The open window keeps its test; the new path is used when it is next created.
            m_mdi->setActiveSubWindow(m_testForm);
            m_testForm->raise();
            return;
        }
        auto *test = new frmTestForm(m_state, m_dialogs, *this, m_random, runJournal());
        adoptTest(test);
        m_testForm = addAndLoad(test);
    } catch (...) {
        reportUnopenable(m_dialogs, path);
    }
}

void frmGlobal::offerToContinue(std::vector<RunProgress::LeftRun> runs)
{
    bool offered = false;
    for (RunProgress::LeftRun &run : runs) {
        const JournalRecord &record = run.saved.record;
        if (offered || m_testForm || !RunResume::testUnchanged(record)) {
            RunProgress::completeTaken(std::move(run));
            continue;
        }
        offered = true;
        if (m_dialogs.message(RunResume::question(record), DialogServices::Icon::Warning,
                DialogServices::Buttons::YesNo, QStringLiteral("Незавершённый тест"))
            != DialogServices::Answer::Yes) {
            RunProgress::completeTaken(std::move(run));
            continue;
        }
        // Not the teacher's: the run stays as it is, to go on when the teacher is there.
        if (!m_exam.allows(ExamGuard::Step::ContinueRun, false))
            continue;
        m_state.TestFilePath = record.testFile;
        auto *test = new frmTestForm(m_state, m_dialogs, *this, m_random, runJournal());
        adoptTest(test);
        m_testForm = addAndLoad(test);
        if (!m_testForm || !m_testForm->continueRun(run))
            RunProgress::completeTaken(std::move(run));
    }
}

void frmGlobal::openCatalogue()
{
    if (!m_exam.allowsOpening(anyRunInProgress()))
        return;
    if (m_spisok) {
        m_mdi->setActiveSubWindow(m_spisok);
        m_spisok->raise();
        return;
    }
    try {
        auto *spisok = new frmSpisok(m_state, m_dialogs, *this);
        spisok->setReadOnly(m_exam.catalogueReadOnly());
        m_spisok = addAndLoad(spisok);
    } catch (...) {
        // Opening the catalogue fails silently.
    }
}

void frmGlobal::recordRunsLeftByExit()
{
    for (QMdiSubWindow *child : m_mdi->subWindowList()) {
        if (auto *test = qobject_cast<frmTestForm *>(child))
            test->recordLeavingByExit();
    }
}

void frmGlobal::exitCommand()
{
    if (!m_exam.allows(ExamGuard::Step::LeaveProgram, anyRunInProgress()))
        return;
    leaveProgram();
}

void frmGlobal::leaveProgram()
{
    // Runs in progress go into the journal before the program ends at once.
    for (QMdiSubWindow *child : m_mdi->subWindowList()) {
        if (auto *test = qobject_cast<frmTestForm *>(child))
            test->recordLeaving();
    }
    m_endProgram();
}

void frmGlobal::comeForward()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    show();
    Platform::activateFromOutside(windowHandle());
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this)
        Platform::activateFromOutside(modal->windowHandle());
}

void frmGlobal::closeEvent(QCloseEvent *event)
{
    if (!m_exam.allows(ExamGuard::Step::CloseFrame, anyRunInProgress())) {
        event->ignore();
        return;
    }
    // The teacher allowed the closing as a whole: the tests it closes ask nothing more.
    const ExamGuard::Granted granted(m_exam);
    // The catalogue may refuse; asking it first means a refusal leaves every test as it was.
    if (m_spisok) {
        m_spisok->close();
        if (m_spisok && !m_spisok->isHidden()) {
            event->ignore();
            return;
        }
    }
    m_mdi->closeAllSubWindows();
    const QList<QMdiSubWindow *> children = m_mdi->subWindowList();
    const bool refused = std::any_of(children.cbegin(), children.cend(),
        [](const QMdiSubWindow *child) { return !child->isHidden(); });
    if (refused) {
        event->ignore();
        return;
    }
    if (frmAbout *about = frmAbout::instance())
        about->close();
    event->accept();
}

void frmGlobal::childActivated(QMdiSubWindow *child)
{
    // A child with a maximise button takes over the maximised state of the child active before
    // it, as children of a multiple-document frame do; a fixed-size one keeps its size and
    // place, and the maximised child stays as it is behind it.
    if (child != nullptr && child != m_lastActive) {
        const QPointer<QMdiSubWindow> previous = m_lastActive;
        m_lastActive = child;
        if (!m_arranging && previous && previous->isVisible() && previous->isMaximized()
            && (child->windowFlags() & Qt::WindowMaximizeButtonHint) && !child->isMaximized()) {
            m_arranging = true;
            previous->showNormal();
            child->showMaximized();
            m_arranging = false;
        }
    }
    updateMenus();
}

void frmGlobal::updateMenus()
{
    // currentSubWindow() rather than the signal's argument: while another top-level window (the
    // about box, a message box) is active, no child counts as active, yet its menus stay.
    QList<QAction *> wanted;
    if (QMdiSubWindow *child = m_mdi->currentSubWindow()) {
        const QList<QAction *> offered = child->actions();
        std::copy_if(offered.cbegin(), offered.cend(), std::back_inserter(wanted),
            [](const QAction *a) { return a->menu() != nullptr; });
    }
    if (wanted.isEmpty())
        wanted = m_ownMenus;

    QMenuBar *bar = menuBar();
    if (bar->actions() == wanted)
        return;
    const QList<QAction *> shown = bar->actions();
    for (QAction *a : shown)
        bar->removeAction(a);
    bar->addActions(wanted);
    hookWindowMenus(wanted);
}

void frmGlobal::hookWindowMenus(const QList<QAction *> &menus)
{
    for (QAction *a : menus) {
        QMenu *menu = a->menu();
        if (menu == nullptr || menu->objectName() != QLatin1String("mnuWindow")
            || menu->property(WindowListHooked).toBool())
            continue;
        menu->setProperty(WindowListHooked, true);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillWindowList(menu); });
    }
}

void frmGlobal::fillWindowList(QMenu *windowMenu)
{
    const QList<QAction *> items = windowMenu->actions();
    for (QAction *a : items) {
        if (a->property(WindowListEntry).toBool())
            delete a;
    }

    QList<QMdiSubWindow *> children = m_mdi->subWindowList();
    children.removeIf([](const QMdiSubWindow *child) { return child->isHidden(); }); // closing
    if (children.isEmpty())
        return;
    windowMenu->addSeparator()->setProperty(WindowListEntry, true);
    QMdiSubWindow *current = m_mdi->currentSubWindow();
    int number = 0;
    for (QMdiSubWindow *child : std::as_const(children)) {
        QAction *entry
            = windowMenu->addAction(windowListText(++number, WindowTitle::shown(*child)));
        entry->setProperty(WindowListEntry, true);
        entry->setCheckable(true);
        entry->setChecked(child == current);
        const QPointer<QMdiSubWindow> target(child);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target)
                m_mdi->setActiveSubWindow(target);
        });
    }
}
