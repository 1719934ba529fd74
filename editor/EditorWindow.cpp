#include "editor/EditorWindow.h"

#include "catalogue/CatalogueEditing.h"
#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"
#include "catalogue/ListSaving.h"
#include "core/DialogServices.h"
#include "core/GlobalModul.h"
#include "editor/EditorServices.h"
#include "editor/PreviewWindow.h"
#include "editor/QuestionListPanel.h"
#include "editor/QuestionPanel.h"
#include "editor/TestDocument.h"
#include "editor/TestSettingsPanel.h"
#include "formats/QuizTest.h"
#include "platform/WindowSystem.h"
#include "widgets/WindowTitle.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QUndoStack>

namespace {

const QString TestFilter = QStringLiteral("Файлы тестов (*.tst)|*.tst|");
const QString PictureFilter
    = QStringLiteral("Рисунки (*.png *.bmp *.jpg *.jpeg *.gif)|*.png;*.bmp;*.jpg;*.jpeg;*.gif|");
const QString AppTitle = QStringLiteral("Редактор тестов");

// The window's commands keep their keys in a text box: Ctrl+Z and Ctrl+Y undo the edits of the
// whole test, not just the box's own typing, and Ctrl+E exports, Ctrl+D duplicates (keys a text
// box would otherwise take for moving to the end of the line or deleting a character).
class LeaveCommandsToWindow final : public QObject
{
public:
    explicit LeaveCommandsToWindow(QWidget *window)
        : QObject(window)
        , m_window(window)
    { }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        for (const QAction *a : m_window->findChildren<QAction *>()) {
            if (a->shortcuts().contains(pressed)) {
                event->ignore();
                return true;
            }
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

EditorWindow::~EditorWindow() = default;

EditorWindow::EditorWindow(
    DialogServices &dialogs, EditorServices &services, const QString &dataFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_dialogs(dialogs)
    , m_services(services)
    , m_document(dataFolder)
{
    setObjectName(QStringLiteral("EditorWindow"));
    m_settings = new TestSettingsPanel(m_document);
    m_questions = new QuestionListPanel(m_document);
    m_question = new QuestionPanel(m_document);
    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_settings);
    leftLayout->addWidget(m_questions, 1);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_question);

    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(left);
    split->addWidget(scroll);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    split->setChildrenCollapsible(false);

    auto *outer = new QSplitter(Qt::Vertical);
    outer->addWidget(split);
    outer->addWidget(buildFindings());
    outer->setStretchFactor(0, 5);
    outer->setStretchFactor(1, 1);
    outer->setChildrenCollapsible(false);
    setCentralWidget(outer);
    buildMenus();

    auto *filter = new LeaveCommandsToWindow(this);
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->installEventFilter(filter);
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>())
        box->installEventFilter(filter);
    m_question->textBox()->installEventFilter(filter);
    m_question->textBox()->setUndoRedoEnabled(false);

    connect(m_questions, &QuestionListPanel::selectRequested, this, &EditorWindow::selectQuestion);
    connect(m_questions, &QuestionListPanel::addRequested, this, &EditorWindow::addQuestion);
    connect(m_questions, &QuestionListPanel::duplicateRequested, this,
        &EditorWindow::duplicateQuestion);
    connect(m_questions, &QuestionListPanel::deleteRequested, this, &EditorWindow::deleteQuestion);
    connect(m_questions, &QuestionListPanel::moveRequested, this, &EditorWindow::moveQuestion);
    connect(m_question, &QuestionPanel::addAnswerRequested, this, &EditorWindow::addAnswer);
    connect(m_question, &QuestionPanel::pictureRequested, this, &EditorWindow::choosePicture);

    connect(&m_document, &EditorDocument::replaced, this, [this] {
        showTest();
        updateTitle();
    });
    connect(&m_document, &EditorDocument::changed, this, &EditorWindow::showTest);
    connect(&m_document, &EditorDocument::currentChanged, this, [this] {
        m_questions->showCurrent();
        m_question->showQuestion();
        showCommands();
    });
    connect(&m_document, &EditorDocument::checked, this, [this] {
        showFindings();
        m_questions->showList();
    });
    connect(&m_document, &EditorDocument::modifiedChanged, this, &EditorWindow::updateTitle);
    showTest();
    showFindings();
    updateTitle();
    m_settings->titleBox()->setFocus();
}

QWidget *EditorWindow::buildFindings()
{
    m_findings = new QListWidget;
    m_findings->setObjectName(QStringLiteral("findings"));
    m_findings->setAccessibleName(QStringLiteral("Замечания"));
    m_findings->setWordWrap(true);
    connect(m_findings, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const int i = item->data(Qt::UserRole).toInt();
        const QList<Finding> all = m_document.openFindings() + report().findings;
        if (i >= 0 && i < all.size())
            goToFinding(all[i]);
    });
    connect(m_findings, &QListWidget::itemClicked, m_findings, &QListWidget::itemActivated);
    auto *box = new QGroupBox(QStringLiteral("Замечания"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_findings);
    return box;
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
            const QString base = m_document.path().isEmpty()
                ? QStringLiteral("вопросы")
                : QFileInfo(m_document.path()).completeBaseName();
            const QString path = m_services.saveFile(
                QStringLiteral(
                    "Moodle XML (*.xml)|*.xml|GIFT (*.gift)|*.gift|Aiken (*.txt)|*.txt|"),
                base + QStringLiteral(".xml"));
            if (!path.isEmpty())
                exportTo(path);
        });
    add(file, QStringLiteral("&Добавить в список тестов..."), QKeySequence(),
        "actionAddToCatalogue", [this] { addToCatalogue(); });
    file->addSeparator();
    add(file, QStringLiteral("В&ыход"), QKeySequence(QStringLiteral("Ctrl+Q")), "actionQuit",
        [this] { close(); });

    QMenu *editMenu = menuBar()->addMenu(QStringLiteral("&Правка"));
    QAction *undo = m_document.undoStack().createUndoAction(this, QStringLiteral("&Отменить"));
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_document.undoStack().createRedoAction(this, QStringLiteral("&Повторить"));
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
    add(question, QStringLiteral("Ду&блировать"), QKeySequence(QStringLiteral("Ctrl+D")),
        "actionDuplicateQuestion", [this] { duplicateQuestion(); });
    add(question, QStringLiteral("&Удалить"), QKeySequence(QStringLiteral("Ctrl+Shift+Del")),
        "actionDeleteQuestion", [this] { deleteQuestion(); });
    add(question, QStringLiteral("&Выше"), QKeySequence(QStringLiteral("Ctrl+Up")), "actionMoveUp",
        [this] { moveQuestion(currentQuestion(), currentQuestion() - 1); });
    add(question, QStringLiteral("&Ниже"), QKeySequence(QStringLiteral("Ctrl+Down")),
        "actionMoveDown", [this] { moveQuestion(currentQuestion(), currentQuestion() + 1); });
    QMenu *check = menuBar()->addMenu(QStringLiteral("П&роверка"));
    add(check, QStringLiteral("Проверить как &ученик"), QKeySequence(QStringLiteral("F5")),
        "actionPreview", [this] { preview(false); });
    add(check, QStringLiteral("Проверить как ученик, вопросы &вперемешку"),
        QKeySequence(QStringLiteral("Shift+F5")), "actionPreviewShuffled",
        [this] { preview(true); });
    question->addSeparator();
    add(question, QStringLiteral("Добавить &ответ"), QKeySequence(QStringLiteral("Ctrl+Shift+A")),
        "actionAddAnswer", [this] { addAnswer(); });
    add(question, QStringLiteral("&Рисунок..."), QKeySequence(QStringLiteral("Ctrl+P")),
        "actionPicture", [this] { choosePicture(); });
}

void EditorWindow::showTest()
{
    m_settings->showTest();
    m_questions->showList();
    m_question->showQuestion();
    showCommands();
}

void EditorWindow::showCommands()
{
    const QuestionListPanel::Commands can = QuestionListPanel::commandsFor(m_document);
    const std::pair<const char *, bool> actions[]
        = { { "actionDuplicateQuestion", can.duplicate }, { "actionDeleteQuestion", can.remove },
              { "actionMoveUp", can.up }, { "actionMoveDown", can.down } };
    for (const auto &[name, enabled] : actions) {
        if (auto *a = findChild<QAction *>(QString::fromLatin1(name)))
            a->setEnabled(enabled);
    }
}

void EditorWindow::updateTitle()
{
    const QString name
        = filePath().isEmpty() ? QStringLiteral("Новый тест") : QFileInfo(filePath()).fileName();
    setWindowTitle(WindowTitle::literal(name) + QStringLiteral("[*] — ") + AppTitle);
    setWindowModified(m_document.isModified());
}

void EditorWindow::selectQuestion(int row)
{
    m_document.select(row);
}

void EditorWindow::addQuestion()
{
    if (m_document.addQuestion())
        m_question->textBox()->setFocus(); // typing goes on with the new question's text
}

void EditorWindow::duplicateQuestion()
{
    m_document.duplicateQuestion();
}

void EditorWindow::deleteQuestion()
{
    m_document.deleteQuestion();
}

void EditorWindow::moveQuestion(int from, int to)
{
    if (!m_document.moveQuestion(from, to))
        m_questions->showList(); // a drag that moved nothing puts the list back
}

void EditorWindow::addAnswer()
{
    if (currentQuestion() < 0)
        return;
    m_document.addAnswer();
    const int count = test().questions[currentQuestion()].answerCount();
    m_question->answerBox(count - 1)->setFocus();
}

void EditorWindow::removeAnswer(int index)
{
    m_document.removeAnswer(index);
}

void EditorWindow::choosePicture()
{
    if (currentQuestion() < 0)
        return;
    const QString from = m_dialogs.openFile(PictureFilter);
    if (from.isEmpty())
        return;
    const EditorDocument::Outcome set = m_document.setPicture(from);
    if (!set.ok)
        m_dialogs.message(
            set.message, DialogServices::Icon::Warning, DialogServices::Buttons::Ok, AppTitle);
}

void EditorWindow::removePicture()
{
    m_document.removePicture();
}

void EditorWindow::newTest()
{
    if (!maySkipUnsaved())
        return;
    m_document.newTest();
    m_settings->titleBox()->setFocus(); // a test is named first
}

// A command that failed: taken to the question at fault, and told why.
void EditorWindow::tell(const EditorDocument::Outcome &outcome)
{
    if (outcome.question > 0)
        selectQuestion(outcome.question - 1);
    m_dialogs.message(
        outcome.message, DialogServices::Icon::Error, DialogServices::Buttons::Ok, AppTitle);
}

bool EditorWindow::openPath(const QString &path)
{
    const EditorDocument::Outcome opened = m_document.open(path);
    if (!opened.ok)
        tell(opened);
    return opened.ok;
}

bool EditorWindow::importPath(const QString &path)
{
    QList<LackingCharacters::Place> lacking;
    EditorDocument::Outcome imported = m_document.import(path, false, &lacking);
    // Stopped only by characters the replacement table has: offered with them replaced.
    if (!imported.ok && !lacking.isEmpty()) {
        if (!m_services.confirmReplacements(path, lacking))
            return false;
        imported = m_document.import(path, true);
    }
    if (!imported.ok)
        tell(imported);
    return imported.ok;
}

bool EditorWindow::exportTo(const QString &path)
{
    const EditorDocument::Outcome exported = m_document.exportTo(path);
    if (!exported.ok)
        tell(exported);
    else if (!exported.message.isEmpty())
        m_dialogs.message(
            exported.message, DialogServices::Icon::Warning, DialogServices::Buttons::Ok, AppTitle);
    return exported.ok;
}

namespace {

// The 0-based position of the subject named name, the one at hint when that is it.
int subjectPosition(const CatalogueModel &model, const QString &name, int hint)
{
    if (model.subjectName(hint) == name)
        return hint;
    for (int p = 0; p < model.SubjectCount; ++p) {
        if (model.subjectName(p) == name)
            return p;
    }
    return -1;
}

} // namespace

bool EditorWindow::addToCatalogue()
{
    if (m_document.path().isEmpty() || m_document.isModified()) {
        m_dialogs.message(QStringLiteral("Сначала сохраните тест: в список тестов попадает файл."),
            DialogServices::Icon::Warning, DialogServices::Buttons::Ok, AppTitle);
        return false;
    }
    CatalogueModel model;
    GlobalModul state;
    ListFile list(model, state, m_dialogs);
    if (!list.LoadSpisok())
        return false;
    // Numbered, so that two subjects of one name stay two items to choose from; a new subject
    // last.
    QStringList subjects;
    for (int p = 0; p < model.SubjectCount; ++p)
        subjects.append(QStringLiteral("%1. %2").arg(p + 1).arg(model.subjectName(p)));
    subjects.append(QStringLiteral("Новый предмет..."));
    int position = m_services.chooseItem(
        QStringLiteral("Предмет, в который добавить тест «%1»:").arg(m_document.test().title),
        subjects, 0);
    if (position < 0 || position > model.SubjectCount)
        return false;
    QString subject;
    if (position == model.SubjectCount) {
        const CatalogueReport full = CatalogueEditing::subjectsFull(model);
        if (!full.isEmpty()) {
            full.show(m_dialogs);
            return false;
        }
        const QString answer
            = m_dialogs.input(QStringLiteral("Название нового предмета:"), AppTitle);
        if (answer.isEmpty())
            return false;
        // By the catalogue's own rules, as its window makes a subject.
        const CatalogueEditing::Outcome made = CatalogueEditing::addSubject(model, answer);
        if (!made) {
            made.refusal.show(m_dialogs);
            return false;
        }
        subject = model.subjectName(model.SubjectCount - 1);
        position = -1;
    } else {
        subject = model.subjectName(position);
    }

    // The list as it stands now, read again: the catalogue window may have saved it while the
    // subject was chosen. Read, changed and saved at once, it leaves no other change out; a
    // catalogue window's own later save takes this addition in.
    if (!list.LoadSpisok())
        return false;
    if (position < 0) {
        const CatalogueEditing::Outcome made = CatalogueEditing::addSubject(model, subject);
        if (!made) {
            made.refusal.show(m_dialogs);
            return false;
        }
        position = model.SubjectCount - 1;
    } else {
        position = subjectPosition(model, subject, position);
    }
    if (position < 0) {
        m_dialogs.message(QStringLiteral("Предмета «%1» больше нет в списке тестов: его "
                                         "изменили в другом окне.")
                              .arg(subject),
            DialogServices::Icon::Warning, DialogServices::Buttons::Ok, AppTitle);
        return false;
    }
    // By the catalogue's own rules, as its add command stores a test.
    const CatalogueEditing::Outcome added
        = CatalogueEditing::addTest(model, m_document.path(), position);
    if (!added) {
        added.refusal.show(m_dialogs);
        return false;
    }
    model.ListChanged = 1;
    if (!ListSaving::save(list, m_dialogs))
        return false;
    m_dialogs.message(QStringLiteral("Тест «%1» добавлен в список тестов, предмет «%2».")
                          .arg(m_document.test().title, subject),
        DialogServices::Icon::Information, DialogServices::Buttons::Ok, AppTitle);
    return true;
}

bool EditorWindow::writeTo(const QString &path)
{
    if (m_document.changedByOthers(path)) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        const DialogServices::Answer a = m_dialogs.message(
            QStringLiteral("Файл %1 изменён другой программой после того, как был открыт здесь.\n"
                           "Заменить его этим тестом? (Прежний останется в %2.)")
                .arg(QDir::toNativeSeparators(absolute),
                    QDir::toNativeSeparators(TestDocument::backupPath(absolute))),
            DialogServices::Icon::Warning, DialogServices::Buttons::YesNo, AppTitle);
        if (a != DialogServices::Answer::Yes)
            return false;
    }
    const EditorDocument::Outcome saved = m_document.saveTo(path);
    if (!saved.ok)
        tell(saved);
    return saved.ok;
}

bool EditorWindow::save()
{
    if (filePath().isEmpty())
        return saveAs();
    return writeTo(filePath());
}

bool EditorWindow::saveAs()
{
    QString suggested = m_document.path();
    if (suggested.isEmpty())
        suggested = QuizTest::safeFolderName(
                        test().title.isEmpty() ? QStringLiteral("тест") : test().title)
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
    if (!m_document.isModified())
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
        m_document.discardAutosave();
        event->accept();
    } else
        event->ignore();
}

PreviewWindow *EditorWindow::preview(bool shuffled)
{
    auto *window = new PreviewWindow(m_dialogs, this);
    window->setWindowFlag(Qt::Window);
    QString message;
    const auto order = shuffled ? PreviewWindow::Order::Shuffled : PreviewWindow::Order::AsInFile;
    if (!window->open(test(), m_document.pictureFiles(), order, &message)) {
        delete window;
        m_dialogs.message(
            message, DialogServices::Icon::Warning, DialogServices::Buttons::Ok, AppTitle);
        return nullptr;
    }
    window->show();
    return window;
}

void EditorWindow::fitToScreen()
{
    const QSize designed(960, 700);
    // Room for a title bar and the frame's edges.
    constexpr int FrameRoom = 48;
    const QRect free = screen()->availableGeometry();
    resize(designed.boundedTo(free.size()));
    if (designed.width() + FrameRoom > free.width()
        || designed.height() + FrameRoom > free.height())
        setWindowState(windowState() | Qt::WindowMaximized); // taken on at show()
}

bool EditorWindow::offerLeftBehind()
{
    for (const Autosave::LeftBehind &found : m_document.leftBehind()) {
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
        if (m_document.recover(found))
            return true;
    }
    return false;
}

void EditorWindow::showFindings()
{
    m_findings->clear();
    const QList<Finding> all = m_document.openFindings() + report().findings;
    for (int i = 0; i < all.size(); ++i) {
        const Finding &f = all[i];
        if (f.severity == Finding::Severity::Note)
            continue;
        const QString kind = f.severity == Finding::Severity::Error
            ? QStringLiteral("ошибка")
            : QStringLiteral("предупреждение");
        const QString when
            = i < m_document.openFindings().size() ? QStringLiteral("при открытии, ") : QString();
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
    QWidget *to = m_settings->titleBox();
    switch (f.field) {
    case Finding::Field::Picture:
        to = m_question->pictureButton();
        break;
    case Finding::Field::Font:
        to = m_question->questionFontBox();
        break;
    case Finding::Field::Questions:
        to = m_questions->listBox();
        break;
    case Finding::Field::AskCount:
        to = m_settings->askCountBox();
        break;
    case Finding::Field::TimeLimit:
        to = m_settings->timeLimitBox();
        break;
    case Finding::Field::Password:
        to = m_settings->passwordBox();
        break;
    case Finding::Field::Answer:
        if (f.question > 0 && f.answer >= 1 && f.answer <= EditableTest::MaxAnswers)
            to = m_question->answerBox(f.answer - 1);
        break;
    case Finding::Field::RightAnswer:
        to = m_question->rightButton(
            qBound(0, test().questions.value(currentQuestion()).right(), 4));
        break;
    case Finding::Field::QuestionText:
    case Finding::Field::None:
        if (f.question > 0)
            to = m_question->textBox();
        break;
    case Finding::Field::Title:
        break;
    }
    to->setFocus(Qt::OtherFocusReason);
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
