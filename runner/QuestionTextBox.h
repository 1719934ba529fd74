#pragma once

#include <QAbstractScrollArea>
#include <QTextOption>

#include <memory>
#include <vector>

class QTextLayout;

// A question or answer box of the test window: read-only text with a vertical scroll bar,
// drawn exactly as a read-only QPlainTextEdit draws it (its frame, its margin of 4 pixels, its
// wrapping, its scrolling a line at a time, the bounds of its scroll bar), but light. The text
// edit builds a document with a cursor and an undo history for every text; this box keeps the
// text and one QTextLayout per paragraph, laid out once for each text, font, wrap mode and width,
// and only when the paragraph is drawn or measured (as the text edit lays out its blocks): a
// question's text, font and size set one after another cost one layout.
//
// Clicks give it the focus as they give it to a text edit (the test window passes that focus on
// to an option); it offers no selection, caret, context menu or zoom. A screen reader finds it
// as an editable text that is read-only, with its whole text.
class QuestionTextBox : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // Where a paragraph stands in the text.
    struct Span
    {
        qsizetype start = 0;
        qsizetype length = 0;
    };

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
    // A change that needs new layouts (text, font, wrap mode, width) or only new scroll bar
    // bounds (height, shown); both are done once, before the next paint.
    void relayoutLater();
    void adjustLater(bool repaint = true);
    void ensureLaidOut();
    void forgetLayouts();
    // A paragraph is laid out when it is first drawn or measured; until then it counts as one
    // line, as a text edit counts a block it has not laid out yet.
    QTextLayout &laidOut(int paragraph);
    int lineCountOf(int paragraph) const;
    int firstLineOf(int paragraph);
    int paragraphOfLine(int line);
    void adjustScrollBar();
    void setTopLine(int line, int dx = 0);
    double verticalOffset(int paragraph, int line);
    double verticalOffset() { return verticalOffset(m_topParagraph, m_topLine) + m_fracture; }
    // The height a paragraph's lines take, with the bottom margin after the last one.
    double paragraphHeight(int paragraph);
    // Where a paragraph's top stands below the top paragraph's, as a text edit finds it.
    double distanceFromTop(int paragraph);
    void tellTextChanged(const QString &before);

    QString m_text;
    QTextOption::WrapMode m_wrapMode = QTextOption::WrapAtWordBoundaryOrAnywhere;
    std::vector<Span> m_paragraphs;
    std::vector<std::unique_ptr<QTextLayout>> m_layouts; // null: not laid out yet
    std::vector<int> m_firstLines; // of each paragraph, counted through the whole text
    bool m_linesCounted = false;
    bool m_grew = false; // a paragraph laid out took more than one line
    double m_widestLine = 0; // with both margins, of the paragraphs laid out
    bool m_layoutDirty = true;
    bool m_scrollDirty = true;
    bool m_pending = false; // a call to ensureLaidOut() is posted
    int m_topParagraph = 0;
    int m_topLine = 0; // within the top paragraph
    double m_fracture = 0; // what a scroll by whole pixels left over
};
