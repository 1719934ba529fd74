// The test window's question and answer boxes draw their texts pixel for pixel as the read-only
// text edit they replace, at the top and scrolled, and give a screen reader the same role, name
// and text.
#include "runner/QuestionTextBox.h"
#include "runner/TestFile.h"
#include "support/TestFormHarness.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {

// The boxes as the test window had them: read-only text edits with the vertical bar always on.
QPlainTextEdit *makeReference(QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

QuestionTextBox *makeBox(QWidget *parent)
{
    auto *box = new QuestionTextBox(parent);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

// Sets what the test window sets, in its order: emptied, font and colour, wrap mode, text.
template<class Box>
void style(Box *box, const QString &family, double points, const QColor &color,
    QTextOption::WrapMode wrap, const QString &text)
{
    box->clear();
    QFont font = box->font();
    font.setFamily(family);
    font.setPointSizeF(points);
    box->setFont(font);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, color);
    box->setPalette(palette);
    box->setWordWrapMode(wrap);
    box->setPlainText(text);
}

// The first pixel where two pictures differ, or an empty text.
QString firstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            if (x.pixel(col, row) != y.pixel(col, row))
                return QStringLiteral("pixel %1,%2 differs").arg(col).arg(row);
        }
    }
    return {};
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

} // namespace

class QuestionTextBoxTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawnAsTheTextEdit_data();
    void drawnAsTheTextEdit();
    void givesItsTextToAScreenReader();
    void newQuestionStartsAtItsTop();
};

void QuestionTextBoxTest::drawnAsTheTextEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("font"); // a test file's font number
    QTest::addColumn<double>("points");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("anywhere"); // wrapped anywhere, as a text with a long run is
    QTest::addColumn<int>("scrolled"); // lines scrolled down
    QTest::addColumn<QSize>("before"); // the size at which the question before was shown

    const QString passage
        = QStringLiteral("Прочитайте отрывок и ответьте на вопрос, который следует за ним. ")
              .repeated(40);
    const QSize answer(600, 96);
    const QSize question(900, 170);
    const QSize none;
    QTest::newRow("short") << QStringLiteral("2+2?") << 1 << 12.0 << answer << false << 0 << none;
    QTest::newRow("empty") << QString() << 1 << 12.0 << answer << false << 0 << none;
    QTest::newRow("Cyrillic, ё and й") << QStringLiteral("Ёжик, йод, щука, Эхо — «ёлка»!") << 3
                                       << 14.0 << answer << false << 0 << none;
    QTest::newRow("long, wrapped at blanks")
        << passage << 1 << 14.5 << question << false << 0 << none;
    QTest::newRow("long, scrolled") << passage << 1 << 14.5 << question << false << 7 << none;
    QTest::newRow("long, scrolled to the end")
        << passage << 2 << 10.0 << answer << false << 500 << none;
    QTest::newRow("a run wrapped anywhere")
        << QString(700, QChar(u'Ж')) << 3 << 11.0 << answer << true << 0 << none;
    QTest::newRow("lines, tabs and no-break spaces")
        << QStringLiteral("а\nб\r\nв\rг\tд\u00A0е\n\nж") << 2 << 10.0 << answer << false << 2
        << none;
    QTest::newRow("a letter wider than the box")
        << QStringLiteral("ЖШЩ") << 1 << 300.0 << answer << true << 1 << none;
    QTest::newRow("a fraction of a point")
        << passage.left(300) << 3 << 9.75 << answer << false << 0 << none;
    const QString paragraphs
        = passage.left(1200).replace(QStringLiteral(". "), QStringLiteral(".\n"));
    QTest::newRow("paragraphs that wrap")
        << paragraphs << 1 << 12.0 << answer << false << 0 << none;
    QTest::newRow("paragraphs that wrap, scrolled")
        << paragraphs << 1 << 12.0 << answer << false << 5 << none;
    QTest::newRow("a letter a line")
        << QString(300, QChar(u'Ж')).split(QString()).join(u'\n').mid(1) << 3 << 40.0 << question
        << false << 120 << none;
    // A picture question's box is smaller; the next question's is laid out at its own size.
    QTest::newRow("after a picture question, large letters")
        << QString(2000, QChar(u'Щ')) << 1 << 72.0 << question << true << 0 << QSize(500, 60);
    QTest::newRow("after a picture question, scrolled")
        << passage << 3 << 12.0 << question << false << 3 << QSize(500, 60);
}

void QuestionTextBoxTest::drawnAsTheTextEdit()
{
    QFETCH(QString, text);
    QFETCH(int, font);
    QFETCH(double, points);
    QFETCH(QSize, size);
    QFETCH(bool, anywhere);
    QFETCH(int, scrolled);
    QFETCH(QSize, before);
    QWidget window;
    QPlainTextEdit *edit = makeReference(&window);
    QuestionTextBox *box = makeBox(&window);
    window.resize(size.width(), 2 * size.height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QTextOption::WrapMode wrap
        = anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    const QString family = TestFile::NameFont(font);
    if (before.isValid()) {
        edit->setGeometry(QRect(QPoint(0, 0), before));
        box->setGeometry(QRect(QPoint(0, size.height()), before));
        style(edit, family, 10, Qt::black, QTextOption::WrapAtWordBoundaryOrAnywhere, text.left(9));
        style(box, family, 10, Qt::black, QTextOption::WrapAtWordBoundaryOrAnywhere, text.left(9));
        settle();
    }
    // The test window sets the texts first, then places the boxes.
    style(edit, family, points, Qt::darkRed, wrap, text);
    style(box, family, points, Qt::darkRed, wrap, text);
    edit->setGeometry(QRect(QPoint(0, 0), size));
    box->setGeometry(QRect(QPoint(0, size.height()), size));
    settle();
    QCOMPARE(box->verticalScrollBar()->maximum(), edit->verticalScrollBar()->maximum());
    QCOMPARE(box->verticalScrollBar()->pageStep(), edit->verticalScrollBar()->pageStep());
    edit->verticalScrollBar()->setValue(scrolled);
    box->verticalScrollBar()->setValue(scrolled);
    settle();
    QCOMPARE(box->verticalScrollBar()->value(), edit->verticalScrollBar()->value());
    // Blocks laid out by the first paint may move the scroll bars: the second paint is compared.
    edit->grab();
    box->grab();
    settle();
    QCOMPARE(box->verticalScrollBar()->maximum(), edit->verticalScrollBar()->maximum());
    const QString difference = firstDifference(box->grab().toImage(), edit->grab().toImage());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(box->toPlainText(), edit->toPlainText());
}

void QuestionTextBoxTest::givesItsTextToAScreenReader()
{
    QWidget window;
    QPlainTextEdit *before = makeReference(&window);
    QuestionTextBox *box = makeBox(&window);
    const QString text = QStringLiteral("Столица\u00A0России?\nМосква");
    for (QAbstractScrollArea *w :
        { static_cast<QAbstractScrollArea *>(before), static_cast<QAbstractScrollArea *>(box) })
        w->setAccessibleName(QStringLiteral("Вопрос"));
    before->setPlainText(text);
    box->setPlainText(text);
    QAccessibleInterface *was = QAccessible::queryAccessibleInterface(before);
    QAccessibleInterface *is = QAccessible::queryAccessibleInterface(box);
    QVERIFY(was && is);
    QCOMPARE(is->role(), was->role());
    QCOMPARE(is->text(QAccessible::Name), QStringLiteral("Вопрос"));
    QCOMPARE(is->text(QAccessible::Value), was->text(QAccessible::Value));
    QVERIFY(is->state().readOnly);
    QVERIFY(is->state().multiLine);
    QVERIFY(is->textInterface() != nullptr);
    QCOMPARE(is->textInterface()->characterCount(), was->textInterface()->characterCount());
    QCOMPARE(is->textInterface()->text(0, 7), QStringLiteral("Столица"));
}

// A question shown after a picture question, whose text box is smaller, starts at its first
// line (the text edit showed such a question a line down, its first line cut).
void QuestionTextBoxTest::newQuestionStartsAtItsTop()
{
    TestFormHarness h;
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(h.dir.filePath(QStringLiteral("img.png"))));
    Fixtures::Question withPicture;
    withPicture.picture = QStringLiteral("img.png");
    withPicture.kind = 1;
    withPicture.pictureWidth = 1500;
    withPicture.pictureHeight = 900;
    Fixtures::Question large;
    large.text = QString(2000, QChar(u'Щ'));
    large.questionFontSize = 72;
    Fixtures::Test test;
    test.questions = { withPicture, large };
    QVERIFY(h.open(test));
    auto *question = h.child<QAbstractScrollArea>(QStringLiteral("txtQuest"));
    for (int row : { 1, 2 }) {
        h.run()[RunState::CurrentRow] = GeneralValue::number(row);
        h.form->RefreshQuest();
        settle();
    }
    QVERIFY(question->verticalScrollBar()->maximum() > 0);
    QCOMPARE(question->verticalScrollBar()->value(), 0);
}

ERUDAN_TEST_MAIN(QuestionTextBoxTest)
#include "tst_questiontextbox.moc"
