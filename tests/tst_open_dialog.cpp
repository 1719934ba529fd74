// The file-open dialog: Qt's own dialog hands back any name typed into it, so that a name that
// does not exist reaches the caller's own message (the main window's and the catalogue's), and
// its side bar leads to the sample tests, the home and the documents folders.
#include "app/frmGlobal.h"
#include "catalogue/frmSpisok.h"
#include "core/GlobalModul.h"
#include "platform/Platform.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"
#include "widgets/QtDialogServices.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Works the modal windows one after another as they open: each step gets the window that is
// modal when it runs and returns whether it has done its part. A modal window that opens after
// the last step (Qt's own "file not found", say) is noted and rejected, so that nothing hangs.
class ModalSteps : public QObject
{
public:
    // The first look is only queued here; nothing runs until an event loop does. So the object is
    // made before the blocking call that opens the dialog, and the dialog's own modal loop then
    // works the steps.
    explicit ModalSteps(QList<std::function<bool(QWidget *)>> steps)
        : m_steps(std::move(steps))
    {
        poll();
    }
    // Asked once the blocking call has returned. A step still waiting for a window that never came
    // makes this false, just as a window nobody expected does.
    bool allDone() const { return m_steps.isEmpty() && unexpected.isEmpty(); }
    QStringList unexpected;

private:
    void poll()
    {
        // A zero timer fires on the next pass of the event loop, once the window has had its
        // events. With this as the context object, a pending look is dropped when the object is
        // destroyed, so no step runs on references that have gone out of scope.
        QTimer::singleShot(0, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible()) {
                if (!m_steps.isEmpty()) {
                    // A step that returns false stays first and is tried again on the next pass.
                    // That is how the step for a message box waits while the file dialog is still
                    // the modal window.
                    if (m_steps.first()(modal))
                        m_steps.removeFirst();
                } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                    unexpected << dialog->windowTitle();
                    dialog->reject();
                }
            }
            poll();
        });
    }
    QList<std::function<bool(QWidget *)>> m_steps;
};

// Types the name into the dialog's name field as a user would and presses Enter.
std::function<bool(QWidget *)> typeIntoDialog(const QString &name)
{
    // The name is captured by value, because the step runs later from the timer, when the caller's
    // argument may be gone.
    return [name](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (dialog == nullptr)
            return false;
        // This is the object name inside Qt's own widget dialog. A native dialog has no such
        // child, so the step would wait in vain there.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (edit == nullptr)
            return false;
        edit->setFocus();
        // setText replaces whatever the field held, so the result depends on this name alone.
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
    };
}

// Escape rejects the dialog as a user's cancel does; no name is typed first.
std::function<bool(QWidget *)> cancelDialog()
{
    return [](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (dialog == nullptr)
            return false;
        QTest::keyClick(dialog, Qt::Key_Escape);
        return true;
    };
}

// Copies of what a message box said, since the box itself is gone by the time a test compares the
// words.
struct SeenBox
{
    QString text;
    QString title;
};

// The step keeps a reference to seen, so seen must outlive the ModalSteps that holds the step. The
// tests declare it first for that reason.
std::function<bool(QWidget *)> answerBox(SeenBox &seen)
{
    return [&seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box == nullptr)
            return false;
        // Read before the click, which closes the box. The box must have an OK button, as button()
        // gives null for one that is absent.
        seen = { box->text(), box->windowTitle() };
        box->button(QMessageBox::Ok)->click();
        return true;
    };
}

// A copy of the row texts in their order, so that a list can be compared with itself before and
// after an action.
QStringList rows(const QListWidget *list)
{
    QStringList out;
    for (int r = 0; r < list->count(); ++r)
        out << list->item(r)->text();
    return out;
}

} // namespace

class OpenDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void dialogAsPrepared();
    void sidebarPlaces();
    void typedNameComesBack_data();
    void typedNameComesBack();
    void cancelGivesTheEmptyText();
    void missingNameInTheMainWindow_data();
    void missingNameInTheMainWindow();
    void missingNameInTheCatalogue_data();
    void missingNameInTheCatalogue();

private:
    QTemporaryDir m_dir;
    // Full path of the one test file in m_dir; the other file names the tests type there are
    // missing ones.
    QString m_existing;
};

void OpenDialogTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The catalogue's list and the dialog's own settings (history, side bar) stay in here.
    for (const char *folder : { "data", "config" })
        QVERIFY(QDir().mkpath(m_dir.filePath(QLatin1String(folder))));
    // Set before any dialog or catalogue is made, as the paths are looked up from the environment
    // when they are needed. Otherwise the run would read and change the user's own settings.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    Fixtures::Test test;
    test.title = QStringLiteral("Есть такой");
    m_existing = Fixtures::writeFile(m_dir, QStringLiteral("есть.tst"), Fixtures::testFile(test));
}

void OpenDialogTest::dialogAsPrepared()
{
    // The dialog is expected to open in the current folder, so that folder is fixed first and
    // compared below.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    QFileDialog dialog;
    QtDialogServices::prepareOpenDialog(dialog, testFileFilter());
    // AnyFile is what lets a missing name through. With ExistingFile Qt would answer with its own
    // message and the caller's would never be seen.
    QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog.nameFilters(), QStringList { QStringLiteral("Файлы тестов (*.tst)") });
    // Both sides are made canonical, because the temporary folder may be reached through a
    // symbolic link and then has two spellings.
    QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(m_dir.path()).canonicalPath());
    // With no file chosen Qt may report the folder itself as the selection, so a folder counts as
    // nothing selected.
    QVERIFY(dialog.selectedFiles().isEmpty() || QFileInfo(dialog.selectedFiles().first()).isDir());
}

void OpenDialogTest::sidebarPlaces()
{
    const QString samples = Platform::sampleTestsDirectory();
    // From the build tree the sample tests are those of the sources.
    QCOMPARE(samples, QDir(QStringLiteral(ERUDAN_SOURCE_DIR "/examples")).canonicalPath());

    QTemporaryDir documents;
    const QUrl home = QUrl::fromLocalFile(QDir::homePath());
    const QUrl gone = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("пропавшая")));
    // Three entries go in: the computer, home and a folder that was never created. The samples
    // must come out first, home once and not twice, the computer kept and the lost folder dropped.
    const QList<QUrl> places
        = QtDialogServices::sidebarPlaces({ QUrl(QStringLiteral("file:")), home, gone });
    QCOMPARE(places.first(), QUrl::fromLocalFile(samples));
    QCOMPARE(places.count(home), 1);
    QVERIFY(places.contains(QUrl(QStringLiteral("file:"))));
    QVERIFY(!places.contains(gone));
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Not each machine has a documents folder, so the entry must be there exactly when the folder
    // is.
    QCOMPARE(places.contains(QUrl::fromLocalFile(docs)), QFileInfo(docs).isDir());

    QFileDialog dialog;
    QtDialogServices::prepareOpenDialog(dialog, testFileFilter());
    QCOMPARE(dialog.sidebarUrls().first(), QUrl::fromLocalFile(samples));
    QVERIFY(dialog.sidebarUrls().contains(home));
}

// A path as a Windows user writes it, with '\\'; elsewhere as it is.
static QString asUserWrites(QString path)
{
#ifdef Q_OS_WIN
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
#endif
    return path;
}

void OpenDialogTest::typedNameComesBack_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("returned");
    const QString here = QDir(m_dir.path()).canonicalPath();
    const QString missing = here + QStringLiteral("/нет такого.tst");
    // Here the parent folder is missing too, not just the file.
    const QString deeper = here + QStringLiteral("/нет/такого.tst");
    QTest::newRow("a name that does not exist")
        << QStringLiteral("нет такого.tst") << asUserWrites(missing);
    QTest::newRow("a full path that does not exist") << deeper << asUserWrites(deeper);
    QTest::newRow("an existing test")
        << QStringLiteral("есть.tst") << asUserWrites(QFileInfo(m_existing).canonicalFilePath());
    // 252 letters and the 4 characters of ".tst" make 256, one more than the usual limit of 255
    // for a single name.
    const QString overlong = QString(252, QLatin1Char('x')) + QStringLiteral(".tst"); // 256
    QTest::newRow("a name longer than the system allows")
        << overlong << asUserWrites(here + '/' + overlong);
}

void OpenDialogTest::typedNameComesBack()
{
    QFETCH(QString, typed);
    QFETCH(QString, returned);
    QVERIFY(QDir::setCurrent(m_dir.path()));
    // Must stand before openFile, which does not return until the dialog has closed.
    ModalSteps steps({ typeIntoDialog(typed) });
    QtDialogServices dialogs;
    QCOMPARE(dialogs.openFile(testFileFilter()), returned);
    QVERIFY2(steps.allDone(), qPrintable(steps.unexpected.join(QLatin1Char(' '))));
}

void OpenDialogTest::cancelGivesTheEmptyText()
{
    ModalSteps steps({ cancelDialog() });
    QtDialogServices dialogs;
    // A null and an empty QString compare equal, so either passes.
    QCOMPARE(dialogs.openFile(testFileFilter()), QString());
    QVERIFY(steps.allDone());
}

void OpenDialogTest::missingNameInTheMainWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no such file") << QStringLiteral("нет такого.tst");
    QTest::newRow("a last part of 256 characters")
        << QString(252, QLatin1Char('x')) + QStringLiteral(".tst");
}

// The whole way with the real dialog and box: the typed name is in the frame's own message.
void OpenDialogTest::missingNameInTheMainWindow()
{
    QFETCH(QString, name);
    GlobalModul state;
    // A path from an earlier opening; the failed one must leave it as it is.
    state.TestFilePath = QStringLiteral("прежний.tst");
    QtDialogServices dialogs;
    frmGlobal frame(state, dialogs);
    frame.resize(1000, 800);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    const QString missing = QDir(m_dir.path()).canonicalPath() + QLatin1Char('/') + name;
    SeenBox seen;
    // The order matters: the box appears only after the dialog has handed back the name.
    ModalSteps steps({ typeIntoDialog(missing), answerBox(seen) });
    frame.findChild<QAction *>(QStringLiteral("mnuOpen"))->trigger();
    QVERIFY(steps.allDone());
    QCOMPARE(seen.text,
        QStringLiteral("Файл: ") + asUserWrites(missing) + QStringLiteral(" не существует!"));
    QCOMPARE(seen.title, QStringLiteral("Открытие файла"));
    QCOMPARE(state.TestFilePath, QStringLiteral("прежний.tst"));
    // Neither a form nor an empty child window may be left behind by the failed opening.
    QVERIFY(!frame.testForm());
    QVERIFY(frame.mdiArea()->subWindowList().isEmpty());
}

void OpenDialogTest::missingNameInTheCatalogue_data()
{
    QTest::addColumn<bool>("realDialog"); // else scripted, through the dialog seam
    QTest::newRow("scripted dialog") << false;
    QTest::newRow("Qt's dialog") << true;
}

void OpenDialogTest::missingNameInTheCatalogue()
{
    QFETCH(bool, realDialog);
    GlobalModul state;
    ScriptedDialogs scripted;
    QtDialogServices real;
    DialogServices &dialogs = realDialog ? static_cast<DialogServices &>(real) : scripted;
    frmGlobal frame(state, dialogs);
    frame.resize(1000, 800);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.openCatalogue();
    frmSpisok *catalogue = frame.catalogue();
    QVERIFY(catalogue);
    auto *tests = catalogue->findChild<QListWidget *>(QStringLiteral("lstTest"));
    const QStringList before = rows(tests);
    const int count = catalogue->model().testCount();

    const QString missing = QDir(m_dir.path()).canonicalPath() + QStringLiteral("/нет такого.tst");
    SeenBox seen;
    std::unique_ptr<ModalSteps> steps;
    if (realDialog)
        steps = std::make_unique<ModalSteps>(
            QList<std::function<bool(QWidget *)>> { typeIntoDialog(missing), answerBox(seen) });
    else
        scripted.files.enqueue(missing);
    catalogue->findChild<QAction *>(QStringLiteral("mnuAddTest"))->trigger();

    if (realDialog) {
        QVERIFY(steps->allDone());
    } else {
        QCOMPARE(scripted.messages().size(), 1);
        seen = { scripted.messages().first().text, scripted.messages().first().title };
    }
    QCOMPARE(seen.text,
        QStringLiteral("Ошибка открытия Файла: ")
            + (realDialog ? asUserWrites(missing) : QDir::toNativeSeparators(missing)));
    QCOMPARE(seen.title, QStringLiteral("Открытие файла"));
    QCOMPARE(rows(tests), before);
    QCOMPARE(catalogue->model().testCount(), count);
    QCOMPARE(catalogue->model().ListChanged, uint8_t(0));
    QVERIFY(!catalogue->findChild<QPushButton *>(QStringLiteral("cmdSave"))->isEnabled());
}

ERUDAN_TEST_MAIN(OpenDialogTest)
#include "tst_open_dialog.moc"
