#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

// Who takes the test: asked before each run when the journal is to carry the student's name.
// Both the name and the class are required; blanks around them are dropped.
class frmStudent : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxLength = 60;

    struct Student
    {
        QString name;
        QString className;
    };

    // classes: the classes to pick from; empty, and the class is typed in.
    explicit frmStudent(const QStringList &classes, QWidget *parent = nullptr);

    // Shows the dialog modally; nothing when it was cancelled.
    static std::optional<Student> ask(const QStringList &classes, QWidget *parent);

    Student student() const;

private:
    void updateOk();

    QLineEdit *m_txtName = nullptr;
    QComboBox *m_cboClass = nullptr;
    QPushButton *m_cmdOK = nullptr;
};
