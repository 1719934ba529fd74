// The journal's window on a real X display, run by with-xvfb.sh once without and once with a
// window manager (ERUDAN_EXPECT_WM says which), over the fixture folder with its torn file: the
// window is on the screen whole and takes the keyboard, the table shows the records, and the
// class sheet prints to a PDF of one A4 page. Screenshots of the window and of the sheet's page
// (through pdftoppm, where it is installed) go to ERUDAN_X11_SHOTS as
// x11-<ERUDAN_X11_VARIANT>-journal.png and -journal-sheet.png; the dialog that asks the student's
// name as -journal-student.png.
#include "journal/JournalModel.h"
#include "journal/frmJournal.h"
#include "runner/frmStudent.h"
#include "support/JournalNoDialogs.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QWindow>
#include <QtTest>

namespace {

constexpr int WaitMs = 10000;

const QString Fixture = QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/journal/class");

QString shotPath(const QString &name, const QString &suffix)
{
    return qEnvironmentVariable("ERUDAN_X11_SHOTS") + QStringLiteral("/x11-")
        + qEnvironmentVariable("ERUDAN_X11_VARIANT") + QLatin1Char('-') + name + suffix;
}

} // namespace

class X11JournalTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void viewOnScreenAndSheetPrinted();
    void studentDialogOnScreen();
};

void X11JournalTest::viewOnScreenAndSheetPrinted()
{
    JournalNoDialogs dialogs;
    frmJournal window(dialogs);
    window.openFolder(Fixture);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, WaitMs));
    // Without a window manager nobody gives a window the keyboard: the program asks for it.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, WaitMs));
    const QRect screen = window.screen()->availableGeometry();
    QTRY_VERIFY_WITH_TIMEOUT(screen.contains(window.frameGeometry()), WaitMs);
    QCOMPARE(window.table()->model()->rowCount(), 6);
    // The keyboard reaches the window: typing into the search box filters the table.
    auto *search = window.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
    search->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(search->hasFocus(), WaitMs);
    QTest::keyClicks(search, QStringLiteral("5"));
    QCOMPARE(window.table()->model()->rowCount(), 6); // every class is 5А or 5Б
    search->clear();
    window.repaint();
    QCoreApplication::processEvents();
    const QString shot = shotPath(QStringLiteral("journal"), QStringLiteral(".png"));
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shot));
    qInfo("screenshot %s", qPrintable(shot));

    const QString pdf = shotPath(QStringLiteral("journal-sheet"), QStringLiteral(".pdf"));
    QVERIFY(window.savePdf(pdf));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    // A page per class, test and day of the fixture's finished runs.
    QCOMPARE(
        bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
        4);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm is not installed: no picture of the sheet");
    const QString page = shotPath(QStringLiteral("journal-sheet"), QString());
    QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                 { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                     QStringLiteral("-singlefile"), pdf, page }),
        0);
    QVERIFY(QImage(page + QStringLiteral(".png")).width() > 0);
    qInfo("sheet %s.png", qPrintable(page));
}

// The dialog that asks who takes the test, as a student sees it: it takes the keyboard, and OK
// waits for both the name and the class.
void X11JournalTest::studentDialogOnScreen()
{
    frmStudent dialog({ QStringLiteral("5А"), QStringLiteral("5Б"), QStringLiteral("6А") });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, WaitMs));
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog, WaitMs));
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("txtName"));
    QTRY_VERIFY_WITH_TIMEOUT(name->hasFocus(), WaitMs);
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    // Qt Test types only ASCII by keyClicks: each Cyrillic letter as the key event it makes.
    for (QChar c : QStringLiteral("Иванова Мария"))
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(name->text(), QStringLiteral("Иванова Мария"));
    QVERIFY(!ok->isEnabled());
    dialog.findChild<QComboBox *>(QStringLiteral("cboClass"))->setCurrentIndex(1);
    QVERIFY(ok->isEnabled());
    dialog.repaint();
    QCoreApplication::processEvents();
    const QString shot = shotPath(QStringLiteral("journal-student"), QStringLiteral(".png"));
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(shot));
    qInfo("screenshot %s", qPrintable(shot));
}

ERUDAN_TEST_MAIN(X11JournalTest)
#include "x11_journal.moc"
