#pragma once

#include <QGroupBox>

class EditorDocument;
class QLineEdit;
class QSpinBox;
class QToolButton;

// The test's own settings: its title, how many questions are asked, the time for each and the
// password. Each change is an edit of the document.
class TestSettingsPanel final : public QGroupBox
{
    Q_OBJECT
public:
    explicit TestSettingsPanel(EditorDocument &document, QWidget *parent = nullptr);

    // Shows the document's test.
    void showTest();

    QLineEdit *titleBox() const { return m_title; }
    QSpinBox *askCountBox() const { return m_askCount; }
    QSpinBox *timeLimitBox() const { return m_timeLimit; }
    QLineEdit *passwordBox() const { return m_password; }

private:
    EditorDocument &m_document;
    bool m_showing = false; // the boxes are being filled: their changes are no edits
    QLineEdit *m_title = nullptr;
    QSpinBox *m_askCount = nullptr;
    QSpinBox *m_timeLimit = nullptr;
    QLineEdit *m_password = nullptr;
    QToolButton *m_showPassword = nullptr;
};
