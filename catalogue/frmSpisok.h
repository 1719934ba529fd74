#pragma once

#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"

#include <QMdiSubWindow>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class DialogServices;
class FrameServices;
class QAction;
class QListWidget;
class QMenu;
class QPushButton;
struct GlobalModul;

// The catalogue editor: subjects on the left, the tests of the selected subject on the right.
// It owns the catalogue model from its load to its closing; the list file is touched only by
// the load and the save commands. Closing with unsaved changes asks whether to save.
// The frame adds it to its QMdiArea, then calls Load(); when Load() fails the frame discards it.
// Its menu-bar menus are offered as actions(), as the test window's are.
class frmSpisok : public QMdiSubWindow
{
    Q_OBJECT
public:
    static constexpr double OuterWidth = 7125;
    static constexpr double OuterHeight = 5400;

    frmSpisok(GlobalModul &state, DialogServices &dialogs, FrameServices &frame,
        QWidget *parent = nullptr);

    // The window's load: places it, reads the catalogue, fills the lists and shows it.
    // False when the catalogue could not be located (the message has been shown).
    bool Load();

    // Refills the test list with the tests of the selected subject and sets the open commands.
    void RefreshSpisok();
    // The record (1-based) behind the selected row of the test list, 0 when none.
    int NumTestInSpisok() const;

    const CatalogueModel &model() const { return m_model; }

    // Read-only (the exam mode): no subject or test is added, renamed or deleted and the list is
    // never saved; the commands are disabled and refused when run all the same. Set before Load().
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Top left corner in the frame's client area: centred across, at a third down.
    static QPointF placementTwips(const QSizeF &clientTwips);
    // Where a control stands inside the window, in twips (empty for an unknown name).
    static QRectF controlTwips(const QString &objectName);

    // The height of the text "1" in the window's own font, in twips (the right-click rows).
    double lineHeightTwips() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createMenus();
    void placeControls();

    void subjectSelected();
    void editMenuAboutToShow();
    // What the event filter handles, each true when it took the event.
    bool panelKey(QEvent *event);
    bool listDeleteKey(QListWidget *list, QEvent *event);
    bool listMouse(QListWidget *list, QEvent *event);
    void rightPressInSubjects(double yPixels);
    void rightPressInTests(double yPixels);
    void markChanged();
    // Disables the commands that change the list, when it is read-only.
    void applyReadOnly();
    void fillSubjects();
    // The save command; the lists are filled anew when it read the list again instead.
    bool save();

    void addSubject();
    void renameSubject();
    void deleteSubject();
    void addTest();
    void deleteTest();
    void openTest();
    void saveButton();
    void exitSaving();
    void exitDropping();

    GlobalModul &m_state;
    DialogServices &m_dialogs;
    FrameServices &m_frame;
    CatalogueModel m_model;
    ListFile m_list;

    QWidget *m_panel = nullptr;
    QListWidget *m_lstPredmet = nullptr;
    QListWidget *m_lstTest = nullptr;
    QPushButton *m_cmdOk = nullptr;
    QPushButton *m_cmdSave = nullptr;
    QPushButton *m_cmdCancel = nullptr;

    QMenu *m_mnuPopupPredmet = nullptr;
    QMenu *m_mnuPopupTest = nullptr;
    QAction *m_mnuOpen = nullptr;
    QAction *m_mnuDel = nullptr;
    QAction *m_mnuRename = nullptr;
    QAction *m_mnuDelTest = nullptr;
    QAction *m_mnuPopupDeletePredmet = nullptr;
    QAction *m_mnuPopupRenamePredmet = nullptr;
    QAction *m_mnuPopupOpen = nullptr;
    QAction *m_mnuPopupDeleteTest = nullptr;
    QList<QAction *> m_changingCommands; // what a read-only list disables
    bool m_readOnly = false;
};
