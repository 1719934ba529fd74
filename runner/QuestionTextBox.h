#pragma once

#include <QAbstractScrollArea>
#include <QTextOption>

#include <memory>
#include <vector>

class QTextLayout;

// A question or answer box of the test window: read-only text with a vertical scroll bar,
// drawn exactly as a read-only QPlainTextEdit draws it (its frame, its margin of 4 pixels, its
// wrapping, its scrolling a line at a time), but light. The text edit builds a document with a
// cursor and an undo history for every text and lays it out again for each change of font, wrap
// mode and text; this box keeps one QTextLayout per paragraph, laid out once for each text, font,
// wrap mode and width, and only when it is next shown: a question's text, font and size set one
// after another cost one layout.
//
// Clicks give it the focus as they give it to a text edit (the test window passes that focus on
// to an option); it offers no selection, caret, context menu or zoom. A screen reader finds it
// as an editable text that is read-only, with its whole text.
class QuestionTextBox : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit QuestionTextBox(QWidget *parent = nullptr);
    ~QuestionTextBox() override;

    void setPlainText(const QString &text);
    // The text as a text edit gives it back: each line end as "\n", a no-break space as a space.
    QString toPlainText() const;
    void clear() { setPlainText(QString()); }
    bool isReadOnly() const { return true; }

    void setWordWrapMode(QTextOption::WrapMode mode);
    QTextOption::WrapMode wordWrapMode() const { return m_wrapMode; }

Q_SIGNALS:
    void textChanged();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A change that needs a new layout (text, font, wrap mode, width) or only new scroll bar
    // bounds (height, shown); both are done once, before the next paint.
    void relayoutLater();
    void adjustLater();
    void ensureLaidOut();
    void layOut();
    void adjustScrollBar();
    // The paragraph and its line at the top of the view for a line number of the whole text.
    void setTopLine(int line, int dx = 0);
    double verticalOffset(int paragraph, int line) const;
    double verticalOffset() const { return verticalOffset(m_topParagraph, m_topLine) + m_fracture; }
    // The height a paragraph's lines take, with the bottom margin after the last one.
    double paragraphHeight(size_t paragraph) const;
    void tellTextChanged(const QString &before);

    QString m_text;
    QTextOption::WrapMode m_wrapMode = QTextOption::WrapAtWordBoundaryOrAnywhere;
    std::vector<std::unique_ptr<QTextLayout>> m_paragraphs;
    std::vector<int> m_firstLines; // of each paragraph, counted through the whole text
    int m_lineCount = 0;
    double m_widestLine = 0; // with both margins
    bool m_layoutDirty = true;
    bool m_scrollDirty = true;
    bool m_pending = false; // a call to ensureLaidOut() is posted
    int m_topParagraph = 0;
    int m_topLine = 0; // within the top paragraph
    double m_fracture = 0; // what a scroll by whole pixels left over
};
