#include "runner/frmStudent.h"

#include "widgets/CaptionStrip.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

frmStudent::frmStudent(const QStringList &classes, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStudent"));
    setWindowTitle(QStringLiteral("Кто проходит тест"));
    CaptionStrip::addTo(this); // the title, where no title bar shows it
    m_txtName = new QLineEdit(this);
    m_txtName->setObjectName(QStringLiteral("txtName"));
    m_txtName->setMaxLength(MaxLength);
    // Room for a long surname and name without scrolling.
    m_txtName->setMinimumWidth(m_txtName->fontMetrics().averageCharWidth() * 36);
    m_cboClass = new QComboBox(this);
    m_cboClass->setObjectName(QStringLiteral("cboClass"));
    if (classes.isEmpty()) {
        m_cboClass->setEditable(true);
        m_cboClass->lineEdit()->setMaxLength(MaxLength);
    } else {
        m_cboClass->addItems(classes);
        m_cboClass->setCurrentIndex(-1);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_cmdOK = buttons->button(QDialogButtonBox::Ok);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Фамилия и имя"), m_txtName);
    form->addRow(QStringLiteral("&Класс"), m_cboClass);
    form->addRow(buttons);

    connect(m_txtName, &QLineEdit::textChanged, this, &frmStudent::updateOk);
    connect(m_cboClass, &QComboBox::currentTextChanged, this, &frmStudent::updateOk);
    updateOk();
}

frmStudent::Student frmStudent::student() const
{
    // The boxes limit typed text only; a listed class longer than 60 characters is cut here.
    return { m_txtName->text().trimmed().left(MaxLength),
        m_cboClass->currentText().trimmed().left(MaxLength) };
}

void frmStudent::updateOk()
{
    const Student s = student();
    m_cmdOK->setEnabled(!s.name.isEmpty() && !s.className.isEmpty());
}

std::optional<frmStudent::Student> frmStudent::ask(const QStringList &classes, QWidget *parent)
{
    frmStudent dialog(classes, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const Student s = dialog.student();
    // Even an accepted dialog gives nothing unless both values are filled in.
    if (s.name.isEmpty() || s.className.isEmpty())
        return std::nullopt;
    return s;
}
