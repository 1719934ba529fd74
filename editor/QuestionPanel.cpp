#include "editor/QuestionPanel.h"

#include "editor/CodePageMark.h"
#include "editor/EditField.h"
#include "editor/EditorDocument.h"

#include <QBoxLayout>
#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

constexpr int rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

// The colours of the sample tests, as test files store them (0x00BBGGRR).
const QList<QPair<QString, int>> &colours()
{
    static const QList<QPair<QString, int>> list {
        { QStringLiteral("чёрный"), rgb(0, 0, 0) },
        { QStringLiteral("тёмно-синий"), rgb(0, 0, 128) },
        { QStringLiteral("синий"), rgb(0, 0, 255) },
        { QStringLiteral("тёмно-зелёный"), rgb(0, 100, 0) },
        { QStringLiteral("тёмно-красный"), rgb(160, 0, 0) },
        { QStringLiteral("красный"), rgb(255, 0, 0) },
        { QStringLiteral("фиолетовый"), rgb(110, 0, 130) },
        { QStringLiteral("коричневый"), rgb(120, 60, 0) },
    };
    return list;
}

// Selects the item whose data is value, adding one named by fallback when there is none.
void selectData(QComboBox *box, int value, const QString &fallback)
{
    int i = box->findData(value);
    if (i < 0) {
        box->addItem(fallback, value);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

void fillFonts(QComboBox *box)
{
    for (int n = 1; n <= 3; ++n)
        box->addItem(TestFile::NameFont(n), n);
}

void fillColours(QComboBox *box)
{
    for (const auto &c : colours())
        box->addItem(c.first, c.second);
}

} // namespace

QuestionPanel::QuestionPanel(EditorDocument &document, QWidget *parent)
    : QGroupBox(QStringLiteral("Вопрос"), parent)
    , m_document(document)
{
    auto *layout = new QVBoxLayout(this);
    auto *textLabel = new QLabel(QStringLiteral("&Текст вопроса:"));
    m_text = new QPlainTextEdit;
    m_text->setAccessibleName(QStringLiteral("Вопрос"));
    m_text->setTabChangesFocus(true);
    m_text->setMinimumHeight(60);
    m_text->setMaximumHeight(110);
    textLabel->setBuddy(m_text);
    layout->addWidget(textLabel);
    layout->addWidget(m_text);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing)
            return;
        const QString text = m_text->toPlainText();
        CodePageMark::mark(m_text, text);
        m_document.editQuestion(QStringLiteral("текст вопроса"), TextField,
            [&text](EditableQuestion &q) { q.text() = text; });
    });
    buildAnswers();
    buildPicture();
    buildLook();
    layout->addStretch();
    chainTabs();
}

void QuestionPanel::buildAnswers()
{
    auto *answers = new QGridLayout;
    answers->addWidget(new QLabel(QStringLiteral("Верный")), 0, 0);
    answers->addWidget(new QLabel(QStringLiteral("Ответы")), 0, 1);
    for (int i = 0; i < EditableTest::MaxAnswers; ++i) {
        auto *right = new QRadioButton(QString::number(i + 1));
        right->setAccessibleName(QStringLiteral("Верный ответ"));
        right->setAccessibleDescription(QStringLiteral("Ответ %1 верный").arg(i + 1));
        auto *answer = new QLineEdit;
        answer->setAccessibleName(QStringLiteral("Ответ %1").arg(i + 1));
        answer->setMaxLength(int(TestFile::MaxTextLength));
        auto *remove = new QToolButton;
        remove->setText(QStringLiteral("×"));
        remove->setAccessibleName(QStringLiteral("Убрать ответ %1").arg(i + 1));
        remove->setToolTip(QStringLiteral("Убрать ответ %1").arg(i + 1));
        remove->setFocusPolicy(Qt::StrongFocus);
        answers->addWidget(right, i + 1, 0);
        answers->addWidget(answer, i + 1, 1);
        answers->addWidget(remove, i + 1, 2);
        m_right[size_t(i)] = right;
        m_answers[size_t(i)] = answer;
        m_removeAnswer[size_t(i)] = remove;
        connect(right, &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on || m_showing)
                return;
            m_document.editQuestion(QStringLiteral("верный ответ"), 0,
                [i](EditableQuestion &q) { q.params[TestFile::RightAnswer] = float(i); });
        });
        connect(answer, &QLineEdit::textEdited, this, [this, i, answer](const QString &text) {
            CodePageMark::mark(answer, text);
            m_document.editQuestion(QStringLiteral("ответ %1").arg(i + 1), AnswerField + i,
                [i, &text](EditableQuestion &q) { q.texts[size_t(1 + i)] = text; });
        });
        connect(remove, &QToolButton::clicked, this, [this, i] { m_document.removeAnswer(i); });
    }
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addLayout(answers);
    m_addAnswer = new QPushButton(QStringLiteral("Добавить ответ"));
    m_addAnswer->setObjectName(QStringLiteral("addAnswer"));
    connect(m_addAnswer, &QPushButton::clicked, this, [this] { Q_EMIT addAnswerRequested(); });
    layout->addWidget(m_addAnswer, 0, Qt::AlignLeft);
}

void QuestionPanel::buildPicture()
{
    auto *pictureRow = new QHBoxLayout;
    m_picture = new QPushButton(QStringLiteral("Рисунок..."));
    m_picture->setObjectName(QStringLiteral("choosePicture"));
    m_picture->setAccessibleName(QStringLiteral("Рисунок"));
    m_noPicture = new QPushButton(QStringLiteral("Без рисунка"));
    m_noPicture->setObjectName(QStringLiteral("removePicture"));
    connect(m_picture, &QPushButton::clicked, this, [this] { Q_EMIT pictureRequested(); });
    connect(m_noPicture, &QPushButton::clicked, this, [this] { m_document.removePicture(); });
    m_pictureView = new QLabel;
    m_pictureView->setObjectName(QStringLiteral("pictureView"));
    m_pictureView->setMinimumSize(120, 80);
    m_pictureView->setMaximumHeight(120);
    m_pictureView->setFrameShape(QFrame::Box);
    m_pictureView->setAlignment(Qt::AlignCenter);
    // The picture follows the view's size, never the other way round: on a small screen the
    // view is shorter than its most, and the picture is shown whole, smaller.
    m_pictureView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pictureView->installEventFilter(this);
    auto *pictureButtons = new QVBoxLayout;
    pictureButtons->addWidget(m_picture);
    pictureButtons->addWidget(m_noPicture);
    pictureButtons->addStretch();
    pictureRow->addLayout(pictureButtons);
    pictureRow->addWidget(m_pictureView, 1);
    static_cast<QVBoxLayout *>(layout())->addLayout(pictureRow);
}

void QuestionPanel::buildLook()
{
    auto *look = new QGridLayout;
    auto row = [&](int r, const QString &label, QComboBox *&font, QDoubleSpinBox *&size,
                   QComboBox *&colour, int fontField, int sizeField, int colourField,
                   TestFile::Param fontParam, TestFile::Param sizeParam,
                   TestFile::Param colourParam) {
        font = new QComboBox;
        fillFonts(font);
        font->setAccessibleName(label + QStringLiteral(": шрифт"));
        size = new QDoubleSpinBox;
        size->setRange(1, 1000);
        size->setDecimals(1);
        size->setAccessibleName(label + QStringLiteral(": размер"));
        colour = new QComboBox;
        fillColours(colour);
        colour->setAccessibleName(label + QStringLiteral(": цвет"));
        look->addWidget(new QLabel(label), r, 0);
        look->addWidget(font, r, 1);
        look->addWidget(size, r, 2);
        look->addWidget(colour, r, 3);
        QComboBox *f = font;
        QComboBox *c = colour;
        connect(f, &QComboBox::activated, this, [this, f, fontField, fontParam](int) {
            const float v = float(f->currentData().toInt());
            m_document.editQuestion(QStringLiteral("шрифт"), fontField,
                [v, fontParam](EditableQuestion &q) { q.params[fontParam] = v; });
        });
        connect(size, &QDoubleSpinBox::valueChanged, this, [this, sizeField, sizeParam](double v) {
            if (m_showing)
                return;
            m_document.editQuestion(QStringLiteral("размер шрифта"), sizeField,
                [v, sizeParam](EditableQuestion &q) { q.params[sizeParam] = float(v); });
        });
        connect(c, &QComboBox::activated, this, [this, c, colourField, colourParam](int) {
            const float v = float(c->currentData().toInt());
            m_document.editQuestion(QStringLiteral("цвет"), colourField,
                [v, colourParam](EditableQuestion &q) { q.params[colourParam] = v; });
        });
    };
    row(0, QStringLiteral("Вопрос"), m_questionFont, m_questionSize, m_questionColor,
        QuestionFontField, QuestionSizeField, QuestionColorField, TestFile::QuestionFont,
        TestFile::QuestionFontSize, TestFile::QuestionColor);
    row(1, QStringLiteral("Ответы"), m_answerFont, m_answerSize, m_answerColor, AnswerFontField,
        AnswerSizeField, AnswerColorField, TestFile::AnswerFont, TestFile::AnswerFontSize,
        TestFile::AnswerColor);
    static_cast<QVBoxLayout *>(layout())->addLayout(look);
}

// Tab goes from the question through the answers, then to the choice of the right one (the
// arrow keys move it), then to the buttons of the rows.
void QuestionPanel::chainTabs()
{
    QWidget *previous = m_text;
    auto chain = [&previous](QWidget *next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (QLineEdit *answer : m_answers)
        chain(answer);
    for (QRadioButton *right : m_right)
        chain(right);
    for (QToolButton *remove : m_removeAnswer)
        chain(remove);
    chain(m_addAnswer);
    chain(m_picture);
    chain(m_noPicture);
}

void QuestionPanel::showQuestion()
{
    m_showing = true;
    const EditableTest &test = m_document.test();
    const int current = m_document.current();
    const bool has = current >= 0 && current < test.questions.size();
    setEnabled(has);
    const EditableQuestion q = has ? test.questions[current] : EditableQuestion::blank();
    setTitle(has ? QStringLiteral("Вопрос %1").arg(current + 1) : QStringLiteral("Вопрос"));
    if (m_text->toPlainText() != q.text())
        m_text->setPlainText(q.text());
    CodePageMark::mark(m_text, q.text());
    const int count = q.answerCount();
    for (int i = 0; i < EditableTest::MaxAnswers; ++i) {
        const bool shown = i < count;
        m_right[size_t(i)]->setVisible(shown);
        m_answers[size_t(i)]->setVisible(shown);
        m_removeAnswer[size_t(i)]->setVisible(shown);
        m_removeAnswer[size_t(i)]->setEnabled(count > EditableTest::MinAnswers);
        CodePageMark::setLineText(m_answers[size_t(i)], q.answer(i));
    }
    // Qt keeps the group's one Tab stop on the button that last had the focus, which in another
    // question is not the right one; and the arrows choose only from the checked button. The Tab
    // stop goes to the right answer of each question shown.
    const int right = qBound(0, q.right(), count - 1);
    m_right[size_t(right)]->setChecked(true);
    for (int i = 0; i < EditableTest::MaxAnswers; ++i)
        m_right[size_t(i)]->setFocusPolicy(i == right ? Qt::StrongFocus : Qt::ClickFocus);
    m_addAnswer->setEnabled(count < EditableTest::MaxAnswers);
    selectData(m_questionFont, int(q.params[TestFile::QuestionFont]),
        QStringLiteral("шрифт %1").arg(q.params[TestFile::QuestionFont]));
    selectData(m_answerFont, int(q.params[TestFile::AnswerFont]),
        QStringLiteral("шрифт %1").arg(q.params[TestFile::AnswerFont]));
    m_questionSize->setValue(q.params[TestFile::QuestionFontSize]);
    m_answerSize->setValue(q.params[TestFile::AnswerFontSize]);
    auto colourName = [](float v) {
        const int c = int(v);
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF).name();
    };
    selectData(m_questionColor, int(q.params[TestFile::QuestionColor]),
        colourName(q.params[TestFile::QuestionColor]));
    selectData(m_answerColor, int(q.params[TestFile::AnswerColor]),
        colourName(q.params[TestFile::AnswerColor]));
    showPicture(q);
    m_showing = false;
}

void QuestionPanel::showPicture(const EditableQuestion &q)
{
    m_noPicture->setEnabled(q.hasPicture());
    QPixmap shown;
    if (q.hasPicture()) {
        const QString from = m_document.pictureFiles().value(q.picture());
        if (!from.isEmpty())
            shown.load(from);
    }
    m_pictureWhole = shown;
    if (shown.isNull()) {
        m_pictureView->setPixmap(QPixmap());
        m_pictureView->setText(q.hasPicture() ? QStringLiteral("нет файла «%1»").arg(q.picture())
                                              : QStringLiteral("без рисунка"));
    } else {
        fitPicture();
    }
    m_pictureView->setToolTip(q.picture());
}

void QuestionPanel::fitPicture()
{
    if (m_pictureWhole.isNull())
        return;
    // As the test window shows it: whole, scaled into its frame.
    const QSize room = m_pictureView->contentsRect().size().boundedTo(QSize(240, 110));
    if (room.isEmpty())
        return;
    m_pictureView->setPixmap(
        m_pictureWhole.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool QuestionPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pictureView && event->type() == QEvent::Resize)
        fitPicture();
    return QGroupBox::eventFilter(watched, event);
}
