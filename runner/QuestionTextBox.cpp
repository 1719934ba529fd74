#include "runner/QuestionTextBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <climits>

namespace {

// What a text edit keeps round its text (QTextDocument's margin), and the width it keeps free
// for its caret at the right.
constexpr double Margin = 4;
constexpr int CaretWidth = 1;
// A text edit's tab stops, in pixels.
constexpr double TabStop = 80;

// Where a text edit starts a new paragraph: at "\r\n", "\n" or "\r", and at the separators a
// document itself uses.
bool endsParagraph(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0)
        || c == QChar(0xFDD1);
}

// Where each paragraph of a text stands in it, found without copying any.
std::vector<QuestionTextBox::Span> paragraphsOf(const QString &text)
{
    std::vector<QuestionTextBox::Span> paragraphs;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!endsParagraph(text.at(i)))
            continue;
        paragraphs.push_back({ start, i - start });
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    paragraphs.push_back({ start, text.size() - start });
    return paragraphs;
}

// What a screen reader finds: an editable text that is read-only, as a read-only text edit is,
// with the box's whole text; nothing in it can be selected.
class TextBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TextBoxAccessible(QuestionTextBox *box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    { }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? plain() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectableText = true;
        s.multiLine = true;
        s.readOnly = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = plain();
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, all.size());
        const qsizetype end = std::clamp<qsizetype>(endOffset, start, all.size());
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(plain().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QString plain() const { return static_cast<QuestionTextBox *>(object())->toPlainText(); }
};

QAccessibleInterface *textBoxFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("QuestionTextBox"))
        return nullptr;
    auto *box = qobject_cast<QuestionTextBox *>(object);
    return box != nullptr ? new TextBoxAccessible(box) : nullptr;
}

} // namespace

QuestionTextBox::QuestionTextBox(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_paragraphs { Span() }
{
    static const bool accessible = (QAccessible::installFactory(textBoxFactory), true);
    Q_UNUSED(accessible)
    // As a text edit: it takes the focus by click and by Tab, scrolls a line a step, and shows
    // the text cursor over its text.
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(1);
    viewport()->setCursor(Qt::IBeamCursor);
    forgetLayouts();
}

QuestionTextBox::~QuestionTextBox() = default;

void QuestionTextBox::setPlainText(const QString &text)
{
    const QString before = std::exchange(m_text, text);
    m_paragraphs = paragraphsOf(m_text);
    m_topParagraph = m_topLine = 0;
    m_fracture = 0;
    m_widestLine = 0;
    relayoutLater();
    tellTextChanged(before);
}

QString QuestionTextBox::toPlainText() const
{
    QString plain;
    plain.reserve(m_text.size());
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        const QChar c = m_text.at(i);
        if (c == u'\r' && i + 1 < m_text.size() && m_text.at(i + 1) == u'\n')
            continue; // one line end
        if (endsParagraph(c) || c == QChar::LineSeparator)
            plain.append(u'\n');
        else if (c == QChar::Nbsp)
            plain.append(u' ');
        else
            plain.append(c);
    }
    return plain;
}

void QuestionTextBox::setWordWrapMode(QTextOption::WrapMode mode)
{
    if (mode == m_wrapMode)
        return;
    m_wrapMode = mode;
    relayoutLater();
}

// A text edit tells a screen reader what changed in its text; so does this box, the removed
// text given as blanks of its length, as a text edit gives it.
void QuestionTextBox::tellTextChanged(const QString &before)
{
    if (QAccessible::isActive() && (!before.isEmpty() || !m_text.isEmpty())) {
        QString added; // the paragraphs, as a document separates them
        for (size_t p = 0; p < m_paragraphs.size(); ++p) {
            if (p > 0)
                added.append(QChar::ParagraphSeparator);
            added.append(QStringView(m_text).mid(m_paragraphs[p].start, m_paragraphs[p].length));
        }
        const QString removed(before.size(), u' ');
        if (before.isEmpty()) {
            QAccessibleTextInsertEvent inserted(this, 0, added);
            QAccessible::updateAccessibility(&inserted);
        } else if (m_text.isEmpty()) {
            QAccessibleTextRemoveEvent gone(this, 0, removed);
            QAccessible::updateAccessibility(&gone);
        } else {
            QAccessibleTextUpdateEvent updated(this, 0, removed, added);
            QAccessible::updateAccessibility(&updated);
        }
    }
    Q_EMIT textChanged();
}

void QuestionTextBox::forgetLayouts()
{
    m_layouts.clear();
    m_layouts.resize(m_paragraphs.size());
    m_linesCounted = false;
}

void QuestionTextBox::relayoutLater()
{
    forgetLayouts();
    adjustLater();
}

// Done by a posted call, which comes before the paint that the event loop posts at a lower
// priority: the text, font and size of a new question set one after another cost one layout.
void QuestionTextBox::adjustLater(bool repaint)
{
    m_scrollDirty = true;
    if (repaint)
        viewport()->update();
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this, [this] { ensureLaidOut(); }, Qt::QueuedConnection);
}

void QuestionTextBox::ensureLaidOut()
{
    m_pending = false;
    if (m_scrollDirty)
        adjustScrollBar();
}

void QuestionTextBox::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayoutLater();
}

void QuestionTextBox::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    adjustLater();
}

void QuestionTextBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (event->oldSize().width() != event->size().width()) {
        m_widestLine = viewport()->width(); // as a text edit's layout takes a new width
        relayoutLater();
    } else {
        adjustLater();
    }
}

// A paragraph laid out as a text edit lays out a block of plain text: lines of the view's width
// less both margins, leading included, one under the other.
QTextLayout &QuestionTextBox::laidOut(int paragraph)
{
    std::unique_ptr<QTextLayout> &layout = m_layouts[size_t(paragraph)];
    if (layout)
        return *layout;
    layout = std::make_unique<QTextLayout>(
        m_text.mid(m_paragraphs[size_t(paragraph)].start, m_paragraphs[size_t(paragraph)].length),
        QFont(font(), viewport()), viewport());
    QTextOption option;
    option.setWrapMode(m_wrapMode);
    option.setTabStopDistance(TabStop);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    const int width = viewport()->width();
    const double available = (width > 0 ? double(width) : double(INT_MAX)) - 2 * Margin;
    double height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(available);
        line.setPosition(QPointF(Margin, height));
        height += line.height();
        if (line.leading() < 0)
            height += qCeil(line.leading());
        m_widestLine = std::max(m_widestLine, line.naturalTextWidth() + 2 * Margin);
    }
    layout->endLayout();
    if (layout->lineCount() != 1) {
        m_linesCounted = false;
        m_grew = true;
    }
    return *layout;
}

int QuestionTextBox::lineCountOf(int paragraph) const
{
    const QTextLayout *layout = m_layouts[size_t(paragraph)].get();
    return layout != nullptr ? layout->lineCount() : 1;
}

int QuestionTextBox::firstLineOf(int paragraph)
{
    if (!m_linesCounted) {
        m_firstLines.resize(m_layouts.size() + 1);
        int line = 0;
        for (size_t p = 0; p < m_layouts.size(); ++p) {
            m_firstLines[p] = line;
            line += lineCountOf(int(p));
        }
        m_firstLines[m_layouts.size()] = line;
        m_linesCounted = true;
    }
    return m_firstLines[size_t(paragraph)];
}

int QuestionTextBox::paragraphOfLine(int line)
{
    firstLineOf(0);
    const auto end = m_firstLines.end() - 1; // the entry past the last paragraph
    const auto after = std::upper_bound(m_firstLines.begin(), end, line);
    return int(std::max<std::ptrdiff_t>(0, after - m_firstLines.begin() - 1));
}

double QuestionTextBox::paragraphHeight(int paragraph)
{
    const double lines = laidOut(paragraph).boundingRect().bottom();
    return size_t(paragraph) + 1 == m_layouts.size() ? lines + Margin : lines;
}

// The bounds of the scroll bar as a text edit sets them: a line a step, at most so far that the
// last lines fill the view.
void QuestionTextBox::adjustScrollBar()
{
    m_scrollDirty = false;
    QScrollBar *bar = verticalScrollBar();
    const int paragraphs = int(m_layouts.size());
    int last = 0;
    int page = 0;
    if (isVisible()) {
        const double visible = viewport()->rect().height() - Margin - 1;
        double y = 0;
        int fromBottom = 0;
        for (int p = paragraphs - 1; p >= 0; --p) {
            y += paragraphHeight(p);
            const QTextLayout &layout = laidOut(p);
            const int lines = layout.lineCount();
            if (y > visible) {
                int line = 0;
                while (line < lines && layout.lineAt(line).naturalTextRect().top() < y - visible)
                    ++line;
                fromBottom += lines - line;
                break;
            }
            fromBottom += lines;
        }
        last = qMax(0, firstLineOf(paragraphs - 1) + lineCountOf(paragraphs - 1) - fromBottom);
        page = fromBottom;
    } else {
        last = qMax(0, firstLineOf(paragraphs - 1) + lineCountOf(paragraphs - 1) - 1);
        const int spacing = fontMetrics().lineSpacing();
        page = spacing != 0 ? viewport()->height() / spacing : 0;
    }
    bar->setRange(0, last);
    bar->setPageStep(page);
    {
        const QSignalBlocker quiet(bar);
        bar->setValue(firstLineOf(m_topParagraph) + m_topLine);
    }
    setTopLine(bar->value());
}

double QuestionTextBox::verticalOffset(int paragraph, int line)
{
    double offset = 0;
    if (line > 0) {
        const QTextLayout &layout = laidOut(paragraph);
        if (line <= layout.lineCount())
            offset = layout.lineAt(line - 1).naturalTextRect().bottom();
    }
    if (paragraph == 0 && line == 0)
        offset -= Margin;
    return offset;
}

// Paragraphs far off (more than two views away) are not laid out to find it: as a text edit
// does, the distance is then taken as far as they were measured.
double QuestionTextBox::distanceFromTop(int paragraph)
{
    int current = m_topParagraph;
    double offset = 0;
    double height = paragraphHeight(current);
    const int reach = int(height);
    const int view = viewport()->height();
    while (current < paragraph && offset - reach <= 2 * view) {
        offset += height;
        height = paragraphHeight(++current);
    }
    while (current > paragraph && offset + reach >= -view) {
        height = paragraphHeight(--current);
        offset -= height;
    }
    if (current > paragraph)
        offset -= paragraphHeight(paragraph);
    return offset;
}

void QuestionTextBox::setTopLine(int line, int dx)
{
    int paragraph = paragraphOfLine(line);
    int within = qMax(0, line - firstLineOf(paragraph));
    QScrollBar *bar = verticalScrollBar();
    const int top = firstLineOf(paragraph) + within;
    if (top > bar->maximum()) {
        paragraph = paragraphOfLine(bar->maximum());
        within = bar->maximum() - firstLineOf(paragraph);
    }
    {
        const QSignalBlocker quiet(bar);
        bar->setValue(top);
    }
    if (dx == 0 && paragraph == m_topParagraph && within == m_topLine)
        return;
    if (!viewport()->updatesEnabled() || !viewport()->isVisible()) {
        m_topParagraph = paragraph;
        m_topLine = within;
        m_fracture = 0;
        return;
    }
    // The view moves by whole pixels; what is left over stays in the offset, as in a text edit.
    const double exact
        = -distanceFromTop(paragraph) + verticalOffset() - verticalOffset(paragraph, within);
    const int dy = int(exact);
    m_fracture = exact - dy;
    m_topParagraph = paragraph;
    m_topLine = within;
    {
        const QSignalBlocker quiet(bar);
        bar->setValue(firstLineOf(paragraph) + within);
    }
    if (dx != 0 || dy != 0) {
        viewport()->scroll(isRightToLeft() ? -dx : dx, dy);
    } else {
        viewport()->update();
        m_fracture = 0;
    }
}

void QuestionTextBox::scrollContentsBy(int dx, int)
{
    setTopLine(verticalScrollBar()->value(), dx);
}

void QuestionTextBox::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // as a text edit takes it, so that its release comes here too
}

void QuestionTextBox::paintEvent(QPaintEvent *event)
{
    if (m_scrollDirty)
        ensureLaidOut();
    QPainter painter(viewport());
    QPointF offset(0, -verticalOffset());
    QRect area = event->rect();
    const QRect view = viewport()->rect();
    // Nothing is drawn in the right margin, as a text edit keeps it clear.
    const int right
        = int(offset.x() + qMax(double(view.width()), m_widestLine) - Margin + CaretWidth);
    area.setRight(qMin(area.right(), right));
    painter.setClipRect(area);
    painter.setBrushOrigin(offset);
    painter.setPen(palette().text().color());
    m_grew = false;
    for (int p = m_topParagraph; p < int(m_layouts.size()); ++p) {
        const double height = paragraphHeight(p);
        const double top = offset.y();
        if (top + height >= area.top() && top <= area.bottom())
            m_layouts[size_t(p)]->draw(&painter, offset, {}, area);
        offset.ry() += height;
        if (offset.y() > view.height())
            break;
    }
    // Paragraphs laid out only now take more lines than were counted for them: the scroll bar
    // follows, as a text edit's does.
    if (m_grew)
        adjustLater(false);
}
