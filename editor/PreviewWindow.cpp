#include "editor/PreviewWindow.h"

#include "core/RandomSource.h"
#include "core/RunState.h"
#include "core/Twips.h"
#include "editor/TestDocument.h"
#include "runner/PictureFile.h"
#include "runner/TestFileWriter.h"
#include "runner/frmTestForm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenuBar>
#include <QShortcut>

PreviewWindow::PreviewWindow(DialogServices &dialogs, QWidget *parent)
    : QMainWindow(parent)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Проверка теста как ученик"));
    m_area = new QMdiArea;
    setCentralWidget(m_area);
    resize(900, 680);
    // Escape ends the look at the test, wherever the focus is in it.
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

PreviewWindow::~PreviewWindow()
{
    if (m_form)
        disconnect(m_form, nullptr, this, nullptr);
    delete m_form;
}

bool PreviewWindow::open(
    const EditableTest &test, const QMap<QString, QString> &pictures, Order order, QString *message)
{
    int question = 0;
    *message = TestDocument::problemOf(test, &question);
    if (!message->isEmpty())
        return false;
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        if (!PictureFile::staysInFolder(it.key()))
            continue; // not shown: nothing is written elsewhere
        // An imported test's pictures stand in a folder of their own.
        const QString to = m_dir.filePath(it.key());
        if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::copy(it.value(), to)) {
            *message = QStringLiteral("Не удалось скопировать рисунок «%1» для проверки теста.")
                           .arg(QDir::toNativeSeparators(it.value()));
            return false;
        }
    }
    TestFile file;
    RunState run;
    test.toTables(file, run);
    const QString path = m_dir.filePath(QStringLiteral("проверка.tst"));
    const TestFileWriter::Result written = TestFileWriter::write(path, file, run);
    if (!written) {
        *message = written.message;
        return false;
    }
    // In file order every pick of the shuffle takes the element itself: the last of 1..m.
    if (order == Order::AsInFile)
        m_random.setDraw([] { return 1.0 - 1e-9; });
    m_shared.TestFilePath = path;
    // A preview is no run of the class: it reaches no journal and asks nobody's name.
    m_form = new frmTestForm(m_shared, m_dialogs, *this, m_random, RunJournal());
    m_area->addSubWindow(m_form);
    if (!m_form->Load()) {
        delete m_form;
        *message = QStringLiteral("Невозможно открыть файл!");
        return false;
    }
    m_area->setActiveSubWindow(m_form);
    // "Закрыть тест" closes the test window; the preview has nothing else to show.
    connect(m_form, &QObject::destroyed, this, &QWidget::close);
    // The test window's menus, as the program's frame shows them while it is active.
    for (QAction *menu : m_form->actions())
        menuBar()->addAction(menu);
    // The run starts at once, at the first question, as "Запустить тест" starts it.
    if (auto *start = m_form->findChild<QAction *>(QStringLiteral("mnuStart")))
        start->trigger();
    return true;
}

QSizeF PreviewWindow::clientSizeTwips() const
{
    // The viewport's own resolution is used: at 96 dpi a pixel is 15 twips, so 900 pixels give
    // 13500.
    const QWidget *viewport = m_area->viewport();
    return Twips::sizeFromPixels(
        QSizeF(viewport->size()), viewport->logicalDpiX(), viewport->logicalDpiY());
}

void PreviewWindow::cascade()
{
    m_area->cascadeSubWindows();
}
