#include "catalogue/CatalogueModel.h"
#include "catalogue/RightClickRow.h"
#include "catalogue/frmSpisok.h"
#include "core/GlobalModul.h"
#include "core/Twips.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/StubFrame.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QtTest>

using Fixtures::cp1251;
using Fixtures::listPath;
using Fixtures::readAll;
using Answer = DialogServices::Answer;

namespace {

// Describes one test to put in the list. The position is the 0-based row of its subject: with
// subjects A, B, C, D a record { "t", 2 } belongs to C. With fileExists false the list still names
// a path, but no file is written there.
struct Record
{
    QString title;
    int position;
    bool fileExists = true;
};

} // namespace

// The fixture holds the scripted dialogs, the stub frame and the MDI area for the whole run, and
// Qt Test calls init and cleanup around each data row. Whatever a case leaves in these members or
// in the temporary folder is still there for the next one unless init, cleanup or openCatalogue
// removes it.
class CatalogueWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void windowAndMenus();
    void wholeUnderAWideBorderStyle();
    void rightClickRowIsCapped_data();
    void rightClickRowIsCapped();
    void rightClickSelectsByTheWindowFont();
    void numTestInSpisok_data();
    void numTestInSpisok();
    void deleteTest_data();
    void deleteTest();
    void deleteSubject_data();
    void deleteSubject();
    void subjectNamesLoseDoubleQuotes_data();
    void subjectNamesLoseDoubleQuotes();
    void editMenuStatesAreStale();
    void deleteKeyInTheLists();
    void commandsWithoutSelectionDoNothing();
    void addTest_data();
    void addTest();
    void fullCatalogueSaysSo_data();
    void fullCatalogueSaysSo();
    void closingPrompt_data();
    void closingPrompt();
    void escapeDropsWhileExitSaves_data();
    void escapeDropsWhileExitSaves();
    void openingAMovedTest_data();
    void openingAMovedTest();
    void openingTheSameTestTwice();
    void unstorableTextsChangeNothing_data();
    void unstorableTextsChangeNothing();
    void keypadDeleteActsAsDelete_data();
    void keypadDeleteActsAsDelete();
    void ctrlClickKeepsTheRowShown_data();
    void ctrlClickKeepsTheRowShown();
    void listChangedElsewhereIsShownAsRead();

private:
    frmSpisok *openCatalogue(const QStringList &subjects, const QList<Record> &records = {});
    frmSpisok *reopen();
    // The three lookups search the window opened last, by object name and type. They dereference
    // m_window, so they need an open window, and they give null for a name that the window does
    // not have.
    QListWidget *list(const char *name) const { return m_window->findChild<QListWidget *>(name); }
    QAction *action(const char *name) const { return m_window->findChild<QAction *>(name); }
    QPushButton *button(const char *name) const { return m_window->findChild<QPushButton *>(name); }
    QStringList rows(const char *name) const;

    // A reference to the program's shared state, not a copy, so what a window writes there
    // outlives the window. That is why init clears the path in it.
    GlobalModul &m_state = globalModul();
    ScriptedDialogs m_dialogs;
    StubFrame m_frame;
    QMdiArea m_area;
    QTemporaryDir m_tests;
    // Becomes null by itself when the window is deleted, which matters because the window carries
    // WA_DeleteOnClose and cleanup also deletes windows directly.
    QPointer<frmSpisok> m_window;
    // Counted from 0 while the model counts from 1, so m_paths[1] is the file of model record 2.
    QStringList m_paths; // test file of each record, in record order
};

// Runs before each data row. It empties the recorded calls and queued replies, so that checks such
// as "exactly one message" count only what the present case caused.
void CatalogueWindowTest::init()
{
    m_dialogs.clear();
    m_frame.opened.clear();
    // In twips: 14400 × 10800 is 960 × 720 pixels at 15 twips a pixel. The window takes its
    // starting place from this size, and windowAndMenus checks the result against the same
    // numbers.
    m_frame.clientSize = { 14400, 10800 };
    m_state.TestFilePath.clear();
    m_area.resize(1000, 750);
    m_area.show();
}

// Removes windows that a case left open, or closed but not yet deleted, so that the next case
// starts with an empty area.
void CatalogueWindowTest::cleanup()
{
    // subWindowList returns a list of its own, so deleting windows during the walk does not
    // disturb the loop.
    for (QMdiSubWindow *w : m_area.subWindowList())
        delete w;
}

// Writes the test files and the list file first and only then opens the window, because the window
// reads the list in Load. Record i gets the file t(i+1).tst, and its title goes both into that
// file and into the list. Returns null if loading fails.
frmSpisok *CatalogueWindowTest::openCatalogue(
    const QStringList &subjects, const QList<Record> &records)
{
    QList<Fixtures::ListRecord> listed;
    m_paths.clear();
    for (int i = 0; i < records.size(); ++i) {
        const QString path = m_tests.filePath(QStringLiteral("t%1.tst").arg(i + 1));
        // The temporary folder lives as long as the fixture, so a file of the same name may remain
        // from an earlier case. Without the removal a record meant to have no file could find the
        // old one.
        QFile::remove(path);
        if (records[i].fileExists) {
            Fixtures::Test test;
            test.title = records[i].title;
            Fixtures::writeFile(m_tests, QFileInfo(path).fileName(), Fixtures::testFile(test));
        }
        m_paths.append(path);
        listed.append({ records[i].title, path, records[i].position });
    }
    // This method returns a value, so it cannot use QVERIFY, which leaves the function with a
    // plain return. Without a list file the later checks would mean nothing, so the run stops
    // here.
    if (!Fixtures::writeList(Fixtures::listFile(subjects, listed)))
        qFatal("cannot write the list file");
    return reopen();
}

// Opens a window on the list file as it stands on disk. Cases call it directly to open a second
// window, or to load a list they have written themselves.
frmSpisok *CatalogueWindowTest::reopen()
{
    auto *w = new frmSpisok(m_state, m_dialogs, m_frame);
    // The area becomes the owner of the window here. If Load then fails, the window is deleted at
    // once and m_window keeps its former value.
    m_area.addSubWindow(w);
    if (!w->Load()) {
        delete w;
        return nullptr;
    }
    m_window = w;
    return w;
}

// Gives the texts of a list from top to bottom, so that a whole list can be compared at once and a
// wrong order fails as well as a wrong text.
QStringList CatalogueWindowTest::rows(const char *name) const
{
    QStringList out;
    QListWidget *l = list(name);
    for (int r = 0; r < l->count(); ++r)
        out.append(l->item(r)->text());
    return out;
}

// The Windows style gives a child window the system's sizing frame, 8 pixels a side under
// Wine, where the window's design has room for 60 twips (4 pixels at 96 dpi): the window keeps
// its design border whatever the style, so that its inner area holds every control whole.
void CatalogueWindowTest::wholeUnderAWideBorderStyle()
{
    // Answers 8 pixels for the frame width of a sub-window and passes each other metric on, so
    // that the border is the only thing that differs from the usual style.
    class WideBorders : public QProxyStyle
    {
    public:
        int pixelMetric(
            PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
        {
            return metric == PM_MdiSubWindowFrameWidth
                ? 8
                : QProxyStyle::pixelMetric(metric, option, widget);
        }
    };
    // Keeps the name and not the pointer, because setStyle takes ownership of styles and deletes
    // the one it replaces. The name is enough to create the style again at the end.
    const QString previous = QApplication::style()->name();
    // Set before the window is built, so that the window meets the wide border from its
    // construction onwards.
    QApplication::setStyle(new WideBorders);
    frmSpisok *w = openCatalogue({ QStringLiteral("Основной раздел") });
    QVERIFY(w);
    w->show();
    QCOMPARE(w->logicalDpiX(), 96);
    QCOMPARE(w->size(), QSize(475, 360));
    // 7005 twips wide, and the rightmost controls end at 6900 and 6925 twips.
    QCOMPARE(w->widget()->width(), 467);
    // These two reach furthest right: lstTest ends at 210 + 250 = 460 pixels and cmdCancel at 314
    // + 148 = 462. Borders of 8 pixels would leave 475 - 16 = 459 and cut both, while borders of 4
    // leave 467.
    for (const char *name : { "lstTest", "cmdCancel" }) {
        QWidget *control = w->findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(w->widget()->rect().contains(control->geometry()), name);
    }
    QApplication::setStyle(previous);
}

// Pins the look of a freshly opened window: title, fixed size, place, control geometry, first
// selection and menu contents. The pixel numbers hold only at 96 dpi, so the resolution is checked
// before them.
void CatalogueWindowTest::windowAndMenus()
{
    frmSpisok *w = openCatalogue({ QStringLiteral("Основной раздел") });
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Редактор списка"));
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, which suits
    // controls that stand at fixed places.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    // Pixels at 96 dpi, where 15 twips make a pixel: 7125 × 5400 twips.
    QCOMPARE(w->logicalDpiX(), 96);
    QCOMPARE(w->logicalDpiY(), 96);
    QCOMPARE(w->size(), QSize(475, 360));
    // The window is centred across and has a third of the free height above it: (14400 - 7125) / 2
    // = 3637.5 and (10800 - 5400) / 3 = 1800. In pixels that is 242.5, rounded up to 243, and 120.
    QCOMPARE(frmSpisok::placementTwips({ 14400, 10800 }), QPointF(3637.5, 1800));
    QCOMPARE(w->pos(), QPoint(243, 120));

    // The design places of the controls (twips in the comments), each edge rounded.
    const struct
    {
        const char *name;
        // Left and right edges are rounded separately, so equal widths in twips can differ by a
        // pixel. cmdOk runs from 100 to 2315 twips, which is 6.67 to 154.33 or 7 to 154, so 147
        // wide. cmdSave runs from 2400 to 4615, which is 160 to 307.67 or 160 to 308, so 148 wide.
        QRect pixels;
    } places[] = {
        { "lblPredmet", { 10, 8, 193, 17 } }, // 150, 120, 2895 × 255
        { "Label1", { 213, 8, 244, 17 } }, // 3195, 120, 3660 × 255
        { "lstPredmet", { 7, 32, 200, 260 } }, // 100, 480, 3000 × 3900
        { "lstTest", { 210, 32, 250, 260 } }, // 3150, 480, 3750 × 3900
        { "cmdOk", { 7, 300, 147, 25 } }, // 100, 4500, 2215 × 375
        { "cmdSave", { 160, 300, 148, 25 } }, // 2400, 4500, 2215 × 375
        { "cmdCancel", { 314, 300, 148, 25 } }, // 4710, 4500, 2215 × 375
    };
    for (const auto &place : places) {
        QWidget *c = w->findChild<QWidget *>(place.name);
        QVERIFY2(c, place.name);
        QCOMPARE(c->geometry(), place.pixels);
    }
    QVERIFY(!button("cmdSave")->isEnabled());
    QCOMPARE(button("cmdOk")->toolTip(), QStringLiteral("Открывает текущий тест"));
    QCOMPARE(
        button("cmdCancel")->toolTip(), QStringLiteral("Закрыть список не сохраняя изменения"));
    // The first subject is selected on opening, but it has no tests here, so both ways of opening
    // a test stay disabled.
    QCOMPARE(list("lstPredmet")->currentRow(), 0);
    QVERIFY(!button("cmdOk")->isEnabled());
    QVERIFY(!action("mnuOpen")->isEnabled());

    // The menu bar menus are the window's actions that carry a menu (the others are the
    // sub-window's own system menu); the context menus are not among them.
    QList<QAction *> menus;
    for (QAction *a : w->actions())
        if (a->menu())
            menus.append(a);
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QStringLiteral("&Файл"));
    QCOMPARE(menus[1]->text(), QStringLiteral("&Редактирование"));
    QStringList items;
    // Joins name and shortcut into one text per entry, with "-" for a separator, so that a single
    // comparison covers order, grouping and keys. Del belongs to mnuDelTest, which is why the
    // Delete key in the subject list has a case of its own.
    for (QAction *a : menus[1]->menu()->actions())
        items.append(a->isSeparator() ? QStringLiteral("-")
                                      : a->objectName() + ' ' + a->shortcut().toString());
    QCOMPARE(items,
        (QStringList { "mnuAdd Ctrl+A", "mnuDel Ctrl+D", "-", "mnuRename Ctrl+R", "-",
            "mnuAddTest Ctrl+T", "mnuDelTest Del" }));
    items.clear();
    for (QAction *a : menus[0]->menu()->actions())
        items.append(a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(items, (QStringList { "mnuOpen", "mnuSave", "-", "mnuExit" }));
    QCOMPARE(w->findChild<QMenu *>("mnuPopupPredmet")->actions().size(), 4);
    QCOMPARE(w->findChild<QMenu *>("mnuPopupTest")->actions().size(), 4);
}

// The row is the height divided by the line height, rounded down and held to the last row: 194.9 /
// 195 gives 0, 390 / 195 gives 2, and 5000 / 195 gives 25, which is held to 4. An empty list has
// no last row, and the answer is -1.
void CatalogueWindowTest::rightClickRowIsCapped_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");
    // Lines of 195 twips.
    QTest::newRow("top") << 0.0 << 5 << 0;
    QTest::newRow("just above a line") << 194.9 << 5 << 0;
    QTest::newRow("on a line") << 390.0 << 5 << 2;
    QTest::newRow("below the last row") << 5000.0 << 5 << 4;
    QTest::newRow("empty list") << 100.0 << 0 << -1;
}

// Calls the function on its own with a fixed line height, so the result depends on no font or
// window.
void CatalogueWindowTest::rightClickRowIsCapped()
{
    QFETCH(double, y);
    QFETCH(int, rows);
    QFETCH(int, row);
    QCOMPARE(rightClickRow(y, 195.0, rows), row);
}

void CatalogueWindowTest::rightClickSelectsByTheWindowFont()
{
    // The only test belongs to the fifth subject, so seeing it in the test list proves that the
    // right press really changed the subject.
    frmSpisok *w = openCatalogue({ "A", "B", "C", "D", "E", "F" }, { { "t", 4 } });
    QListWidget *subjects = list("lstPredmet");
    const double line = w->lineHeightTwips();
    QVERIFY(line > 0);
    // Half way down the fifth line of the window's font: row 4, whatever the list's font.
    const int y = Twips::toPixels(line * 4.5, w->logicalDpiY());
    // The row has to change on the press already, before the release brings up the menu, so that
    // the menu's commands act on the row under the pointer.
    QTest::mousePress(subjects->viewport(), Qt::RightButton, {}, QPoint(10, y));
    QCOMPARE(subjects->currentRow(), 4);
    QCOMPARE(rows("lstTest"), QStringList { "t" });
    QTest::mouseRelease(subjects->viewport(), Qt::RightButton, {}, QPoint(10, y));
    QMenu *popup = w->findChild<QMenu *>("mnuPopupPredmet");
    // The check is reached while the menu is still open, so the window must show it without
    // waiting for the user's choice. A menu that blocked would hold up the release above.
    QVERIFY(popup->isVisible());
    popup->hide();

    // Far below the rows: the last row.
    QTest::mousePress(subjects->viewport(), Qt::RightButton, {}, QPoint(10, 250));
    // The press at 250 pixels lies below the six rows. It selects the last one instead of leaving
    // the selection where it was.
    QCOMPARE(subjects->currentRow(), 5);
    QVERIFY(action("mnuPopupDeletePredmet")->isEnabled());
}

// The expected number is the test's place among the records of the list, counted from 1. The first
// subject shows records 1, 3 and 4, so its row 2 is record 4.
void CatalogueWindowTest::numTestInSpisok_data()
{
    QTest::addColumn<int>("subject");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("record");
    // Records: 1 A (s0), 2 A (s1), 3 B (s0), 4 A (s0).
    QTest::newRow("first A") << 0 << 0 << 1;
    QTest::newRow("B") << 0 << 1 << 3;
    QTest::newRow("second A") << 0 << 2 << 4;
    QTest::newRow("A of the other subject") << 1 << 0 << 2;
}

// The title A occurs three times, twice under one subject, so neither the title nor the row alone
// gives the record. The lookup has to respect both the subject and the order among equal titles.
void CatalogueWindowTest::numTestInSpisok()
{
    QFETCH(int, subject);
    QFETCH(int, row);
    QFETCH(int, record);
    frmSpisok *w
        = openCatalogue({ "S0", "S1" }, { { "A", 0 }, { "A", 1 }, { "B", 0 }, { "A", 0 } });
    list("lstPredmet")->setCurrentRow(subject);
    const QStringList shown = subject == 0 ? QStringList { "A", "B", "A" } : QStringList { "A" };
    QCOMPARE(rows("lstTest"), shown);
    list("lstTest")->setCurrentRow(row);
    QCOMPARE(w->NumTestInSpisok(), record);
}

// After a deletion the selection keeps its row number if a row is still there, else it moves to
// the new last row. Deleting row 1 of A, B, C leaves row 1, now C. Deleting row 2 of A, B, A
// leaves row 1, and deleting the only row leaves -1.
void CatalogueWindowTest::deleteTest_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("remaining"); // titles of the records left, in record order
    QTest::addColumn<int>("selected");
    QTest::newRow("last row, the second A")
        << QStringList { "A", "B", "A" } << 2 << QStringList { "A", "B" } << 1;
    QTest::newRow("middle row") << QStringList { "A", "B", "C" } << 1 << QStringList { "A", "C" }
                                << 1;
    QTest::newRow("only row") << QStringList { "A" } << 0 << QStringList {} << -1;
}

// Runs the command twice on one window. The answer No must leave the records as they were, and Yes
// must then remove exactly the selected one and mark the list as changed.
void CatalogueWindowTest::deleteTest()
{
    QFETCH(QStringList, titles);
    QFETCH(int, row);
    QFETCH(QStringList, remaining);
    QFETCH(int, selected);
    // A test of another subject comes first, so the row on screen and the record never agree: row
    // 0 of the shown list is model record 2. Code that mixed up the two numbers would delete the
    // wrong test.
    QList<Record> records { { "other", 1 } };
    for (const QString &t : titles)
        records.append({ t, 0 });
    frmSpisok *w = openCatalogue({ "S0", "S1" }, records);
    list("lstTest")->setCurrentRow(row);

    m_dialogs.answers.enqueue(Answer::No);
    action("mnuPopupDeleteTest")->trigger();
    QCOMPARE(w->model().testCount(), int16_t(records.size()));
    QCOMPARE(m_dialogs.messages().first().text,
        QStringLiteral("Вы хотите удалить тест '") + titles[row] + "' из списка?");
    QCOMPARE(m_dialogs.messages().first().title, QStringLiteral("Удаление теста из списка"));
    QCOMPARE(m_dialogs.messages().first().buttons, DialogServices::Buttons::YesNo);

    m_dialogs.answers.enqueue(Answer::Yes);
    action("mnuPopupDeleteTest")->trigger();
    // Element 0 of the model's lists stands for no record, since records count from 1, so it is
    // left out of the comparison.
    QCOMPARE(w->model().TestNames.mid(1), QStringList { "other" } + remaining);
    if (row == 2) // the record of the second A went, the first A stayed
        QCOMPARE(w->model().TestPaths.at(2), m_paths[1]);
    QCOMPARE(rows("lstTest"), remaining);
    QCOMPARE(list("lstTest")->currentRow(), selected);
    QCOMPARE(button("cmdOk")->isEnabled(), !remaining.isEmpty());
    QCOMPARE(action("mnuOpen")->isEnabled(), !remaining.isEmpty());
    QCOMPARE(w->model().ListChanged, uint8_t(1));
    QVERIFY(button("cmdSave")->isEnabled());
}

// An empty refusal means that the deletion is expected to succeed. The shown tests are joined with
// commas, so an empty text there means that the subject now selected has none.
void CatalogueWindowTest::deleteSubject_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("subjects");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("shownTests");
    QTest::addColumn<QString>("refusal");
    // Subjects A, B, C, D with one test in C.
    QTest::newRow("middle row shifts the test")
        << 1 << QStringList { "A", "C", "D" } << 1 << "t" << QString();
    QTest::newRow("last row selects the new last")
        << 3 << QStringList { "A", "B", "C" } << 2 << "t" << QString();
    QTest::newRow("first row") << 0 << QStringList { "B", "C", "D" } << 0 << "" << QString();
    QTest::newRow("refused with tests")
        << 2 << QStringList { "A", "B", "C", "D" } << 2 << "t"
        << QStringLiteral("Предмет 'C' не может быть удален, так как он содержит один или более "
                          "тестов!");
}

// Deleting a subject moves those after it up by one, and their tests must follow. When B goes, C
// moves from 2 to 1, and the subject number stored with its test must change from 2 to 1 as well.
void CatalogueWindowTest::deleteSubject()
{
    QFETCH(int, row);
    QFETCH(QStringList, subjects);
    QFETCH(int, selected);
    QFETCH(QString, shownTests);
    QFETCH(QString, refusal);
    frmSpisok *w = openCatalogue({ "A", "B", "C", "D" }, { { "t", 2 } });
    list("lstPredmet")->setCurrentRow(row);
    // Queued for the refused case too, where it must not help: the test count is looked at first,
    // and the only message is the refusal.
    m_dialogs.answers.enqueue(Answer::Yes);
    action("mnuDel")->trigger();

    QCOMPARE(m_dialogs.messages().size(), 1);
    const ScriptedDialogs::Call msg = m_dialogs.messages().first();
    if (refusal.isEmpty()) {
        QCOMPARE(msg.text,
            QStringLiteral("Вы действительно хотите удалить предмет '") + QString(QChar('A' + row))
                + "'");
        QCOMPARE(msg.title, QStringLiteral("Удаление предмета"));
        QCOMPARE(w->model().ListChanged, uint8_t(1));
    } else {
        // A refusal shows its own title and text in place of the question, and it must not mark
        // the list as changed, or closing would ask to save nothing.
        QCOMPARE(msg.text, refusal);
        QCOMPARE(msg.title, QStringLiteral("Ошибка удаления"));
        QCOMPARE(w->model().ListChanged, uint8_t(0));
    }
    QCOMPARE(rows("lstPredmet"), subjects);
    QCOMPARE(w->model().SubjectNames.mid(1), subjects);
    QCOMPARE(list("lstPredmet")->currentRow(), selected);
    QCOMPARE(rows("lstTest").join(','), shownTests);
    // The test stays with C wherever C now stands.
    QCOMPARE(int(w->model().TestSubjects.at(1)), subjects.indexOf("C"));
}

// The list file keeps each name between double quotes, so double quotes in a typed name are turned
// into single ones before it is stored. Blanks at the ends are kept, and a name over the longest
// length is cut to it.
void CatalogueWindowTest::subjectNamesLoseDoubleQuotes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("add") << "mnuAdd"
                         << "Мир \"Пушкина\""
                         << "Мир 'Пушкина'";
    QTest::newRow("add keeps blanks") << "mnuPopupAddPredmet"
                                      << "  x  "
                                      << "  x  ";
    QTest::newRow("rename") << "mnuRename"
                            << "\"B\""
                            << "'B'";
    QTest::newRow("add cuts at the longest name")
        << "mnuAdd" << QString(CatalogueModel::MaxNameLength + 300, QLatin1Char('x'))
        << QString(CatalogueModel::MaxNameLength, QLatin1Char('x'));
    // Typing the same name again still counts as a change: the test expects the changed mark and
    // an enabled save button here too.
    QTest::newRow("rename to the same") << "mnuPopupRenamePredmet"
                                        << "B"
                                        << "B";
}

// One body serves adding and renaming, from the menu bar and from the context menu. The list on
// screen and the model must end up with the same names.
void CatalogueWindowTest::subjectNamesLoseDoubleQuotes()
{
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    frmSpisok *w = openCatalogue({ "A", "B" });
    list("lstPredmet")->setCurrentRow(1);
    m_dialogs.inputs.enqueue(typed);
    action(command.toLatin1())->trigger();

    // Both adding commands have "Add" in their names and the renaming ones do not, so the name
    // decides which question, title and result to expect.
    const bool add = command.contains("Add");
    const ScriptedDialogs::Call ask = m_dialogs.calls.first();
    QCOMPARE(ask.text,
        add ? QStringLiteral("Введите название нового предмета:")
            : QStringLiteral("Введите новое название предмета:"));
    QCOMPARE(ask.title,
        add ? QStringLiteral("Добавление предмета") : QStringLiteral("Переименование предмета"));
    // Renaming offers the present name for editing, while adding starts from an empty field.
    QCOMPARE(ask.defaultText, add ? QString() : QStringLiteral("B"));
    const QStringList expected
        = add ? QStringList { "A", "B", stored } : QStringList { "A", stored };
    QCOMPARE(rows("lstPredmet"), expected);
    QCOMPARE(w->model().SubjectNames.mid(1), expected);
    // An added subject goes to the end without being selected, so the selection remains on B in
    // both cases.
    QCOMPARE(list("lstPredmet")->currentRow(), 1);
    QCOMPARE(w->model().ListChanged, uint8_t(1));
    QVERIFY(button("cmdSave")->isEnabled());
}

// The entries of the edit menu get their states only when the menu is about to open, while the
// context menu's entries follow the selection at once. Between two openings the edit menu can
// therefore disagree with the selection, and this case fixes where it does.
void CatalogueWindowTest::editMenuStatesAreStale()
{
    frmSpisok *w = openCatalogue({ "A", "B" });
    QMenu *edit = w->findChild<QMenu *>("mnuDebug");
    // A new window: all enabled, though the first subject is selected.
    QVERIFY(action("mnuRename")->isEnabled());
    QVERIFY(action("mnuDel")->isEnabled());
    QVERIFY(!action("mnuPopupRenamePredmet")->isEnabled());

    // Emitting the signal refreshes the states just as opening the menu would, without a real
    // popup. The first subject can be neither renamed nor deleted from this menu, and there is no
    // test to delete.
    Q_EMIT edit->aboutToShow();
    QVERIFY(!action("mnuRename")->isEnabled());
    QVERIFY(!action("mnuDel")->isEnabled());
    QVERIFY(!action("mnuDelTest")->isEnabled());

    list("lstPredmet")->setCurrentRow(1);
    QVERIFY(!action("mnuRename")->isEnabled()); // until the menu opens again
    QVERIFY(action("mnuPopupRenamePredmet")->isEnabled());
    // Triggering a disabled action does nothing, so this text stays in the queue. The second
    // trigger, after the menu's states are refreshed, is the one that uses it up.
    m_dialogs.inputs.enqueue("X");
    action("mnuRename")->trigger();
    QVERIFY(m_dialogs.calls.isEmpty());

    Q_EMIT edit->aboutToShow();
    QVERIFY(action("mnuRename")->isEnabled());
    action("mnuRename")->trigger();
    QCOMPARE(rows("lstPredmet"), (QStringList { "A", "X" }));
}

// Sends only key releases, so it shows that the lists act when Delete is let go. The subject A has
// no tests, and so the key leads to the question and not to the refusal.
void CatalogueWindowTest::deleteKeyInTheLists()
{
    frmSpisok *w = openCatalogue({ "A", "B" }, { { "t", 1 } });
    // The first subject too, whatever the menus say.
    QTest::keyRelease(list("lstPredmet"), Qt::Key_Delete);
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].title, QStringLiteral("Удаление предмета"));

    // Selecting B shows its test, already selected, so the release in the test list has a row to
    // delete.
    list("lstPredmet")->setCurrentRow(1);
    m_dialogs.clear();
    m_dialogs.answers.enqueue(Answer::Yes);
    QTest::keyRelease(list("lstTest"), Qt::Key_Delete);
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].title, QStringLiteral("Удаление теста из списка"));
    QCOMPARE(w->model().testCount(), int16_t(0));
}

// Deletes the only subject first, which leaves both lists empty and no current row, and then tries
// the commands that need a selection.
void CatalogueWindowTest::commandsWithoutSelectionDoNothing()
{
    frmSpisok *w = openCatalogue({ "A" });
    m_dialogs.answers.enqueue(Answer::Yes);
    // Works on the first subject because the edit menu has not been opened yet in this window, so
    // its entries are still enabled.
    action("mnuDel")->trigger();
    QCOMPARE(rows("lstPredmet"), QStringList {});
    QCOMPARE(list("lstPredmet")->currentRow(), -1);
    m_dialogs.clear();

    // Replies are ready for each kind of dialog, so a command that wrongly went on would find what
    // it needs and leave a trace in the calls, the model or the opened tests.
    m_dialogs.inputs.enqueue("X");
    m_dialogs.files.enqueue(m_tests.filePath("any.tst"));
    m_dialogs.answers.enqueue(Answer::Yes);
    for (const char *name : { "mnuDel", "mnuRename", "mnuDelTest", "mnuOpen", "mnuAddTest",
             "mnuPopupOpen", "mnuPopupDeleteTest" })
        action(name)->trigger();
    QTest::keyRelease(list("lstPredmet"), Qt::Key_Delete);
    QTest::keyRelease(list("lstTest"), Qt::Key_Delete);
    button("cmdOk")->click();
    QVERIFY(m_dialogs.calls.isEmpty());
    QVERIFY(m_frame.opened.isEmpty());
    QCOMPARE(w->model().SubjectCount, int16_t(0));
}

// The title comes from the test file and not from the dialog. Double quotes in it become single
// ones on adding, so that the title shown now equals the one seen after the list is saved and read
// again.
void CatalogueWindowTest::addTest_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: the dialog is cancelled
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("title"); // as listed and stored
    QTest::newRow("a test") << Fixtures::testFile({}) << true << QStringLiteral("Тест");
    // As the list file will read it back.
    QTest::newRow("a title with double quotes")
        << Fixtures::cp1251(QStringLiteral("Мир \"Пушкина\",0\r\n")) << true
        << QStringLiteral("Мир 'Пушкина'");
    // QByteArray("") is empty but not null, so a file of no bytes is chosen and reported as an
    // error. The row after it passes a null array, which queues no file and stands for a cancelled
    // dialog.
    QTest::newRow("an empty file") << QByteArray("") << false << QString();
    QTest::newRow("cancelled") << QByteArray() << false << QString();
}

// The new test joins the selected subject as the last row, and the selection stays on the first.
// On an error or a cancel the list, the count and the changed mark must stay as they were.
void CatalogueWindowTest::addTest()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, added);
    QFETCH(QString, title);
    frmSpisok *w = openCatalogue({ "A", "B" }, { { "first", 1 } });
    list("lstPredmet")->setCurrentRow(1);
    const QString path = Fixtures::writeFile(m_tests, "new.tst", content);
    // Decides between choosing a file and cancelling by null and not by empty, so that the empty
    // file still reaches the window.
    if (!content.isNull())
        m_dialogs.files.enqueue(path);
    action("mnuPopupAddTest")->trigger();

    QCOMPARE(m_dialogs.calls.first().kind, ScriptedDialogs::Kind::OpenFile);
    QCOMPARE(m_dialogs.calls.first().text, QStringLiteral("Файлы тестов (*.tst)|*.tst|"));
    if (added) {
        QCOMPARE(rows("lstTest"), (QStringList { "first", title }));
        QCOMPARE(w->model().TestNames.at(2), title);
        QCOMPARE(list("lstTest")->currentRow(), 0);
        QCOMPARE(w->model().TestPaths.at(2), path);
        QCOMPARE(int(w->model().TestSubjects.at(2)), 1);
        QCOMPARE(w->model().ListChanged, uint8_t(1));
        QVERIFY(button("cmdSave")->isEnabled());
        return;
    }
    if (!content.isNull()) {
        QCOMPARE(m_dialogs.messages().size(), 1);
        QCOMPARE(m_dialogs.messages()[0].text, QStringLiteral("Ошибка открытия Файла: ") + path);
        QCOMPARE(m_dialogs.messages()[0].title, QStringLiteral("Открытие файла"));
    }
    QCOMPARE(rows("lstTest"), QStringList { "first" });
    QCOMPARE(w->model().testCount(), int16_t(1));
    QCOMPARE(w->model().ListChanged, uint8_t(0));
    QVERIFY(!button("cmdSave")->isEnabled());
}

void CatalogueWindowTest::fullCatalogueSaysSo_data()
{
    QTest::addColumn<bool>("subjects"); // full of subjects, else of records
    QTest::newRow("32767 subjects") << true;
    QTest::newRow("32767 records") << false;
}

// The most the list file counts: one more is refused with the reason, before anything is asked.
void CatalogueWindowTest::fullCatalogueSaysSo()
{
    QFETCH(bool, subjects);
    QStringList names { "A" };
    QList<Record> records;
    if (subjects) {
        // One name is there already, so counting from 1 to 32766 brings the total to 32767, the
        // largest value of the int16_t that holds the counts.
        for (int k = 1; k < 32767; ++k)
            names.append(QStringLiteral("П%1").arg(k));
    } else {
        // Opened once with a single record only to get a real test file, whose path the full list
        // then repeats.
        records.append({ "Тест", 0 });
    }
    frmSpisok *w = openCatalogue(names, records);
    QVERIFY(w);
    if (!subjects) {
        // Every record names the one test file, so that the list opens quickly.
        QList<Fixtures::ListRecord> listed;
        for (int i = 0; i < 32767; ++i)
            listed.append({ "Тест", m_paths.first(), 0 });
        QVERIFY(Fixtures::writeList(Fixtures::listFile(names, listed)));
        // The first window goes before the second is opened on the rewritten list. After this line
        // w points to a deleted window until reopen gives it a new value.
        delete m_window;
        w = reopen();
        QVERIFY(w);
        QCOMPARE(int(w->model().testCount()), 32767);
    }
    QCOMPARE(int(w->model().SubjectCount), names.size());
    list("lstPredmet")->setCurrentRow(0);
    // Drops whatever was recorded while opening, so that the single call counted below is the
    // refusal itself. One call in total also proves that no name or file was asked for first.
    m_dialogs.clear();
    action(subjects ? "mnuPopupAddPredmet" : "mnuPopupAddTest")->trigger();
    QCOMPARE(m_dialogs.calls.size(), 1);
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].text,
        subjects ? QStringLiteral("Предмет не может быть добавлен: в списке уже 32767 предметов!")
                 : QStringLiteral("Тест не может быть добавлен в список: в нём уже 32767 тестов!"));
    QCOMPARE(m_dialogs.messages()[0].title,
        subjects ? QStringLiteral("Добавление предмета") : QStringLiteral("Добавление теста"));
    QCOMPARE(int(w->model().SubjectCount), names.size());
    QCOMPARE(int(w->model().testCount()), subjects ? 0 : 32767);
    QCOMPARE(w->model().ListChanged, uint8_t(0));
}

void CatalogueWindowTest::closingPrompt_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes") << Answer::Yes << true << true;
    QTest::newRow("no") << Answer::No << true << false;
    QTest::newRow("cancel") << Answer::Cancel << false << false;
}

// Adds a subject so that the list counts as changed, then closes the window with each of the three
// answers. Yes writes the file, No leaves it alone, and Cancel keeps the window open with the
// change still in it.
void CatalogueWindowTest::closingPrompt()
{
    QFETCH(Answer, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    frmSpisok *w = openCatalogue({ "A" });
    const QByteArray before = readAll(listPath());
    m_dialogs.inputs.enqueue("B");
    action("mnuAdd")->trigger();
    m_dialogs.clear();
    m_dialogs.answers.enqueue(answer);

    QCOMPARE(w->close(), closed);
    QCOMPARE(m_dialogs.messages().size(), 1);
    const ScriptedDialogs::Call msg = m_dialogs.messages().first();
    QCOMPARE(msg.text, QStringLiteral("Список был изменен! Сохранить текущие изменения?"));
    QCOMPARE(msg.title, QStringLiteral("Список не сохранен!"));
    QCOMPARE(msg.buttons, DialogServices::Buttons::YesNoCancel);
    QCOMPARE(msg.icon, DialogServices::Icon::Warning);
    // The saved file holds the number of subjects, each name in double quotes on a line of its
    // own, and then the number of tests, here 0. After No or Cancel it must equal the bytes read
    // before the change.
    QCOMPARE(readAll(listPath()),
        saved ? cp1251(QStringLiteral("2\r\n\"A\"\r\n\"B\"\r\n0\r\n")) : before);
    if (!closed) {
        QCOMPARE(rows("lstPredmet"), (QStringList { "A", "B" }));
        QCOMPARE(w->model().ListChanged, uint8_t(1));
    }
}

void CatalogueWindowTest::escapeDropsWhileExitSaves_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("mnuExit") << false;
}

// Both ways of leaving close the window without a prompt, but with opposite results: Escape loses
// the added subject, and the menu's exit writes it to the file.
void CatalogueWindowTest::escapeDropsWhileExitSaves()
{
    QFETCH(bool, escape);
    frmSpisok *w = openCatalogue({ "A" });
    const QByteArray before = readAll(listPath());
    m_dialogs.inputs.enqueue("B");
    action("mnuAdd")->trigger();
    m_dialogs.clear();
    if (escape)
        QTest::keyClick(list("lstPredmet"), Qt::Key_Escape);
    else
        action("mnuExit")->trigger();
    QVERIFY(m_dialogs.calls.isEmpty()); // no prompt either way
    // The window can still be asked here because WA_DeleteOnClose deletes it later, from the event
    // loop, and not inside the close itself.
    QVERIFY(w->isHidden());
    QCOMPARE(readAll(listPath()),
        escape ? before : cp1251(QStringLiteral("2\r\n\"A\"\r\n\"B\"\r\n0\r\n")));
}

void CatalogueWindowTest::openingAMovedTest_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("removed") << Answer::Yes;
    QTest::newRow("kept") << Answer::No;
}

// The file disappears only after the list is loaded, so the window learns of it when the user
// opens the test. It reports the missing file, then offers to remove the record, and the catalogue
// stays open either way.
void CatalogueWindowTest::openingAMovedTest()
{
    QFETCH(Answer, answer);
    frmSpisok *w = openCatalogue({ "A" }, { { "Дроби", 0 } });
    QVERIFY(m_dialogs.calls.isEmpty());
    QFile::remove(m_paths[0]);
    // Two replies in the order of the questions: the first closes the error message, and the
    // second decides about the removal.
    m_dialogs.answers.enqueue(Answer::Ok);
    m_dialogs.answers.enqueue(answer);
    button("cmdOk")->click();

    const QList<ScriptedDialogs::Call> messages = m_dialogs.messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0].text,
        QStringLiteral("Невозможно открыть Файл '") + m_paths[0]
            + QStringLiteral("'. Возможно он был переименован или перенесен в другое место. "
                             "Так как файл теста отсутствует, то тест будет исключен из "
                             "списка. Для помещения теста в список, создайте новую запись с "
                             "указанием расположения файла теста!"));
    QCOMPARE(messages[0].title, QStringLiteral("Ошибка открытия файла"));
    QCOMPARE(messages[1].text, QStringLiteral("Вы хотите удалить тест 'Дроби' из списка?"));
    const bool removed = answer == Answer::Yes;
    QCOMPARE(w->model().testCount(), int16_t(removed ? 0 : 1));
    QCOMPARE(w->model().ListChanged, uint8_t(removed ? 1 : 0));
    QVERIFY(m_frame.opened.isEmpty());
    QVERIFY(w->isVisible());
}

// Opening a test hands its path to the frame and closes the catalogue. The same path must be
// handed over again the second time, even though the shared state already holds it.
void CatalogueWindowTest::openingTheSameTestTwice()
{
    frmSpisok *w = openCatalogue({ "A" }, { { "Дроби", 0 } });
    // A point 5 pixels from the corner of the list lies on its first row, so the double click hits
    // the only test.
    QTest::mouseDClick(list("lstTest")->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m_frame.opened, QStringList { m_paths[0] });
    QCOMPARE(m_state.TestFilePath, m_paths[0]);
    QVERIFY(w->isHidden());

    // Again, with a change whose prompt is cancelled: the catalogue stays, the test opens.
    w = reopen();
    // Adds a change so that closing has to ask. The two things opening does are then seen apart:
    // the frame gets the test although the answer Cancel keeps the catalogue open.
    m_dialogs.inputs.enqueue("B");
    action("mnuAdd")->trigger();
    m_dialogs.answers.enqueue(Answer::Cancel);
    action("mnuPopupOpen")->trigger();
    QCOMPARE(m_frame.opened, (QStringList { m_paths[0], m_paths[0] }));
    QVERIFY(w->isVisible());
    QCOMPARE(m_dialogs.messages().last().title, QStringLiteral("Список не сохранен!"));
}

// The list file is written in code page 1251, so a text with a character outside it could not be
// read back as it was. The window refuses such a text and names the characters in brackets.
void CatalogueWindowTest::unstorableTextsChangeNothing_data()
{
    QTest::addColumn<QString>("command"); // the action that runs it
    QTest::addColumn<QString>("text"); // typed, or the file's name inside the test folder
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("characters"); // named in the message
    const QString addTest = QStringLiteral("Открытие файла");
    QTest::newRow("test in a folder with a Latin letter")
        << "mnuAddTest" << QStringLiteral("Müller/тест.tst") << addTest << QStringLiteral("ü");
#ifndef Q_OS_WIN // where no file name holds a double quote
    QTest::newRow("test file named with a double quote")
        << "mnuPopupAddTest" << QStringLiteral("\"Ответы\".tst") << addTest << "\"";
#endif
    // Only the letters that the code page lacks are named, each once and parted by a blank. The
    // small and the capital letter count separately, and the other letters of the name can be
    // stored.
    QTest::newRow("new subject in Kazakh")
        << "mnuAdd" << QStringLiteral("Қазақ тілі") << QStringLiteral("Добавление предмета")
        << QStringLiteral("Қ қ");
    // This sign takes two QChars, a surrogate pair, so the message must keep the pair together and
    // name it as one character.
    QTest::newRow("new subject with a sign outside the plane")
        << "mnuPopupAddPredmet" << QStringLiteral("Химия 🧪")
        << QStringLiteral("Добавление предмета") << QStringLiteral("🧪");
    QTest::newRow("renamed subject")
        << "mnuPopupRenamePredmet" << QStringLiteral("Қазақ тілі")
        << QStringLiteral("Переименование предмета") << QStringLiteral("Қ қ");
}

// Takes the list file and a copy of the model beforehand, then checks that a refused text changed
// neither of them nor what the lists show.
void CatalogueWindowTest::unstorableTextsChangeNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, characters);
    frmSpisok *w = openCatalogue({ "A", "B" }, { { "t", 1 } });
    const QByteArray before = readAll(listPath());
    const CatalogueModel model = w->model();
    list("lstPredmet")->setCurrentRow(1);

    QString named = text;
    // The commands that add a test have "Test" in their names and get a file to choose; the
    // subject commands get a typed text. What was chosen or typed must appear in the message.
    if (command.contains(QLatin1String("Test"))) {
        Fixtures::Test test;
        named = Fixtures::writeFile(m_tests, text, Fixtures::testFile(test));
        m_dialogs.files.enqueue(named);
    } else {
        m_dialogs.inputs.enqueue(text);
    }
    action(qPrintable(command))->trigger();

    const QList<ScriptedDialogs::Call> messages = m_dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, title);
    QCOMPARE(messages[0].icon, DialogServices::Icon::Warning);
    QCOMPARE(messages[0].buttons, DialogServices::Buttons::Ok);
    QVERIFY2(messages[0].text.contains(named), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(QStringLiteral("(") + characters + QStringLiteral(")")),
        qPrintable(messages[0].text));

    QCOMPARE(rows("lstPredmet"), (QStringList { "A", "B" }));
    QCOMPARE(rows("lstTest"), QStringList { "t" });
    QCOMPARE(w->model().SubjectNames, model.SubjectNames);
    QCOMPARE(w->model().TestNames, model.TestNames);
    QCOMPARE(w->model().TestPaths, model.TestPaths);
    QCOMPARE(w->model().ListChanged, uint8_t(0));
    QVERIFY(!button("cmdSave")->isEnabled());
    QCOMPARE(readAll(listPath()), before);
    // What a save writes now is the list as it was, to the byte.
    m_dialogs.clear();
    action("mnuSave")->trigger();
    QVERIFY(m_dialogs.calls.isEmpty());
    QCOMPARE(readAll(listPath()), before);
}

// The keypad's Delete is the same key with KeypadModifier set, so a comparison of key and
// modifiers together would miss it. Each list is tried with both keys.
void CatalogueWindowTest::keypadDeleteActsAsDelete_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("question");
    for (const auto &[name, keys] : { std::pair { "main block", Qt::KeyboardModifiers() },
             std::pair { "keypad", Qt::KeyboardModifiers(Qt::KeypadModifier) } }) {
        QTest::addRow("subjects, %s", name)
            << "lstPredmet" << keys << QStringLiteral("Удаление предмета");
        QTest::addRow("tests, %s", name)
            << "lstTest" << keys << QStringLiteral("Удаление теста из списка");
    }
}

void CatalogueWindowTest::keypadDeleteActsAsDelete()
{
    QFETCH(QString, listName);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, question);
    frmSpisok *w = openCatalogue({ "A", "B" }, { { "t", 0 } });
    // Focus and shortcuts need an active window. Without the wait the list might not have the
    // focus yet, and the menu's Del would not compete with the list as it does in use.
    m_area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_area));
    const bool subjects = listName == QLatin1String("lstPredmet");
    // The subject B has no tests and may go; the test list shows the test of A.
    list("lstPredmet")->setCurrentRow(subjects ? 1 : 0);
    QListWidget *target = list(qPrintable(listName));
    target->setFocus();
    QVERIFY(target->hasFocus());

    // Only one reply is queued, for the one question expected. If the menu's shortcut acted as
    // well, the message count below would show it.
    m_dialogs.answers.enqueue(Answer::Yes);
    // A full click with press and release, since a shortcut acts on the press while the lists act
    // on the release. Both must not answer to the same keystroke.
    QTest::keyClick(target, Qt::Key_Delete, modifiers);

    // One press, one command: that of the list, never the menu's Del beside it.
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].title, question);
    // Checks that only one kind was deleted. From the subject list B goes and the test stays,
    // giving 1 and 1; from the test list the subjects stay and the test goes, giving 2 and 0.
    QCOMPARE(w->model().SubjectCount, int16_t(subjects ? 1 : 2));
    QCOMPARE(w->model().testCount(), int16_t(subjects ? 1 : 0));
}

void CatalogueWindowTest::ctrlClickKeepsTheRowShown_data()
{
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("naming"); // how the command names the row it acts on
    QTest::newRow("subjects") << "lstPredmet"
                              << "mnuPopupRenamePredmet"
                              << "B";
    QTest::newRow("tests") << "lstTest"
                           << "mnuPopupDeleteTest"
                           << QStringLiteral("Вы хотите удалить тест 't2' из списка?");
}

// The commands act on the current row while the user sees the selected one, so the two must stay
// together. A plain QListWidget can part them, because a Ctrl+click there can unmark the current
// row.
void CatalogueWindowTest::ctrlClickKeepsTheRowShown()
{
    QFETCH(QString, listName);
    QFETCH(QString, command);
    QFETCH(QString, naming);
    openCatalogue({ "A", "B" }, { { "t1", 1 }, { "t2", 1 } });
    list("lstPredmet")->setCurrentRow(1);
    QListWidget *target = list(qPrintable(listName));
    // Gives the middle of a row in viewport coordinates, so the clicks hit the row whatever the
    // font and line height.
    const auto centre
        = [target](int row) { return target->visualItemRect(target->item(row)).center(); };
    const auto shown = [target] {
        QStringList out;
        for (const QListWidgetItem *item : target->selectedItems())
            out.append(item->text());
        return out;
    };
    const QStringList second { target->item(1)->text() };
    QTest::mouseClick(target->viewport(), Qt::LeftButton, {}, centre(1));
    QCOMPARE(target->currentRow(), 1);
    QCOMPARE(shown(), second);

    // Neither a Ctrl+click nor Ctrl+Space takes the mark off the row the commands act on.
    QTest::mouseClick(target->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(1));
    QCOMPARE(target->currentRow(), 1);
    QCOMPARE(shown(), second);
    QTest::keyClick(target, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(target->currentRow(), 1);
    QCOMPARE(shown(), second);

    // Only the rename takes this input. The case looks at which row the command asks about, not at
    // what it changes.
    m_dialogs.inputs.enqueue(QString());
    action(qPrintable(command))->trigger();
    const ScriptedDialogs::Call asked = m_dialogs.calls.last();
    // A rename names its row through the text offered for editing, and a deletion through the
    // question, so the check picks the one that fits the kind of dialog.
    QCOMPARE(asked.kind == ScriptedDialogs::Kind::Input ? asked.defaultText : asked.text, naming);

    // A Ctrl+click on another row moves both the mark and the commands there.
    QTest::mouseClick(target->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(0));
    QCOMPARE(target->currentRow(), 0);
    QCOMPARE(shown(), QStringList { target->item(0)->text() });
}

// Another copy saved the list meanwhile; asked at save, the user reads it again: the window
// shows that list, its own change lost, with nothing left to save.
void CatalogueWindowTest::listChangedElsewhereIsShownAsRead()
{
    frmSpisok *w = openCatalogue({ QStringLiteral("А"), QStringLiteral("Б") }, {});
    QVERIFY(w);
    m_dialogs.inputs.enqueue(QStringLiteral("Мой"));
    action("mnuAdd")->trigger();
    QCOMPARE(rows("lstPredmet"), (QStringList { "А", "Б", "Мой" }));
    const QByteArray theirs
        = Fixtures::listFile({ QStringLiteral("А"), QStringLiteral("Другой") }, {});
    QVERIFY(Fixtures::writeList(theirs));
    m_dialogs.answers.enqueue(DialogServices::Answer::No);
    button("cmdSave")->click();

    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages()[0].title, QStringLiteral("Список изменен другой копией"));
    QCOMPARE(m_dialogs.messages()[0].buttons, DialogServices::Buttons::YesNoCancel);
    QCOMPARE(rows("lstPredmet"), (QStringList { "А", "Другой" }));
    QCOMPARE(list("lstPredmet")->currentRow(), 0);
    QVERIFY(!button("cmdSave")->isEnabled());
    QCOMPARE(w->model().ListChanged, uint8_t(0));
    QCOMPARE(Fixtures::readAll(Fixtures::listPath()), theirs);
    w->close();
    QCOMPARE(m_dialogs.messages().size(), 1);
}

ERUDAN_TEST_MAIN(CatalogueWindowTest)

#include "tst_catalogue.moc"
