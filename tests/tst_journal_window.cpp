// The journal window as a teacher meets it before reading a record: the date bounds typed,
// picked and cleared, the window on the screen it opens on, headings read whole and the print
// preview's print command in reach.
#include "journal/DateFilterEdit.h"
#include "journal/JournalDialogs.h"
#include "journal/JournalModel.h"
#include "journal/frmJournal.h"
#include "support/JournalNoDialogs.h"
#include "support/TestMain.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString Fixture = QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/journal/class");

DateFilterEdit *dateBox(const frmJournal &w, const char *name)
{
    return w.findChild<DateFilterEdit *>(QString::fromLatin1(name));
}

// Every heading as wide as its text wants.
QStringList clippedHeadings(const QHeaderView *header)
{
    QStringList clipped;
    for (int s = 0; s < header->count(); ++s) {
        const QString text = header->model()->headerData(s, Qt::Horizontal).toString();
        const int wanted = header->fontMetrics().horizontalAdvance(text);
        if (header->sectionSize(s) < wanted)
            clipped.append(QStringLiteral("%1 (%2 of %3 px)")
                               .arg(text)
                               .arg(header->sectionSize(s))
                               .arg(wanted));
    }
    return clipped;
}

} // namespace

class JournalWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedDatesTake_data();
    void typedDatesTake();
    void calendarOpensAtToday();
    void todayAndAnyDate();
    void fitsTheScreen();
    void readsTheFolderOnceShown();
    void selectionStaysOnItsRecords();
    void headingsReadWhole();
    void printWithinReach();
};

void JournalWindowTest::typedDatesTake_data()
{
    QTest::addColumn<QDate>("was"); // invalid: «любая»
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("bound");
    const QDate any;
    // The fixture's records are of 1 and 2 September 2026.
    QTest::newRow("into «любая», with dots") << any << "15.03.2027" << QDate(2027, 3, 15);
    QTest::newRow("into «любая», digits only") << any << "15032027" << QDate(2027, 3, 15);
    QTest::newRow("into «любая», short day and month") << any << "5.3.2027" << QDate(2027, 3, 5);
    QTest::newRow("into «любая», 31st") << any << "31.12.2027" << QDate(2027, 12, 31);
    QTest::newRow("into «любая», day and month only") << any << "30.04" << QDate(2026, 4, 30);
    QTest::newRow("over a date, with dots")
        << QDate(2026, 1, 4) << "01.10.2026" << QDate(2026, 10, 1);
    QTest::newRow("over a date, digits only")
        << QDate(2026, 1, 4) << "01102026" << QDate(2026, 10, 1);
}

void JournalWindowTest::typedDatesTake()
{
    QFETCH(QDate, was);
    QFETCH(QString, typed);
    QFETCH(QDate, bound);
    JournalNoDialogs dialogs;
    frmJournal w(dialogs);
    w.openFolder(Fixture);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    DateFilterEdit *from = dateBox(w, "dateFrom");
    from->setToday(QDate(2026, 2, 10));
    if (was.isValid())
        from->setDate(was);
    // Reached with Tab, as the keyboard reaches it.
    w.table()->setFocus();
    from->setFocus(Qt::TabFocusReason);
    QVERIFY(from->hasFocus());
    QTest::keyClicks(from, typed);
    QCOMPARE(from->bound(), bound);
    // The filter follows the typing.
    QCOMPARE(w.filter()->rowCount(), bound > QDate(2026, 9, 2) ? 0 : w.model()->rowCount());
    QTest::keyClick(from, Qt::Key_Delete);
    QCOMPARE(from->bound(), QDate());
    QCOMPARE(from->text(), QStringLiteral("любая"));
    QCOMPARE(w.filter()->rowCount(), w.model()->rowCount());
}

void JournalWindowTest::calendarOpensAtToday()
{
    DateFilterEdit edit;
    edit.setToday(QDate(2026, 9, 14));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // The arrow at the box's right end.
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(edit.width() - 5, edit.height() / 2));
    QCalendarWidget *calendar = edit.calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->yearShown(), 2026);
    QCOMPARE(calendar->monthShown(), 9);
    // Opening it picks nothing.
    QCOMPARE(edit.bound(), QDate());
}

void JournalWindowTest::todayAndAnyDate()
{
    JournalNoDialogs dialogs;
    frmJournal w(dialogs);
    w.openFolder(Fixture);
    const QDate day(2026, 9, 2); // one of the fixture's two days
    dateBox(w, "dateFrom")->setToday(day);
    w.findChild<QPushButton *>(QStringLiteral("cmdToday"))->click();
    QCOMPARE(dateBox(w, "dateFrom")->bound(), day);
    QCOMPARE(dateBox(w, "dateTo")->bound(), day);
    QVERIFY(w.filter()->rowCount() > 0);
    QVERIFY(w.filter()->rowCount() < w.model()->rowCount());
    for (int r = 0; r < w.filter()->rowCount(); ++r)
        QCOMPARE(w.filter()->index(r, JournalModel::Date).data().toString(),
            QStringLiteral("02.09.2026"));
    w.findChild<QPushButton *>(QStringLiteral("cmdAnyDate"))->click();
    QCOMPARE(dateBox(w, "dateFrom")->text(), QStringLiteral("любая"));
    QCOMPARE(dateBox(w, "dateTo")->text(), QStringLiteral("любая"));
    QCOMPARE(w.filter()->rowCount(), w.model()->rowCount());
}

void JournalWindowTest::fitsTheScreen()
{
    JournalNoDialogs dialogs;
    frmJournal w(dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect room = w.screen()->availableGeometry();
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    QVERIFY2(room.contains(w.frameGeometry()),
        qPrintable(QStringLiteral("%1×%2 on %3×%4")
                       .arg(w.frameGeometry().width())
                       .arg(w.frameGeometry().height())
                       .arg(room.width())
                       .arg(room.height())));
    // All of it: a year of records wants every row it can show.
    QVERIFY(w.width() * 10 >= room.width() * 9 && w.height() * 10 >= room.height() * 9);
}

void JournalWindowTest::readsTheFolderOnceShown()
{
    JournalNoDialogs dialogs;
    frmJournal w(dialogs);
    w.openFolderWhenShown(Fixture);
    QCoreApplication::processEvents();
    QCOMPARE(w.model()->rowCount(), 0); // nothing read before the window is there
    QVERIFY(w.windowTitle().contains(QDir::toNativeSeparators(Fixture)));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(w.model()->rowCount(), 6);
    QCOMPARE(w.folder(), Fixture);
}

void JournalWindowTest::selectionStaysOnItsRecords()
{
    JournalNoDialogs dialogs;
    frmJournal w(dialogs);
    w.openFolder(Fixture);
    auto studentAt
        = [&w](int row) { return w.filter()->index(row, JournalModel::Student).data().toString(); };
    QTableView *table = w.table();
    table->sortByColumn(JournalModel::Student, Qt::AscendingOrder);
    QStringList ascending;
    for (int r = 0; r < w.filter()->rowCount(); ++r)
        ascending.append(studentAt(r));
    table->sortByColumn(JournalModel::Student, Qt::DescendingOrder);
    QStringList descending;
    for (int r = w.filter()->rowCount() - 1; r >= 0; --r)
        descending.append(studentAt(r));
    QCOMPARE(descending, ascending);
    // The record selected stays selected, wherever a sort or a filter moves it.
    table->selectRow(1);
    const QModelIndex picked = w.filter()->mapToSource(table->selectionModel()->selectedRows()[0]);
    const QString student = studentAt(1);
    table->sortByColumn(JournalModel::Date, Qt::AscendingOrder);
    dateBox(w, "dateFrom")->setDate(QDate(2026, 9, 1));
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(w.filter()->mapToSource(selected[0]).row(), picked.row());
    QCOMPARE(selected[0].siblingAtColumn(JournalModel::Student).data().toString(), student);
}

void JournalWindowTest::headingsReadWhole()
{
    JournalNoDialogs dialogs;
    frmJournal w(dialogs);
    w.openFolder(Fixture);
    w.showNormal();
    w.resize(1024, 768);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QStringList table = clippedHeadings(w.table()->horizontalHeader());
    QVERIFY2(table.isEmpty(), qPrintable(table.join(QStringLiteral(", "))));
    for (const char *name : { "tblTestSums", "tblQuestionShares" }) {
        auto *table = w.findChild<QTableWidget *>(QString::fromLatin1(name));
        // Each on its tab, as the teacher opens it.
        w.findChild<QTabWidget *>(QStringLiteral("tabSums"))->setCurrentWidget(table);
        QCoreApplication::processEvents();
        const QStringList clipped = clippedHeadings(table->horizontalHeader());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));
    }
}

void JournalWindowTest::printWithinReach()
{
    QPrinter printer;
    QPrintPreviewDialog dialog(&printer);
    auto *bar = dialog.findChild<QToolBar *>();
    QVERIFY(bar);
    QAction *print = bar->actions().constLast(); // the dialog's own print command
    QtJournalDialogs::putPrintFirst(dialog);
    dialog.resize(1024, 768);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // First in the toolbar, never in its overflow, with its name beside it.
    QCOMPARE(bar->actions().constFirst(), print);
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(print));
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QVERIFY(bar->rect().contains(button->geometry()));
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

ERUDAN_TEST_MAIN(JournalWindowTest)
#include "tst_journal_window.moc"
