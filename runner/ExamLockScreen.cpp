#include "runner/ExamLockScreen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ExamLockScreen::ExamLockScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("examLockScreen"));
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor(255, 255, 224));
    setPalette(look);

    m_lblLocked = new QLabel(QStringLiteral("Тест приостановлен. Позовите учителя."), this);
    m_lblLocked->setObjectName(QStringLiteral("lblLocked"));
    m_lblLocked->setAlignment(Qt::AlignCenter);
    m_lblLocked->setWordWrap(true);
    QFont big = m_lblLocked->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_lblLocked->setFont(big);

    auto *lblPassword = new QLabel(QStringLiteral("Пароль &учителя:"), this);
    m_txtPassword = new QLineEdit(this);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_txtPassword->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    lblPassword->setBuddy(m_txtPassword);
    m_cmdUnlock = new QPushButton(QStringLiteral("&Продолжить"), this);
    m_cmdUnlock->setObjectName(QStringLiteral("cmdUnlock"));
    m_lblRefused = new QLabel(this);
    m_lblRefused->setObjectName(QStringLiteral("lblRefused"));
    m_lblRefused->setAlignment(Qt::AlignCenter);

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(lblPassword);
    row->addWidget(m_txtPassword);
    row->addWidget(m_cmdUnlock);
    row->addStretch();
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(m_lblLocked);
    column->addLayout(row);
    column->addWidget(m_lblRefused);
    column->addStretch();

    connect(m_txtPassword, &QLineEdit::returnPressed, this, &ExamLockScreen::submit);
    connect(m_cmdUnlock, &QPushButton::clicked, this, &ExamLockScreen::submit);
    hide();
}

void ExamLockScreen::lock()
{
    m_txtPassword->clear();
    m_lblRefused->clear();
    if (parentWidget() != nullptr)
        setGeometry(parentWidget()->rect());
    show();
    raise();
    m_txtPassword->setFocus();
}

void ExamLockScreen::refuse()
{
    m_txtPassword->clear();
    m_lblRefused->setText(QStringLiteral("Пароль неверен."));
    m_txtPassword->setFocus();
}

void ExamLockScreen::submit()
{
    const QString typed = m_txtPassword->text();
    m_txtPassword->clear(); // the password stays nowhere longer than needed
    if (!typed.isEmpty())
        Q_EMIT passwordEntered(typed);
}

void ExamLockScreen::keyPressEvent(QKeyEvent *event)
{
    event->accept(); // no key goes on to the test behind
}
