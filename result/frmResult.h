#pragma once

#include <QDialog>

class DialogServices;
struct GlobalModul;

// The grade of a finished run: modal, closed only by OK, locked by the test's password.
class frmResult : public QDialog
{
    Q_OBJECT
public:
    frmResult(const GlobalModul &state, DialogServices &dialogs, QWidget *parent = nullptr);

    // Creates the window afresh, shows it modally and returns when it has closed.
    static void showModal(const GlobalModul &state, DialogServices &dialogs,
                          QWidget *parent = nullptr);

private:
    const GlobalModul &m_state;
    DialogServices &m_dialogs;
};
