#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// What covers a test that was left in the exam mode: «Тест приостановлен. Позовите учителя.» and
// a field for the teacher's password. It only asks; the test window checks the password.
class ExamLockScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit ExamLockScreen(QWidget *parent = nullptr);

    // Covers the parent and takes the focus into the password field.
    void lock();
    // A wrong password: said under the field, which is emptied.
    void refuse();

Q_SIGNALS:
    void passwordEntered(const QString &typed);

protected:
    // Enter stays here: passed on, it would reach the test behind and answer its question.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void submit();

    QLabel *m_lblLocked = nullptr;
    QLineEdit *m_txtPassword = nullptr;
    QPushButton *m_cmdUnlock = nullptr;
    QLabel *m_lblRefused = nullptr;
};
