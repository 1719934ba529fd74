#include "editor/EditorWindow.h"

#include "catalogue/CatalogueEditing.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"
#include "catalogue/ListSaving.h"
#include "core/Cp1251.h"
#include "core/DialogServices.h"
#include "core/GlobalModul.h"
#include "editor/EditorServices.h"
#include "editor/PreviewWindow.h"
#include "editor/TestDocument.h"
#include "formats/Conversion.h"
#include "formats/QuizTest.h"
#include "platform/WindowSystem.h"
#include "runner/PictureFile.h"
#include "widgets/WindowTitle.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>

namespace {

enum Field {
    TitleField = 1,
    AskField,
    TimeField,
    PasswordField,
    TextField = 10,
    AnswerField = 11, // 11 to 15
    RightField = 20,
    QuestionFontField,
    QuestionSizeField,
    QuestionColorField,
    AnswerFontField,
    AnswerSizeField,
    AnswerColorField,
};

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

const QString TestFilter = QStringLiteral("Файлы тестов (*.tst)|*.tst|");
const QString PictureFilter
    = QStringLiteral("Рисунки (*.png *.bmp *.jpg *.jpeg *.gif)|*.png;*.bmp;*.jpg;*.jpeg;*.gif|");
const QString AppTitle = QStringLiteral("Редактор тестов");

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

// A text code page 1251 cannot hold is marked in its box at once.
void markCodePage(QWidget *box, const QString &text)
{
    QString missing;
    for (QChar c : text) {
        if (Cp1251::codeOf(c) < 0) {
            missing = c;
            break;
        }
    }
    box->setProperty("codePageProblem", !missing.isEmpty());
    box->setStyleSheet(missing.isEmpty() ? QString() : QStringLiteral("background: #ffd0d0;"));
    box->setToolTip(missing.isEmpty()
            ? QString()
            : QStringLiteral("Символа «%1» нет в кодировке 1251: тест с ним не сохранится")
                  .arg(missing));
}

void setLineText(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
    markCodePage(box, text);
}

QString firstWords(const QString &text)
{
    QString line = text.simplified();
    if (line.size() > 40)
        line = line.left(39) + QChar(0x2026);
    return line.isEmpty() ? QStringLiteral("(без текста)") : line;
}

// Ctrl+Z and Ctrl+Y in a text box undo the edits of the whole test, not just the box's own
// typing: the boxes leave those keys to the window's commands.
class LeaveUndoToWindow final : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier)) {
            event->ignore();
            return true;
        }
        return false;
    }
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The undo stack is destroyed after the members declared before it, and tells of its clean state
// as it goes: nothing of this window may hear it then.
EditorWindow::~EditorWindow()
{
    disconnect(&m_stack, nullptr, this, nullptr);
}

EditorWindow::EditorWindow(
    DialogServices &dialogs, EditorServices &services, const QString &dataFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_dialogs(dialogs)
    , m_services(services)
    , m_autosave(dataFolder)
{
    setObjectName(QStringLiteral("EditorWindow"));
    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(buildSettings());
    leftLayout->addWidget(buildQuestionList(), 1);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildQuestion());

    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(left);
    split->addWidget(scroll);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    split->setChildrenCollapsible(false);

    m_findings = new QListWidget;
    m_findings->setObjectName(QStringLiteral("findings"));
    m_findings->setAccessibleName(QStringLiteral("Замечания"));
    m_findings->setWordWrap(true);
    connect(m_findings, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const int i = item->data(Qt::UserRole).toInt();
        const QList<Finding> all = m_openFindings + m_report.findings;
        if (i >= 0 && i < all.size())
            goToFinding(all[i]);
    });
    connect(m_findings, &QListWidget::itemClicked, m_findings, &QListWidget::itemActivated);
    auto *findingsBox = new QGroupBox(QStringLiteral("Замечания"));
    auto *findingsLayout = new QVBoxLayout(findingsBox);
    findingsLayout->setContentsMargins(4, 4, 4, 4);
    findingsLayout->addWidget(m_findings);

    auto *outer = new QSplitter(Qt::Vertical);
    outer->addWidget(split);
    outer->addWidget(findingsBox);
    outer->setStretchFactor(0, 5);
    outer->setStretchFactor(1, 1);
    outer->setChildrenCollapsible(false);
    setCentralWidget(outer);

    // The check runs once typing pauses, not at every key.
    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(400);
    connect(&m_checkTimer, &QTimer::timeout, this, [this] { checkNow(); });
    m_autosaveTimer.setInterval(30000);
    connect(&m_autosaveTimer, &QTimer::timeout, this, [this] { autosaveNow(); });
    m_autosaveTimer.start();
    buildMenus();

    auto *filter = new LeaveUndoToWindow(this);
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->installEventFilter(filter);
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>())
        box->installEventFilter(filter);
    m_text->installEventFilter(filter);
    m_text->setUndoRedoEnabled(false);

    connect(&m_stack, &QUndoStack::cleanChanged, this, [this] { updateTitle(); });
    showTest();
    updateTitle();
    checkNow();
    m_title->setFocus();
}

void EditorWindow::buildMenus()
{
    auto add = [this](QMenu *menu, const QString &text, const QKeySequence &key, const char *name,
                   auto slot) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Файл"));
    add(file, QStringLiteral("&Новый тест"), QKeySequence::New, "actionNew", [this] { newTest(); });
    add(file, QStringLiteral("&Открыть..."), QKeySequence::Open, "actionOpen", [this] {
        if (!maySkipUnsaved())
            return;
        const QString path = m_dialogs.openFile(TestFilter);
        if (!path.isEmpty())
            openPath(path);
    });
    add(file, QStringLiteral("&Сохранить"), QKeySequence::Save, "actionSave", [this] { save(); });
    add(file, QStringLiteral("Сохранить &как..."), QKeySequence(QStringLiteral("Ctrl+Shift+S")),
        "actionSaveAs", [this] { saveAs(); });
    file->addSeparator();
    add(file, QStringLiteral("&Импорт вопросов..."), QKeySequence(QStringLiteral("Ctrl+I")),
        "actionImport", [this] {
            if (!maySkipUnsaved())
                return;
            const QString path
                = m_dialogs.openFile(QStringLiteral("Вопросы Moodle: Aiken, GIFT, Moodle XML "
                                                    "(*.txt *.gift *.xml)|*.txt;*.gift;*.xml|"));
            if (!path.isEmpty())
                importPath(path);
        });
    add(file, QStringLiteral("&Экспорт вопросов..."), QKeySequence(QStringLiteral("Ctrl+E")),
        "actionExport", [this] {
            const QString base = m_path.isEmpty() ? QStringLiteral("вопросы")
                                                  : QFileInfo(m_path).completeBaseName();
            const QString path = m_services.saveFile(
                QStringLiteral(
                    "Moodle XML (*.xml)|*.xml|GIFT (*.gift)|*.gift|Aiken (*.txt)|*.txt|"),
                base + QStringLiteral(".xml"));
            if (!path.isEmpty())
                exportTo(path);
        });
    add(file, QStringLiteral("Добавить в &список тестов..."), QKeySequence(),
        "actionAddToCatalogue", [this] { addToCatalogue(); });
    file->addSeparator();
    add(file, QStringLiteral("В&ыход"), QKeySequence(QStringLiteral("Ctrl+Q")), "actionQuit",
        [this] { close(); });

    QMenu *editMenu = menuBar()->addMenu(QStringLiteral("&Правка"));
    QAction *undo = m_stack.createUndoAction(this, QStringLiteral("&Отменить"));
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_stack.createRedoAction(this, QStringLiteral("&Повторить"));
    redo->setObjectName(QStringLiteral("actionRedo"));
    // Ctrl+Y everywhere, and the desktop's own redo key where that is another one.
    QList<QKeySequence> redoKeys { QKeySequence(QStringLiteral("Ctrl+Y")) };
    for (const QKeySequence &k : QKeySequence::keyBindings(QKeySequence::Redo)) {
        if (!redoKeys.contains(k))
            redoKeys.append(k);
    }
    redo->setShortcuts(redoKeys);
    editMenu->addAction(undo);
    editMenu->addAction(redo);

    QMenu *question = menuBar()->addMenu(QStringLiteral("&Вопрос"));
    add(question, QStringLiteral("&Добавить"), QKeySequence(QStringLiteral("Ctrl+Shift+N")),
        "actionAddQuestion", [this] { addQuestion(); });
    add(question, QStringLiteral("Д&ублировать"), QKeySequence(QStringLiteral("Ctrl+D")),
        "actionDuplicateQuestion", [this] { duplicateQuestion(); });
    add(question, QStringLiteral("&Удалить"), QKeySequence(QStringLiteral("Ctrl+Shift+Del")),
        "actionDeleteQuestion", [this] { deleteQuestion(); });
    add(question, QStringLiteral("&Выше"), QKeySequence(QStringLiteral("Ctrl+Up")), "actionMoveUp",
        [this] { moveQuestion(m_current, m_current - 1); });
    add(question, QStringLiteral("&Ниже"), QKeySequence(QStringLiteral("Ctrl+Down")),
        "actionMoveDown", [this] { moveQuestion(m_current, m_current + 1); });
    QMenu *check = menuBar()->addMenu(QStringLiteral("П&роверка"));
    add(check, QStringLiteral("Проверить как ученик"), QKeySequence(QStringLiteral("F5")),
        "actionPreview", [this] { preview(false); });
    add(check, QStringLiteral("Проверить как ученик, вопросы вперемешку"),
        QKeySequence(QStringLiteral("Shift+F5")), "actionPreviewShuffled",
        [this] { preview(true); });
    question->addSeparator();
    add(question, QStringLiteral("Добавить &ответ"), QKeySequence(QStringLiteral("Ctrl+Shift+A")),
        "actionAddAnswer", [this] { addAnswer(); });
    add(question, QStringLiteral("&Рисунок..."), QKeySequence(QStringLiteral("Ctrl+P")),
        "actionPicture", [this] { choosePicture(); });
}

QWidget *EditorWindow::buildSettings()
{
    auto *box = new QGroupBox(QStringLiteral("Тест"));
    auto *form = new QFormLayout(box);
    m_title = new QLineEdit;
    m_title->setAccessibleName(QStringLiteral("Название теста"));
    m_title->setMaxLength(int(TestFile::MaxTextLength));
    form->addRow(QStringLiteral("&Название:"), m_title);
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) {
        markCodePage(m_title, text);
        EditableTest next = m_test;
        next.title = text;
        edit(QStringLiteral("название теста"), next, TitleField);
    });

    m_askCount = new QSpinBox;
    m_askCount->setAccessibleName(QStringLiteral("Задавать вопросов"));
    m_askCount->setRange(0, TestFile::MaxRows);
    m_askCount->setSpecialValueText(QStringLiteral("все"));
    form->addRow(QStringLiteral("&Задавать вопросов:"), m_askCount);
    connect(m_askCount, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_showing)
            return;
        EditableTest next = m_test;
        next.setAskCount(value);
        edit(QStringLiteral("число задаваемых вопросов"), next, AskField);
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
        EditableTest next = m_test;
        next.setTimeLimit(value);
        edit(QStringLiteral("время на вопрос"), next, TimeField);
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
        EditableTest next = m_test;
        next.setPassword(typable);
        edit(QStringLiteral("пароль"), next, PasswordField);
    });
    return box;
}

QWidget *EditorWindow::buildQuestionList()
{
    auto *box = new QGroupBox(QStringLiteral("Вопросы"));
    auto *layout = new QVBoxLayout(box);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("questions"));
    m_list->setAccessibleName(QStringLiteral("Список вопросов"));
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    layout->addWidget(m_list, 1);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_showing)
            selectQuestion(row);
    });
    // A drag moves the item in the list; the move becomes an edit once the list is idle again.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this,
        [this](const QModelIndex &, int from, int, const QModelIndex &, int row) {
            if (m_showing)
                return;
            const int to = row > from ? row - 1 : row;
            QMetaObject::invokeMethod(
                this, [this, from, to] { moveQuestion(from, to); }, Qt::QueuedConnection);
        });

    auto *buttons = new QGridLayout;
    auto button = [&](const QString &text, const QString &name, int r, int c, auto slot) {
        auto *b = new QPushButton(text);
        b->setObjectName(name);
        buttons->addWidget(b, r, c);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(
        QStringLiteral("Добавить"), QStringLiteral("addQuestion"), 0, 0, [this] { addQuestion(); });
    button(QStringLiteral("Дублировать"), QStringLiteral("duplicateQuestion"), 0, 1,
        [this] { duplicateQuestion(); });
    button(QStringLiteral("Удалить"), QStringLiteral("deleteQuestion"), 0, 2,
        [this] { deleteQuestion(); });
    button(QStringLiteral("Выше"), QStringLiteral("moveUp"), 1, 0,
        [this] { moveQuestion(m_current, m_current - 1); });
    button(QStringLiteral("Ниже"), QStringLiteral("moveDown"), 1, 1,
        [this] { moveQuestion(m_current, m_current + 1); });
    layout->addLayout(buttons);
    return box;
}

QWidget *EditorWindow::buildQuestion()
{
    m_questionBox = new QGroupBox(QStringLiteral("Вопрос"));
    auto *layout = new QVBoxLayout(m_questionBox);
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
        markCodePage(m_text, text);
        editQuestion(QStringLiteral("текст вопроса"), TextField,
            [&text](EditableQuestion &q) { q.text() = text; });
    });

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
            editQuestion(QStringLiteral("верный ответ"), 0,
                [i](EditableQuestion &q) { q.params[TestFile::RightAnswer] = float(i); });
        });
        connect(answer, &QLineEdit::textEdited, this, [this, i, answer](const QString &text) {
            markCodePage(answer, text);
            editQuestion(QStringLiteral("ответ %1").arg(i + 1), AnswerField + i,
                [i, &text](EditableQuestion &q) { q.texts[size_t(1 + i)] = text; });
        });
        connect(remove, &QToolButton::clicked, this, [this, i] { removeAnswer(i); });
    }
    layout->addLayout(answers);
    m_addAnswer = new QPushButton(QStringLiteral("Добавить ответ"));
    m_addAnswer->setObjectName(QStringLiteral("addAnswer"));
    connect(m_addAnswer, &QPushButton::clicked, this, [this] { addAnswer(); });
    layout->addWidget(m_addAnswer, 0, Qt::AlignLeft);

    auto *pictureRow = new QHBoxLayout;
    m_picture = new QPushButton(QStringLiteral("Рисунок..."));
    m_picture->setObjectName(QStringLiteral("choosePicture"));
    m_picture->setAccessibleName(QStringLiteral("Рисунок"));
    m_noPicture = new QPushButton(QStringLiteral("Без рисунка"));
    m_noPicture->setObjectName(QStringLiteral("removePicture"));
    connect(m_picture, &QPushButton::clicked, this, [this] { choosePicture(); });
    connect(m_noPicture, &QPushButton::clicked, this, [this] { removePicture(); });
    m_pictureView = new QLabel;
    m_pictureView->setObjectName(QStringLiteral("pictureView"));
    m_pictureView->setMinimumSize(120, 80);
    m_pictureView->setMaximumHeight(120);
    m_pictureView->setFrameShape(QFrame::Box);
    m_pictureView->setAlignment(Qt::AlignCenter);
    auto *pictureButtons = new QVBoxLayout;
    pictureButtons->addWidget(m_picture);
    pictureButtons->addWidget(m_noPicture);
    pictureButtons->addStretch();
    pictureRow->addLayout(pictureButtons);
    pictureRow->addWidget(m_pictureView, 1);
    layout->addLayout(pictureRow);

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
            editQuestion(QStringLiteral("шрифт"), fontField,
                [v, fontParam](EditableQuestion &q) { q.params[fontParam] = v; });
        });
        connect(size, &QDoubleSpinBox::valueChanged, this, [this, sizeField, sizeParam](double v) {
            if (m_showing)
                return;
            editQuestion(QStringLiteral("размер шрифта"), sizeField,
                [v, sizeParam](EditableQuestion &q) { q.params[sizeParam] = float(v); });
        });
        connect(c, &QComboBox::activated, this, [this, c, colourField, colourParam](int) {
            const float v = float(c->currentData().toInt());
            editQuestion(QStringLiteral("цвет"), colourField,
                [v, colourParam](EditableQuestion &q) { q.params[colourParam] = v; });
        });
    };
    row(0, QStringLiteral("Вопрос"), m_questionFont, m_questionSize, m_questionColor,
        QuestionFontField, QuestionSizeField, QuestionColorField, TestFile::QuestionFont,
        TestFile::QuestionFontSize, TestFile::QuestionColor);
    row(1, QStringLiteral("Ответы"), m_answerFont, m_answerSize, m_answerColor, AnswerFontField,
        AnswerSizeField, AnswerColorField, TestFile::AnswerFont, TestFile::AnswerFontSize,
        TestFile::AnswerColor);
    layout->addLayout(look);
    layout->addStretch();

    // Tab goes from the question through the answers, then to the choice of the right one
    // (the arrow keys move it), then to the buttons of the rows.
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
    return m_questionBox;
}

void EditorWindow::edit(const QString &text, const EditableTest &next, int field, int current)
{
    if (m_showing || next == m_test)
        return;
    EditCommand::State before { m_test, m_current };
    EditCommand::State after { next, current == -2 ? m_current : current };
    m_stack.push(new EditCommand(text, std::move(before), std::move(after), field,
        [this](const EditCommand::State &s) { apply(s); }));
}

void EditorWindow::editQuestion(
    const QString &text, int field, const std::function<void(EditableQuestion &)> &change)
{
    if (m_current < 0 || m_current >= m_test.questions.size())
        return;
    EditableTest next = m_test;
    change(next.questions[m_current]);
    edit(text, next, field);
}

void EditorWindow::apply(const EditCommand::State &state)
{
    m_test = state.test;
    m_current = state.current;
    showTest();
    m_checkTimer.start();
}

PreviewWindow *EditorWindow::preview(bool shuffled)
{
    auto *window = new PreviewWindow(m_dialogs, this);
    window->setWindowFlag(Qt::Window);
    QString message;
    const auto order = shuffled ? PreviewWindow::Order::Shuffled : PreviewWindow::Order::AsInFile;
    if (!window->open(m_test, m_pictures, order, &message)) {
        delete window;
        m_dialogs.message(
            message, DialogServices::Icon::Warning, DialogServices::Buttons::Ok, AppTitle);
        return nullptr;
    }
    window->show();
    return window;
}

void EditorWindow::autosaveNow()
{
    if (m_stack.isClean())
        return;
    // A copy that cannot be written leaves the previous one, and the next tick tries again; why
    // the test as it stands cannot be written, the live check shows already.
    static_cast<void>(m_autosave.write(m_test, m_path, m_pictures));
}

bool EditorWindow::offerLeftBehind()
{
    for (const Autosave::LeftBehind &found : m_autosave.leftBehind()) {
        const QString what = found.testPath.isEmpty()
            ? QStringLiteral("нового теста")
            : QStringLiteral("теста %1").arg(QDir::toNativeSeparators(found.testPath));
        const DialogServices::Answer a = m_dialogs.message(
            QStringLiteral("Редактор был закрыт, не сохранив изменения %1. Есть их копия от %2.\n"
                           "Восстановить её? («Нет» удалит копию.)")
                .arg(what, QLocale(QLocale::Russian).toString(found.written, QLocale::ShortFormat)),
            DialogServices::Icon::Warning, DialogServices::Buttons::YesNoCancel, AppTitle);
        if (a == DialogServices::Answer::Cancel)
            continue;
        if (a == DialogServices::Answer::No) {
            Autosave::drop(found);
            continue;
        }
        const TestDocument::Opened opened = TestDocument::open(found.copy);
        if (!opened.ok)
            continue;
        m_stack.clear();
        m_test = opened.test;
        m_current = m_test.questions.isEmpty() ? -1 : 0;
        m_path = found.testPath;
        m_onDisk = m_path.isEmpty() ? QByteArray() : readFile(m_path);
        m_pictures.clear();
        for (auto it = found.pictures.begin(); it != found.pictures.end(); ++it) {
            if (QFileInfo(it.value()).isFile())
                m_pictures.insert(it.key(), it.value());
        }
        m_stack.resetClean(); // the work is not saved yet
        Autosave::drop(found);
        showTest();
        updateTitle();
        checkNow();
        autosaveNow();
        return true;
    }
    return false;
}

void EditorWindow::checkNow()
{
    m_checkTimer.stop();
    m_report = m_check.check(m_test, m_pictures);
    showFindings();
    m_showing = true;
    showList();
    m_showing = false;
}

void EditorWindow::showFindings()
{
    m_findings->clear();
    const QList<Finding> all = m_openFindings + m_report.findings;
    for (int i = 0; i < all.size(); ++i) {
        const Finding &f = all[i];
        if (f.severity == Finding::Severity::Note)
            continue;
        const QString kind = f.severity == Finding::Severity::Error
            ? QStringLiteral("ошибка")
            : QStringLiteral("предупреждение");
        const QString when
            = i < m_openFindings.size() ? QStringLiteral("при открытии, ") : QString();
        auto *item = new QListWidgetItem(when + kind + QStringLiteral(": ") + f.message);
        item->setData(Qt::UserRole, i);
        m_findings->addItem(item);
    }
    if (m_findings->count() == 0)
        m_findings->addItem(QStringLiteral("Замечаний нет."));
}

void EditorWindow::goToFinding(const Finding &f)
{
    if (f.question > 0)
        selectQuestion(f.question - 1);
    QWidget *to = m_title;
    switch (f.field) {
    case Finding::Field::Picture:
        to = m_picture;
        break;
    case Finding::Field::Font:
        to = m_questionFont;
        break;
    case Finding::Field::Questions:
        to = m_list;
        break;
    case Finding::Field::AskCount:
        to = m_askCount;
        break;
    case Finding::Field::TimeLimit:
        to = m_timeLimit;
        break;
    case Finding::Field::Password:
        to = m_password;
        break;
    case Finding::Field::Answer:
        if (f.question > 0 && f.answer >= 1 && f.answer <= EditableTest::MaxAnswers)
            to = m_answers[size_t(f.answer - 1)];
        break;
    case Finding::Field::RightAnswer:
        to = m_right[size_t(qBound(0, m_test.questions.value(m_current).right(), 4))];
        break;
    case Finding::Field::QuestionText:
    case Finding::Field::None:
        if (f.question > 0)
            to = m_text;
        break;
    case Finding::Field::Title:
        break;
    }
    to->setFocus(Qt::OtherFocusReason);
}

void EditorWindow::showTest()
{
    m_showing = true;
    setLineText(m_title, m_test.title);
    m_askCount->setMaximum(qMax(1, int(m_test.questions.size())));
    m_askCount->setValue(m_test.askAll ? 0 : m_test.askCount());
    m_timeLimit->setValue(m_test.timeLimit());
    if (m_password->text() != m_test.password())
        m_password->setText(m_test.password());
    showList();
    showQuestion();
    m_showing = false;
}

void EditorWindow::showList()
{
    const bool full = m_test.questions.size() >= TestFile::MaxRows;
    findChild<QPushButton *>(QStringLiteral("addQuestion"))->setEnabled(!full);
    findChild<QPushButton *>(QStringLiteral("duplicateQuestion"))
        ->setEnabled(!full && m_current >= 0);
    while (m_list->count() > m_test.questions.size())
        delete m_list->takeItem(m_list->count() - 1);
    for (int r = 0; r < m_test.questions.size(); ++r) {
        const EditableQuestion &q = m_test.questions[r];
        QString line = QStringLiteral("%1. %2").arg(r + 1).arg(firstWords(q.text()));
        if (q.hasPicture())
            line += QStringLiteral("  [рисунок]");
        for (const Finding &f : m_report.findings) {
            if (f.question == r + 1 && f.severity != Finding::Severity::Note) {
                line += QStringLiteral("  (!)");
                break;
            }
        }
        if (r >= m_list->count())
            m_list->addItem(line);
        else if (m_list->item(r)->text() != line)
            m_list->item(r)->setText(line);
    }
    m_list->setCurrentRow(m_current);
}

void EditorWindow::showQuestion()
{
    const bool has = m_current >= 0 && m_current < m_test.questions.size();
    m_questionBox->setEnabled(has);
    const EditableQuestion q = has ? m_test.questions[m_current] : EditableQuestion::blank();
    m_questionBox->setTitle(
        has ? QStringLiteral("Вопрос %1").arg(m_current + 1) : QStringLiteral("Вопрос"));
    if (m_text->toPlainText() != q.text())
        m_text->setPlainText(q.text());
    markCodePage(m_text, q.text());
    const int count = q.answerCount();
    for (int i = 0; i < EditableTest::MaxAnswers; ++i) {
        const bool shown = i < count;
        m_right[size_t(i)]->setVisible(shown);
        m_answers[size_t(i)]->setVisible(shown);
        m_removeAnswer[size_t(i)]->setVisible(shown);
        m_removeAnswer[size_t(i)]->setEnabled(count > EditableTest::MinAnswers);
        setLineText(m_answers[size_t(i)], q.answer(i));
        m_right[size_t(i)]->setAutoExclusive(false);
        m_right[size_t(i)]->setChecked(i == q.right());
        m_right[size_t(i)]->setAutoExclusive(true);
    }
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

    m_noPicture->setEnabled(q.hasPicture());
    QPixmap shown;
    if (q.hasPicture()) {
        const QString from = m_pictures.value(q.picture());
        if (!from.isEmpty())
            shown.load(from);
    }
    if (shown.isNull()) {
        m_pictureView->setPixmap(QPixmap());
        m_pictureView->setText(q.hasPicture() ? QStringLiteral("нет файла «%1»").arg(q.picture())
                                              : QStringLiteral("без рисунка"));
    } else {
        // As the test window shows it: whole, scaled down into its frame.
        m_pictureView->setPixmap(
            shown.scaled(QSize(240, 110), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    m_pictureView->setToolTip(q.picture());
}

void EditorWindow::updateTitle()
{
    const QString name
        = m_path.isEmpty() ? QStringLiteral("Новый тест") : QFileInfo(m_path).fileName();
    setWindowTitle(WindowTitle::literal(name) + QStringLiteral("[*] — ") + AppTitle);
    setWindowModified(!m_stack.isClean());
}

void EditorWindow::selectQuestion(int row)
{
    if (row < -1 || row >= m_test.questions.size() || row == m_current)
        return;
    m_current = row;
    m_showing = true;
    m_list->setCurrentRow(row);
    showQuestion();
    m_showing = false;
}

void EditorWindow::addQuestion()
{
    if (m_test.questions.size() >= TestFile::MaxRows)
        return;
    EditableTest next = m_test;
    const int at = m_current + 1;
    next.questions.insert(at, EditableQuestion::blank());
    if (next.askAll)
        next.setAskCount(0);
    edit(QStringLiteral("новый вопрос"), next, 0, at);
    m_text->setFocus(); // typing goes on with the new question's text
}

void EditorWindow::duplicateQuestion()
{
    if (m_current < 0 || m_test.questions.size() >= TestFile::MaxRows)
        return;
    EditableTest next = m_test;
    next.questions.insert(m_current + 1, m_test.questions[m_current]);
    if (next.askAll)
        next.setAskCount(0);
    edit(QStringLiteral("копия вопроса"), next, 0, m_current + 1);
}

void EditorWindow::deleteQuestion()
{
    if (m_current < 0)
        return;
    EditableTest next = m_test;
    next.questions.removeAt(m_current);
    if (next.askAll)
        next.setAskCount(0);
    const int current = qMin(m_current, int(next.questions.size()) - 1);
    edit(QStringLiteral("удаление вопроса"), next, 0, current);
}

void EditorWindow::moveQuestion(int from, int to)
{
    const int n = int(m_test.questions.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) {
        showList(); // a drag that moved nothing puts the list back
        return;
    }
    EditableTest next = m_test;
    next.questions.move(from, to);
    edit(QStringLiteral("перемещение вопроса"), next, 0, to);
}

void EditorWindow::addAnswer()
{
    if (m_current < 0)
        return;
    editQuestion(QStringLiteral("новый ответ"), 0,
        [](EditableQuestion &q) { q.setAnswerCount(q.answerCount() + 1); });
    const int count = m_test.questions[m_current].answerCount();
    m_answers[size_t(count - 1)]->setFocus();
}

void EditorWindow::removeAnswer(int index)
{
    editQuestion(QStringLiteral("удаление ответа"), 0,
        [index](EditableQuestion &q) { q.removeAnswer(index); });
}

void EditorWindow::choosePicture()
{
    if (m_current < 0)
        return;
    const QString from = m_dialogs.openFile(PictureFilter);
    if (from.isEmpty())
        return;
    QImageReader reader(from);
    const QSize size = reader.size();
    if (!QFileInfo(from).isFile() || !reader.canRead() || !size.isValid()) {
        m_dialogs.message(QStringLiteral("Файл %1 не является рисунком, который программа может "
                                         "показать.")
                              .arg(QDir::toNativeSeparators(from)),
            DialogServices::Icon::Warning, DialogServices::Buttons::Ok, AppTitle);
        return;
    }
    // Under a name Windows accepts; a different file of that name gets a number.
    const QFileInfo info(from);
    QString name;
    QSet<QString> used;
    for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it) {
        if (QFileInfo(it.value()) == info)
            name = it.key();
        else
            used.insert(it.key().toLower());
    }
    if (!m_path.isEmpty()) {
        const QDir dir = QFileInfo(m_path).absoluteDir();
        for (const QFileInfo &there : dir.entryInfoList(QDir::Files)) {
            if (there != info && !m_pictures.contains(there.fileName()))
                used.insert(there.fileName().toLower());
        }
    }
    if (name.isEmpty()) {
        QFile file(from);
        const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(64) : QByteArray();
        name = QuizTest::safeFileName(info.fileName(), head, used);
    }
    m_pictures.insert(name, info.absoluteFilePath());
    // The frame the test window gives it: the picture's own size at 96 dpi, in twips.
    const int height = size.height() * 15;
    const int width = size.width() * 15;
    editQuestion(QStringLiteral("рисунок"), 0,
        [&](EditableQuestion &q) { q.setPicture(name, height, width); });
}

void EditorWindow::removePicture()
{
    editQuestion(QStringLiteral("без рисунка"), 0,
        [](EditableQuestion &q) { q.setPicture(QString(), 0, 0); });
}

void EditorWindow::newTest()
{
    if (!maySkipUnsaved())
        return;
    m_stack.clear();
    m_test = EditableTest::blank();
    m_current = -1;
    m_path.clear();
    m_onDisk.clear();
    m_autosave.discard();
    m_pictures.clear();
    m_openFindings.clear();
    showTest();
    updateTitle();
    checkNow();
}

bool EditorWindow::openPath(const QString &path)
{
    const TestDocument::Opened opened = TestDocument::open(path);
    if (!opened.ok) {
        m_dialogs.message(
            opened.message, DialogServices::Icon::Error, DialogServices::Buttons::Ok, AppTitle);
        return false;
    }
    m_stack.clear();
    m_openFindings.clear();
    for (const Finding &f : opened.report.findings) {
        // What the loader brought into range is in range now, and no later check sees it.
        if (f.code == QLatin1String("value-out-of-range"))
            m_openFindings.append(f);
    }
    m_test = opened.test;
    m_current = m_test.questions.isEmpty() ? -1 : 0;
    m_path = QFileInfo(path).absoluteFilePath();
    m_onDisk = readFile(m_path);
    m_autosave.discard();
    m_pictures.clear();
    const QString dir = TestFile::directoryOf(m_path);
    for (const EditableQuestion &q : m_test.questions) {
        if (!q.hasPicture())
            continue;
        const PictureFile found = PictureFile::locate(dir, q.picture());
        if (found.state == PictureFile::State::Found)
            m_pictures.insert(q.picture(), found.path);
    }
    showTest();
    updateTitle();
    checkNow();
    return true;
}

namespace {

QList<Finding> findingsOf(const FileReport &report)
{
    QList<Finding> all;
    for (const Finding &f : report.findings) {
        if (f.severity != Finding::Severity::Note)
            all.append(f);
    }
    return all;
}

QString summaryOf(const QList<Finding> &findings)
{
    QStringList lines;
    for (const Finding &f : findings)
        lines.append(f.message);
    return lines.join(QLatin1Char('\n'));
}

// The imported pictures into a folder of the editor's own, from which a save copies them.
bool writePictures(const QList<QuizTest::Picture> &pictures, const QTemporaryDir &folder,
    QMap<QString, QString> &files)
{
    for (const QuizTest::Picture &p : pictures) {
        const QString path = folder.filePath(p.fileName);
        QSaveFile file(path);
        // Unbuffered, so that a write cut short (a full disk) is seen before the commit.
        if (!QDir().mkpath(QFileInfo(path).absolutePath())
            || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
            || file.write(p.bytes) != p.bytes.size() || !file.commit())
            return false;
        files.insert(p.fileName, path);
    }
    return true;
}

} // namespace

bool EditorWindow::importPath(const QString &path)
{
    const Conversion::Format from = Conversion::formatOf(path, true);
    Conversion::Imported imported;
    if (from != Conversion::Format::None && from != Conversion::Format::Tst) {
        QuizTest::Options options;
        options.pictureFolder = QuizTest::safeFolderName(QFileInfo(path).completeBaseName());
        imported = Conversion::importFile(path, from, options);
    }
    const QList<Finding> found = findingsOf(imported.report);
    auto folder = std::make_unique<QTemporaryDir>();
    QMap<QString, QString> pictures;
    TestFile file;
    RunState run;
    if (!imported.ok || !file.loadBytes(imported.bytes, run)
        || !writePictures(imported.test.pictures, *folder, pictures)) {
        m_dialogs.message(QStringLiteral("Вопросы из %1 не удалось перенести в тест.\n%2")
                              .arg(QDir::toNativeSeparators(path), summaryOf(found)),
            DialogServices::Icon::Error, DialogServices::Buttons::Ok, AppTitle);
        return false;
    }
    m_stack.clear();
    m_test = EditableTest::fromLoaded(file, run);
    m_current = m_test.questions.isEmpty() ? -1 : 0;
    m_path.clear();
    m_onDisk.clear();
    m_autosave.discard();
    m_pictures = pictures;
    m_imported = std::move(folder);
    m_openFindings = found;
    m_stack.resetClean(); // not saved anywhere yet
    showTest();
    updateTitle();
    checkNow();
    return true;
}

bool EditorWindow::exportTo(const QString &path)
{
    int question = 0;
    const QString problem = TestDocument::problemOf(m_test, &question);
    if (!problem.isEmpty()) {
        if (question > 0)
            selectQuestion(question - 1);
        m_dialogs.message(
            problem, DialogServices::Icon::Error, DialogServices::Buttons::Ok, AppTitle);
        return false;
    }
    // The format by the name's ending, as the save dialog offers them.
    const QString ending = QFileInfo(path).suffix().toLower();
    const Conversion::Format format = ending == QLatin1String("gift") ? Conversion::Format::Gift
        : ending == QLatin1String("txt")                              ? Conversion::Format::Aiken
                                         : Conversion::Format::MoodleXml;
    TestFile file;
    RunState run;
    m_test.toTables(file, run);
    Conversion::Exported exported = Conversion::exportTest(file, run, format,
        QuizTest::safeFolderName(QFileInfo(path).completeBaseName()), picturesAmong(m_pictures));
    QStringList written;
    const bool ok = exported.ok
        && Conversion::writeFiles(
            path, exported.bytes, exported.pictures, exported.report, written);
    const QList<Finding> found = findingsOf(exported.report);
    if (!ok) {
        m_dialogs.message(QStringLiteral("Вопросы не записаны в %1.\n%2")
                              .arg(QDir::toNativeSeparators(path), summaryOf(found)),
            DialogServices::Icon::Error, DialogServices::Buttons::Ok, AppTitle);
        return false;
    }
    if (!found.isEmpty()) {
        m_dialogs.message(QStringLiteral("Вопросы записаны в %1, но не всё:\n%2")
                              .arg(QDir::toNativeSeparators(path), summaryOf(found)),
            DialogServices::Icon::Warning, DialogServices::Buttons::Ok, AppTitle);
    }
    return true;
}

bool EditorWindow::addToCatalogue()
{
    if (m_path.isEmpty() || !m_stack.isClean()) {
        m_dialogs.message(QStringLiteral("Сначала сохраните тест: в список тестов попадает файл."),
            DialogServices::Icon::Warning, DialogServices::Buttons::Ok, AppTitle);
        return false;
    }
    CatalogueModel model;
    GlobalModul state;
    ListFile list(model, state, m_dialogs);
    if (!list.LoadSpisok())
        return false;
    // Numbered, so that two subjects of one name stay two items to choose from.
    QStringList subjects;
    for (int p = 0; p < model.SubjectCount; ++p)
        subjects.append(QStringLiteral("%1. %2").arg(p + 1).arg(model.subjectName(p)));
    const int position = m_services.chooseItem(
        QStringLiteral("Предмет, в который добавить тест «%1»:").arg(m_test.title), subjects, 0);
    if (position < 0 || position >= model.SubjectCount)
        return false;
    // By the catalogue's own rules, as its add command stores a test.
    const CatalogueEditing::Outcome added = CatalogueEditing::addTest(model, m_path, position);
    if (!added) {
        added.refusal.show(m_dialogs);
        return false;
    }
    model.ListChanged = 1;
    return ListSaving::save(list, m_dialogs);
}

bool EditorWindow::writeTo(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (absolute == m_path && QFileInfo::exists(absolute) && readFile(absolute) != m_onDisk) {
        const DialogServices::Answer a = m_dialogs.message(
            QStringLiteral("Файл %1 изменён другой программой после того, как был открыт здесь.\n"
                           "Заменить его этим тестом? (Прежний останется в %2.)")
                .arg(QDir::toNativeSeparators(absolute),
                    QDir::toNativeSeparators(TestDocument::backupPath(absolute))),
            DialogServices::Icon::Warning, DialogServices::Buttons::YesNo, AppTitle);
        if (a != DialogServices::Answer::Yes)
            return false;
    }
    const TestDocument::Saved saved = TestDocument::save(m_test, path, m_pictures);
    if (!saved.ok) {
        if (saved.question > 0)
            selectQuestion(saved.question - 1);
        m_dialogs.message(
            saved.message, DialogServices::Icon::Error, DialogServices::Buttons::Ok, AppTitle);
        return false;
    }
    m_path = absolute;
    m_onDisk = readFile(m_path);
    m_autosave.discard();
    // The pictures are beside the test now.
    for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it)
        it.value() = QFileInfo(m_path).absoluteDir().filePath(it.key());
    m_stack.setClean();
    updateTitle();
    return true;
}

bool EditorWindow::save()
{
    if (m_path.isEmpty())
        return saveAs();
    return writeTo(m_path);
}

bool EditorWindow::saveAs()
{
    QString suggested = m_path;
    if (suggested.isEmpty())
        suggested = QuizTest::safeFolderName(
                        m_test.title.isEmpty() ? QStringLiteral("тест") : m_test.title)
            + QStringLiteral(".tst");
    QString path = m_services.saveFile(TestFilter, suggested);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".tst");
    return writeTo(path);
}

bool EditorWindow::maySkipUnsaved()
{
    if (m_stack.isClean())
        return true;
    const DialogServices::Answer a
        = m_dialogs.message(QStringLiteral("Тест изменён. Сохранить изменения?"),
            DialogServices::Icon::Warning, DialogServices::Buttons::YesNoCancel, AppTitle);
    if (a == DialogServices::Answer::Yes)
        return save();
    return a == DialogServices::Answer::No;
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (maySkipUnsaved()) {
        m_autosave.discard();
        event->accept();
    } else
        event->ignore();
}

void EditorWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<const QWindowStateChangeEvent *>(event);
    // With no window manager on the display the request to maximise goes nowhere: the window
    // takes the screen's free area itself.
    if (!(change->oldState() & Qt::WindowMaximized) && (windowState() & Qt::WindowMaximized)
        && Platform::windowManagerMissing() && screen() != nullptr)
        setGeometry(screen()->availableGeometry());
}
