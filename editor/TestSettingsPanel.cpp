#include "editor/TestSettingsPanel.h"

#include "core/Cp1251.h"
#include "editor/CodePageMark.h"
#include "editor/EditField.h"
#include "editor/EditorDocument.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

TestSettingsPanel::TestSettingsPanel(EditorDocument &document, QWidget *parent)
    : QGroupBox(QStringLiteral("Тест"), parent)
    , m_document(document)
{
    auto *form = new QFormLayout(this);
    m_title = new QLineEdit;
    m_title->setAccessibleName(QStringLiteral("Название теста"));
    m_title->setMaxLength(int(TestFile::MaxTextLength));
    form->addRow(QStringLiteral("&Название:"), m_title);
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) {
        CodePageMark::mark(m_title, text);
        if (m_showing)
            return;
        EditableTest next = m_document.test();
        next.title = text;
        m_document.edit(QStringLiteral("название теста"), next, TitleField);
    });

    m_askCount = new QSpinBox;
    m_askCount->setAccessibleName(QStringLiteral("Задавать вопросов"));
    m_askCount->setRange(0, TestFile::MaxRows);
    m_askCount->setSpecialValueText(QStringLiteral("все"));
    form->addRow(QStringLiteral("&Задавать вопросов:"), m_askCount);
    connect(m_askCount, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_showing)
            return;
        EditableTest next = m_document.test();
        next.setAskCount(value);
        m_document.edit(QStringLiteral("число задаваемых вопросов"), next, AskField);
    });

    m_timeLimit = new QSpinBox;
    m_timeLimit->setAccessibleName(QStringLiteral("Время на вопрос"));
    m_timeLimit->setRange(0, 32767);
    m_timeLimit->setSpecialValueText(QStringLiteral("без ограничения"));
    m_timeLimit->setSuffix(QStringLiteral(" с"));
    form->addRow(QStringLiteral("&Время на вопрос:"), m_timeLimit);
    connect(m_timeLimit, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_showing)
            return;
        EditableTest next = m_document.test();
        next.setTimeLimit(value);
        m_document.edit(QStringLiteral("время на вопрос"), next, TimeField);
    });

    m_password = new QLineEdit;
    m_password->setAccessibleName(QStringLiteral("Пароль"));
    m_password->setMaxLength(EditableTest::MaxPasswordLength);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("нет"));
    m_showPassword = new QToolButton;
    m_showPassword->setText(QStringLiteral("Показать"));
    m_showPassword->setAccessibleName(QStringLiteral("Показать пароль"));
    m_showPassword->setCheckable(true);
    m_showPassword->setFocusPolicy(Qt::StrongFocus);
    connect(m_showPassword, &QToolButton::toggled, this,
        [this](bool on) { m_password->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(m_showPassword);
    auto *passwordLabel = new QLabel(QStringLiteral("П&ароль:"));
    passwordLabel->setBuddy(m_password);
    form->addRow(passwordLabel, passwordRow);
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Only characters a key types: printable ones of the code page.
        QString typable;
        for (QChar c : text) {
            const int code = Cp1251::codeOf(c);
            if (TestFile::isTypablePasswordCode(code) && c != QLatin1Char(' '))
                typable += c;
        }
        if (typable != text)
            m_password->setText(typable);
        if (m_showing)
            return;
        EditableTest next = m_document.test();
        next.setPassword(typable);
        m_document.edit(QStringLiteral("пароль"), next, PasswordField);
    });
}

void TestSettingsPanel::showTest()
{
    m_showing = true;
    const EditableTest &test = m_document.test();
    CodePageMark::setLineText(m_title, test.title);
    m_askCount->setMaximum(qMax(1, int(test.questions.size())));
    m_askCount->setValue(test.askAll ? 0 : test.askCount());
    m_timeLimit->setValue(test.timeLimit());
    if (m_password->text() != test.password())
        m_password->setText(test.password());
    m_showing = false;
}
