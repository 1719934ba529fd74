#include "catalogue/frmSpisok.h"

#include "catalogue/CatalogueEditing.h"
#include "catalogue/ListSaving.h"
#include "catalogue/RightClickRow.h"
#include "catalogue/SingleRowList.h"
#include "core/DialogServices.h"
#include "core/FrameServices.h"
#include "core/GlobalModul.h"
#include "core/Twips.h"
#include "runner/TestFile.h"
#include "widgets/DesignLook.h"
#include "widgets/FixedBorderStyle.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The rectangle is x, y, width and height in twips, measured from the top left corner of m_panel.
struct ControlPlace
{
    // Must equal the control's objectName: controlTwips() finds the place by comparing the two.
    const char *name;
    QRectF twips;
};

// Inside an inner area of 7005 x 4965 twips, so a border of 60 twips on each side.
constexpr double InnerWidth = 7005;
// A control missing from this table gets no geometry from placeControls(). The right-hand list
// ends at 3150 + 3750 = 6900, inside the 7005 of InnerWidth.
const ControlPlace Places[] = {
    { "lblPredmet", { 150, 120, 2895, 255 } },
    { "Label1", { 3195, 120, 3660, 255 } },
    { "lstPredmet", { 100, 480, 3000, 3900 } },
    { "lstTest", { 3150, 480, 3750, 3900 } },
    { "cmdOk", { 100, 4500, 2215, 375 } },
    { "cmdSave", { 2400, 4500, 2215, 375 } },
    { "cmdCancel", { 4710, 4500, 2215, 375 } },
};

// The Delete key with no modifier, on the main block or on the keypad: the shortcut map takes
// the keypad's Delete for the menu's Del, so the lists must take it as their own too.
bool isPlainDelete(const QEvent *event)
{
    // The cast holds only for key events, so callers look at the event's type first. The keypad
    // flag is masked out before the comparison; Shift, Ctrl or Alt with Delete still gives false.
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_Delete
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

// m_model is declared before m_list in the class, so it is already built when m_list receives it.
// The order of the calls matters too: the signal connected in createControls() leads to
// subjectSelected(), which uses actions made in createMenus(), so no row may be added to the lists
// before both have run. placeControls() needs the finished controls.
frmSpisok::frmSpisok(
    GlobalModul &state, DialogServices &dialogs, FrameServices &frame, QWidget *parent)
    : QMdiSubWindow(parent)
    , m_state(state)
    , m_dialogs(dialogs)
    , m_frame(frame)
    , m_list(m_model, state, dialogs)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmSpisok"));
    setWindowTitle(QStringLiteral("Редактор списка"));
    // A fixed border: no maximise button and no resizing.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // (7125 - 7005) / 2 = 60 twips of border on each side.
    setStyle(new FixedBorderStyle((OuterWidth - InnerWidth) / 2, this));
    createControls();
    createMenus();
    placeControls();
}

void frmSpisok::createControls()
{
    m_panel = new QWidget(this);
    DesignLook::fillWithMenuColor(m_panel);
    // Key presses that the focused control leaves unused travel up to its parent, so the filter on
    // the panel sees them and panelKey() can answer for the whole window.
    m_panel->installEventFilter(this);
    setWidget(m_panel);

    auto *lblPredmet = new QLabel(QStringLiteral("Список предметов:"), m_panel);
    lblPredmet->setObjectName(QStringLiteral("lblPredmet"));
    auto *Label1 = new QLabel(QStringLiteral("Список тестов по предмету:"), m_panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    for (QLabel *label : { lblPredmet, Label1 })
        label->setFont(DesignLook::sansSerif(true));

    auto makeList = [this](const char *name, const QColor &textColor) {
        auto *list = new SingleRowList(m_panel);
        list->setObjectName(QLatin1String(name));
        list->setFont(DesignLook::sansSerif());
        // The row number of an item is its position in the model. Sorting the view would break
        // that match, and commands would act on another subject or test than the one marked.
        list->setSortingEnabled(false);
        // One line each in one font: the rows are not measured one by one, which for the
        // largest lists would take seconds.
        list->setUniformItemSizes(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        QPalette palette = list->palette();
        palette.setColor(QPalette::Text, textColor);
        list->setPalette(palette);
        // Two filters per list: key events arrive at the list itself, mouse events at its
        // viewport. eventFilter() tells them apart by the watched object.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        return list;
    };
    m_lstPredmet = makeList("lstPredmet", QColor(0, 0, 192));
    m_lstTest = makeList("lstTest", QColor(192, 0, 192));
    // A screen reader names each list by the label above it.
    auto nameByLabel = [](QLabel *label, QListWidget *list) {
        label->setBuddy(list);
        QString name = label->text();
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        list->setAccessibleName(name);
    };
    nameByLabel(lblPredmet, m_lstPredmet);
    nameByLabel(Label1, m_lstTest);

    auto makeButton = [this](const char *name, const QString &text) {
        auto *button = new QPushButton(text, m_panel);
        button->setObjectName(QLatin1String(name));
        button->setFont(DesignLook::sansSerif());
        // A focused button answers Enter itself; elsewhere Enter is cmdOk's.
        button->setAutoDefault(true);
        return button;
    };
    m_cmdOk = makeButton("cmdOk", QStringLiteral("&Открыть тест"));
    // Qt lets a default button answer Enter from elsewhere in a QDialog. This window is none, so
    // panelKey() does the click.
    m_cmdOk->setDefault(true);
    m_cmdOk->setToolTip(QStringLiteral("Открывает текущий тест"));
    m_cmdSave = makeButton("cmdSave", QStringLiteral("&Сохранить список"));
    // Nothing to save yet: markChanged() enables it, or Load() when updated titles could not be
    // written.
    m_cmdSave->setEnabled(false);
    m_cmdCancel = makeButton("cmdCancel", QStringLiteral("&Выйти из списка"));
    m_cmdCancel->setToolTip(QStringLiteral("Закрыть список не сохраняя изменения"));

    // Each call continues the chain from the control that ended the one before. Tab goes from Open
    // to Exit and last to Save, although Save stands between them on screen.
    setTabOrder(m_lstPredmet, m_lstTest);
    setTabOrder(m_lstTest, m_cmdOk);
    setTabOrder(m_cmdOk, m_cmdCancel);
    setTabOrder(m_cmdCancel, m_cmdSave);

    // Fires for changes made by code as well as by the user. Functions that move the row and then
    // call subjectSelected() themselves block this signal, so the refill runs once.
    connect(m_lstPredmet, &QListWidget::currentRowChanged, this, [this] { subjectSelected(); });
    connect(m_cmdOk, &QPushButton::clicked, this, [this] { openTest(); });
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { saveButton(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { exitDropping(); });
}

void frmSpisok::createMenus()
{
    auto item = [this](QMenu *menu, const char *name, const QString &caption,
                    const QKeySequence &shortcut, void (frmSpisok::*command)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        if (command)
            connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
        menu->addAction(action);
        return action;
    };
    auto separator = [](QMenu *menu, const char *name) {
        menu->addSeparator()->setObjectName(QLatin1String(name));
    };
    auto menu = [this](const char *name, const QString &caption) {
        auto *m = new QMenu(caption, this);
        m->setObjectName(QLatin1String(name));
        return m;
    };

    QMenu *mnuFile = menu("mnuFile", QStringLiteral("&Файл"));
    m_mnuOpen
        = item(mnuFile, "mnuOpen", QStringLiteral("&Открыть тест..."), {}, &frmSpisok::openTest);
    QAction *mnuSave = item(mnuFile, "mnuSave", QStringLiteral("&Сохранить список"), {}, nullptr);
    separator(mnuFile, "mnuSep0");
    item(mnuFile, "mnuExit", QStringLiteral("&Выйти из списка"), {}, &frmSpisok::exitSaving);
    // mnuSave runs the save alone; only the button disables the button.
    connect(mnuSave, &QAction::triggered, this, [this] { save(); });

    QMenu *mnuDebug = menu("mnuDebug", QStringLiteral("&Редактирование"));
    item(mnuDebug, "mnuAdd", QStringLiteral("&Добавить предмет..."),
        QKeySequence(Qt::CTRL | Qt::Key_A), &frmSpisok::addSubject);
    m_mnuDel = item(mnuDebug, "mnuDel", QStringLiteral("&Удалить предмет"),
        QKeySequence(Qt::CTRL | Qt::Key_D), &frmSpisok::deleteSubject);
    separator(mnuDebug, "mnuSep1");
    m_mnuRename = item(mnuDebug, "mnuRename", QStringLiteral("&Переименовать предмет..."),
        QKeySequence(Qt::CTRL | Qt::Key_R), &frmSpisok::renameSubject);
    separator(mnuDebug, "mnuSep2");
    item(mnuDebug, "mnuAddTest", QStringLiteral("Добавить &тест в группу..."),
        QKeySequence(Qt::CTRL | Qt::Key_T), &frmSpisok::addTest);
    m_mnuDelTest = item(mnuDebug, "mnuDelTest", QStringLiteral("У&далить тест из группы"),
        QKeySequence(Qt::Key_Delete), &frmSpisok::deleteTest);
    // These items change state only here, so between two openings of the menu they are stale.
    connect(mnuDebug, &QMenu::aboutToShow, this, [this] { editMenuAboutToShow(); });

    addAction(mnuFile->menuAction());
    addAction(mnuDebug->menuAction());

    // Context menus: shown only as pop-ups, never in the menu bar.
    m_mnuPopupPredmet = menu("mnuPopupPredmet", QStringLiteral("Меню предметов"));
    item(m_mnuPopupPredmet, "mnuPopupAddPredmet", QStringLiteral("&Добавить предмет..."), {},
        &frmSpisok::addSubject);
    m_mnuPopupDeletePredmet = item(m_mnuPopupPredmet, "mnuPopupDeletePredmet",
        QStringLiteral("&Удалить предмет"), {}, &frmSpisok::deleteSubject);
    separator(m_mnuPopupPredmet, "mnuSep3");
    m_mnuPopupRenamePredmet = item(m_mnuPopupPredmet, "mnuPopupRenamePredmet",
        QStringLiteral("&Переименовать предмет..."), {}, &frmSpisok::renameSubject);

    m_mnuPopupTest = menu("mnuPopupTest", QStringLiteral("Меню тестов"));
    m_mnuPopupOpen = item(
        m_mnuPopupTest, "mnuPopupOpen", QStringLiteral("&Открыть тест"), {}, &frmSpisok::openTest);
    separator(m_mnuPopupTest, "mnuSep4");
    item(m_mnuPopupTest, "mnuPopupAddTest", QStringLiteral("&Добавить тест"), {},
        &frmSpisok::addTest);
    m_mnuPopupDeleteTest = item(m_mnuPopupTest, "mnuPopupDeleteTest",
        QStringLiteral("&Удалить тест"), {}, &frmSpisok::deleteTest);

    for (const char *name : { "mnuSave", "mnuAdd", "mnuDel", "mnuRename", "mnuAddTest",
             "mnuDelTest", "mnuPopupAddPredmet", "mnuPopupDeletePredmet", "mnuPopupRenamePredmet",
             "mnuPopupAddTest", "mnuPopupDeleteTest" })
        m_changingCommands.append(findChild<QAction *>(QLatin1String(name)));
}

void frmSpisok::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnly();
}

void frmSpisok::applyReadOnly()
{
    if (!m_readOnly)
        return;
    for (QAction *command : std::as_const(m_changingCommands))
        command->setEnabled(false);
    m_cmdSave->setEnabled(false);
}

// Converts the design places to pixels at this window's resolution, separately across and down.
// Only direct children of the panel are visited, so the inner widgets of a list keep the layout
// their list gives them.
void frmSpisok::placeControls()
{
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    for (QWidget *w : m_panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRectF twips = controlTwips(w->objectName());
        if (!twips.isEmpty())
            w->setGeometry(Twips::rectToPixels(twips, dpiX, dpiY));
    }
}

// In a client area of 12000 x 9000 twips the corner is at (12000 - 7125) / 2 = 2437.5 across and
// (9000 - 5400) / 3 = 1200 down. A client area smaller than the window gives negative values,
// which place the corner outside it.
QPointF frmSpisok::placementTwips(const QSizeF &clientTwips)
{
    return { (clientTwips.width() - OuterWidth) / 2, (clientTwips.height() - OuterHeight) / 3 };
}

QRectF frmSpisok::controlTwips(const QString &objectName)
{
    for (const ControlPlace &place : Places)
        if (objectName == QLatin1String(place.name))
            return place.twips;
    return {};
}

double frmSpisok::lineHeightTwips() const
{
    // The window sets no font of its own: this is the toolkit's default font for windows.
    return Twips::fromPixels(QFontMetricsF(m_panel->font()).height(), logicalDpiY());
}

bool frmSpisok::Load()
{
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    const QPointF place = placementTwips(m_frame.clientSizeTwips());
    move(Twips::toPixels(place.x(), dpiX), Twips::toPixels(place.y(), dpiY));
    setFixedSize(Twips::toPixels(OuterWidth, dpiX), Twips::toPixels(OuterHeight, dpiY));

    m_lstPredmet->clear();
    m_lstTest->clear();
    if (!m_list.LoadSpisok())
        return false;

    fillSubjects();

    if (m_list.titlesUnsaved() && !m_readOnly) {
        // The updated titles could not be written: keep them marked as changes to save.
        m_cmdSave->setEnabled(true);
        m_model.ListChanged = 1;
    } else {
        m_model.ListChanged = 0;
    }
    show();
    m_lstPredmet->setFocus();
    return true;
}

// Names are read from index 1, so name k stands in row k - 1. Clearing first drops the current
// row, so that selecting row 0 afterwards is a change and sends its signal even when row 0 was
// current before.
void frmSpisok::fillSubjects()
{
    m_lstPredmet->clear();
    for (int k = 1; k <= m_model.SubjectCount; ++k)
        m_lstPredmet->addItem(m_model.SubjectNames.at(k));
    m_lstPredmet->setCurrentRow(0);
}

bool frmSpisok::save()
{
    if (m_readOnly)
        return true; // nothing is ever changed, so nothing is written
    const bool saved = ListSaving::save(m_list, m_dialogs);
    // The list was read again instead (another copy had changed it): it is shown as read.
    if (m_list.takeReloaded()) {
        fillSubjects();
        RefreshSpisok();
        m_cmdSave->setEnabled(false);
    }
    return saved;
}

// Always ends on the first test, or on none when the subject is empty. A caller that wants another
// row must select it afterwards, as deleteTest() does. The open item of the pop-up menu is not set
// here but in subjectSelected() and rightPressInTests().
void frmSpisok::RefreshSpisok()
{
    m_lstTest->clear();
    m_lstTest->addItems(m_model.titlesOf(m_lstPredmet->currentRow()));
    const bool any = m_lstTest->count() > 0;
    if (any)
        m_lstTest->setCurrentRow(0);
    m_mnuOpen->setEnabled(any);
    m_cmdOk->setEnabled(any);
}

// The test list shows one subject's tests, so its row alone does not tell the record; the model
// finds it from both rows. Callers treat 0 as nothing selected and stop.
int frmSpisok::NumTestInSpisok() const
{
    return m_model.recordAt(m_lstPredmet->currentRow(), m_lstTest->currentRow());
}

void frmSpisok::subjectSelected()
{
    RefreshSpisok();
    m_mnuPopupDeleteTest->setEnabled(m_lstTest->currentRow() >= 0);
    const bool notFirst = m_lstPredmet->currentRow() != 0;
    m_mnuPopupRenamePredmet->setEnabled(notFirst);
    m_mnuPopupDeletePredmet->setEnabled(notFirst);
    m_mnuPopupOpen->setEnabled(m_lstTest->count() > 0);
    applyReadOnly();
}

void frmSpisok::editMenuAboutToShow()
{
    m_mnuDelTest->setEnabled(m_lstTest->currentRow() >= 0);
    const bool notFirst = m_lstPredmet->currentRow() != 0;
    m_mnuRename->setEnabled(notFirst);
    m_mnuDel->setEnabled(notFirst);
    applyReadOnly();
}

// With lines of 240 twips, a press 500 twips down gives floor(500 / 240) = row 2, or the last row
// if the list is shorter.
void frmSpisok::rightPressInSubjects(double yPixels)
{
    const double yTwips = Twips::fromPixels(yPixels, logicalDpiY());
    const int row = rightClickRow(yTwips, lineHeightTwips(), m_lstPredmet->count());
    {
        // With the signal blocked, the direct call below refills the tests exactly once, whether
        // the press moved the row or hit the one already current, for which no signal would come.
        const QSignalBlocker blocker(m_lstPredmet);
        m_lstPredmet->setCurrentRow(row);
    }
    subjectSelected();
}

void frmSpisok::rightPressInTests(double yPixels)
{
    const double yTwips = Twips::fromPixels(yPixels, logicalDpiY());
    m_lstTest->setCurrentRow(rightClickRow(yTwips, lineHeightTwips(), m_lstTest->count()));
    const bool any = m_lstTest->count() > 0;
    m_mnuPopupDeleteTest->setEnabled(any);
    m_mnuPopupOpen->setEnabled(any);
    applyReadOnly();
}

// Sends each event to the handler for the object it was meant for. A true result stops the event
// there; the rest must still go to the base class, which relies on its own filter to run the
// sub-window.
bool frmSpisok::eventFilter(QObject *watched, QEvent *event)
{
    bool handled = false;
    // The sub-window watches objects of its own too, some before the lists exist.
    if (m_lstPredmet && m_lstTest) {
        if (watched == m_panel)
            handled = panelKey(event);
        for (QListWidget *list : { m_lstPredmet, m_lstTest }) {
            if (watched != list && watched != list->viewport())
                continue;
            // Taken for the list and its viewport alike, so the keyboard's menu key opens nothing
            // here either.
            if (event->type() == QEvent::ContextMenu)
                return true; // the pop-ups open on the right button's release
            handled = watched == list ? listDeleteKey(list, event) : listMouse(list, event);
        }
    }
    return handled || QMdiSubWindow::eventFilter(watched, event);
}

// Keys the window as a whole answers: Escape is cmdCancel's, Enter the default button cmdOk's.
bool frmSpisok::panelKey(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Escape) {
        // The click runs exitDropping(), so Escape closes the window and drops unsaved edits
        // without a question.
        m_cmdCancel->click();
        return true;
    }
    // While no test can be opened the button is disabled, and Enter is left to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_cmdOk->isEnabled()) {
        m_cmdOk->click();
        return true;
    }
    return false;
}

// In either list the Delete key is the list's own: its release runs the list's delete command
// once, and the menu shortcut of mnuDelTest does not run as well.
bool frmSpisok::listDeleteKey(QListWidget *list, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (!isPlainDelete(event))
            return false;
        // Accepting the override tells Qt to deliver the key as ordinary input and not to look for
        // a matching shortcut.
        event->accept();
        return true;
    case QEvent::KeyRelease:
        // A key held down can send repeated releases; those marked as auto-repeat are skipped, so
        // one long press deletes at most one entry.
        if (!isPlainDelete(event) || static_cast<QKeyEvent *>(event)->isAutoRepeat())
            return false;
        if (list == m_lstPredmet)
            deleteSubject();
        else
            deleteTest();
        return true;
    default:
        return false;
    }
}

// The mouse over a list's rows: the right button selects a row when pressed and opens the
// list's pop-up menu when released; a double click in the test list opens the test.
bool frmSpisok::listMouse(QListWidget *list, QEvent *event)
{
    // Handled right-button events do not reach the view, so its own selection by mouse position
    // cannot replace the row chosen here. The left button's single clicks pass through and select
    // as usual.
    const bool subjects = list == m_lstPredmet;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            if (subjects)
                rightPressInSubjects(mouse->position().y());
            else
                rightPressInTests(mouse->position().y());
        } else {
            QMenu *popup = subjects ? m_mnuPopupPredmet : m_mnuPopupTest;
            popup->popup(mouse->globalPosition().toPoint());
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        if (subjects || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        // Opens the current row, which the first click of the pair, left to the view, has already
        // set; the mouse position is not looked at.
        openTest();
        return true;
    default:
        return false;
    }
}

void frmSpisok::markChanged()
{
    if (m_readOnly)
        return;
    m_cmdSave->setEnabled(true);
    m_model.ListChanged = 1;
}

void frmSpisok::addSubject()
{
    if (m_readOnly)
        return;
    // Said before anything is asked: the list file counts in 16 bits.
    const CatalogueReport full = CatalogueEditing::subjectsFull(m_model);
    if (!full.isEmpty()) {
        full.show(m_dialogs);
        return;
    }
    const QString answer = m_dialogs.input(
        QStringLiteral("Введите название нового предмета:"), QStringLiteral("Добавление предмета"));
    if (answer.isEmpty())
        return;
    const CatalogueEditing::Outcome added = CatalogueEditing::addSubject(m_model, answer);
    if (!added) {
        added.refusal.show(m_dialogs);
        return;
    }
    m_lstPredmet->addItem(m_model.SubjectNames.last());
    markChanged();
}

void frmSpisok::renameSubject()
{
    if (m_readOnly)
        return;
    const int s = m_lstPredmet->currentRow();
    if (s < 0)
        return;
    const QString answer = m_dialogs.input(QStringLiteral("Введите новое название предмета:"),
        QStringLiteral("Переименование предмета"), m_lstPredmet->item(s)->text());
    if (answer.isEmpty())
        return;
    const CatalogueEditing::Outcome renamed = CatalogueEditing::renameSubject(m_model, s, answer);
    if (!renamed) {
        renamed.refusal.show(m_dialogs);
        return;
    }
    m_lstPredmet->item(s)->setText(m_model.subjectName(s));
    markChanged();
}

void frmSpisok::deleteSubject()
{
    if (m_readOnly)
        return;
    int s = m_lstPredmet->currentRow();
    if (s < 0)
        return;
    const QString name = m_model.subjectName(s);
    const CatalogueReport kept = CatalogueEditing::keepsSubject(m_model, s);
    if (!kept.isEmpty()) {
        kept.show(m_dialogs);
        return;
    }
    if (m_dialogs.message(
            QStringLiteral("Вы действительно хотите удалить предмет '") + name + QLatin1Char('\''),
            DialogServices::Icon::Warning, DialogServices::Buttons::YesNo,
            QStringLiteral("Удаление предмета"))
        != DialogServices::Answer::Yes)
        return;

    m_model.removeSubject(s);
    {
        const QSignalBlocker blocker(m_lstPredmet);
        delete m_lstPredmet->takeItem(s);
        if (s + 1 > m_lstPredmet->count())
            s = m_lstPredmet->count() - 1;
        m_lstPredmet->setCurrentRow(s);
    }
    subjectSelected();
    markChanged();
}

void frmSpisok::addTest()
{
    if (m_readOnly)
        return;
    const int subject = m_lstPredmet->currentRow();
    // With no subject selected the record would belong to none and could never be reached.
    if (subject < 0)
        return;
    const CatalogueReport full = CatalogueEditing::testsFull(m_model);
    if (!full.isEmpty()) {
        full.show(m_dialogs);
        return;
    }
    const QString path = m_dialogs.openFile(testFileFilter());
    if (path.isEmpty())
        return;
    const CatalogueEditing::Outcome added = CatalogueEditing::addTest(m_model, path, subject);
    if (!added) {
        added.refusal.show(m_dialogs);
        return;
    }
    RefreshSpisok();
    markChanged();
}

void frmSpisok::deleteTest()
{
    if (m_readOnly)
        return;
    const int r0 = m_lstTest->currentRow();
    if (r0 < 0)
        return;
    if (m_dialogs.message(QStringLiteral("Вы хотите удалить тест '") + m_lstTest->item(r0)->text()
                + QStringLiteral("' из списка?"),
            DialogServices::Icon::Warning, DialogServices::Buttons::YesNo,
            QStringLiteral("Удаление теста из списка"))
        != DialogServices::Answer::Yes)
        return;
    const int r = NumTestInSpisok();
    if (r == 0)
        return;
    m_model.removeTest(r);

    const int rowsBefore = m_lstTest->count();
    const int select = r0 + 2 > rowsBefore ? rowsBefore - 2 : r0;
    RefreshSpisok();
    m_lstTest->setCurrentRow(select);
    markChanged();
}

void frmSpisok::openTest()
{
    const int r = NumTestInSpisok();
    if (r == 0)
        return;
    // A copy, not a reference: close() may save, and saving may read the list again.
    const QString path = m_model.TestPaths.at(r);
    if (TestFile::canOpen(path)) {
        // openNewTestWindow() takes no argument; the path is left in the shared state before it is
        // called.
        m_state.TestFilePath = path;
        // The window may stay open (its closing prompt was cancelled); the test opens all the
        // same. A closed window is deleted only later, so the frame is still at hand.
        FrameServices &frame = m_frame;
        close();
        frame.openNewTestWindow();
        return;
    }
    m_dialogs.message(QStringLiteral("Невозможно открыть Файл '") + path
            + QStringLiteral("'. Возможно он был переименован или перенесен в "
                             "другое место. Так как файл теста отсутствует, то "
                             "тест будет исключен из списка. Для помещения теста "
                             "в список, создайте новую запись с указанием "
                             "расположения файла теста!"),
        DialogServices::Icon::Warning, DialogServices::Buttons::Ok,
        QStringLiteral("Ошибка открытия файла"));
    // Works on the same current row and asks first, so the entry stays if the user answers No.
    deleteTest();
}

void frmSpisok::saveButton()
{
    if (save())
        m_cmdSave->setEnabled(false);
}

// Saves even when nothing was changed. After a failed save the window stays open.
void frmSpisok::exitSaving()
{
    if (save())
        close();
}

void frmSpisok::exitDropping()
{
    // Cleared before close(), so that closeEvent() finds no changes and does not ask.
    m_model.ListChanged = 0;
    close();
}

// Every way of closing ends here, including close() in openTest(). Cancel, or Yes with a failed
// save, ignores the event and leaves the window and its edits in place; save() runs only on Yes.
void frmSpisok::closeEvent(QCloseEvent *event)
{
    if (m_model.ListChanged == 1) {
        const DialogServices::Answer answer
            = m_dialogs.message(QStringLiteral("Список был изменен! Сохранить текущие изменения?"),
                DialogServices::Icon::Warning, DialogServices::Buttons::YesNoCancel,
                QStringLiteral("Список не сохранен!"));
        // A save that fails keeps the window open with its changes; the message said why.
        const bool close = answer == DialogServices::Answer::No
            || (answer == DialogServices::Answer::Yes && save());
        if (!close) {
            event->ignore();
            return;
        }
    }
    QMdiSubWindow::closeEvent(event);
}
