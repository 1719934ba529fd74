#pragma once

#include "runner/EditableTest.h"

#include <QGroupBox>
#include <QPixmap>

#include <array>

class EditorDocument;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The question being edited: its text, its answers and the right one, its picture and the look
// of its texts. Each change is an edit of the document; the choice of a picture file is asked
// of the window.
class QuestionPanel final : public QGroupBox
{
    Q_OBJECT
public:
    explicit QuestionPanel(EditorDocument &document, QWidget *parent = nullptr);

    // Shows the document's question being edited; disabled when there is none.
    void showQuestion();

    QPlainTextEdit *textBox() const { return m_text; }
    QLineEdit *answerBox(int index) const { return m_answers[size_t(index)]; }
    QRadioButton *rightButton(int index) const { return m_right[size_t(index)]; }
    QPushButton *pictureButton() const { return m_picture; }
    QComboBox *questionFontBox() const { return m_questionFont; }

Q_SIGNALS:
    void addAnswerRequested();
    void pictureRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitPicture();
    void buildAnswers();
    void buildPicture();
    void buildLook();
    void chainTabs();
    void showPicture(const EditableQuestion &q);

    EditorDocument &m_document;
    bool m_showing = false; // the boxes are being filled: their changes are no edits
    QPlainTextEdit *m_text = nullptr;
    std::array<QRadioButton *, EditableTest::MaxAnswers> m_right {};
    std::array<QLineEdit *, EditableTest::MaxAnswers> m_answers {};
    std::array<QToolButton *, EditableTest::MaxAnswers> m_removeAnswer {};
    QPushButton *m_addAnswer = nullptr;
    QPushButton *m_picture = nullptr;
    QPushButton *m_noPicture = nullptr;
    QLabel *m_pictureView = nullptr;
    QPixmap m_pictureWhole; // the question's picture as read, scaled into the view as it is sized
    QComboBox *m_questionFont = nullptr;
    QDoubleSpinBox *m_questionSize = nullptr;
    QComboBox *m_questionColor = nullptr;
    QComboBox *m_answerFont = nullptr;
    QDoubleSpinBox *m_answerSize = nullptr;
    QComboBox *m_answerColor = nullptr;
};
