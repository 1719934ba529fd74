// The test editor driven through its controls: a test built, saved and read back by the
// program's loader, undone to nothing, refused with a character the code page lacks, a picture
// copied beside it, the sample tests opened and saved unchanged.
#include "catalogue/CatalogueModel.h"
#include "catalogue/ListFile.h"
#include "catalogue/ListSaving.h"
#include "core/Finding.h"
#include "core/GlobalModul.h"
#include "core/RunState.h"
#include "editor/AutosaveFormat.h"
#include "editor/EditorServices.h"
#include "editor/EditorWindow.h"
#include "editor/LiveCheck.h"
#include "editor/PreviewWindow.h"
#include "editor/QtEditorServices.h"
#include "editor/ReplacementDialog.h"
#include "editor/TestDocument.h"
#include "journal/JournalFolder.h"
#include "result/frmResult.h"
#include "runner/TestFileWriter.h"
#include "runner/TestFormWidgets.h"
#include "runner/frmStudent.h"
#include "support/Fixtures.h"
#include "support/FullDisk.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QDirIterator>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>

namespace {

class ScriptedSaves final : public EditorServices
{
public:
    QString saveFile(const QString &, const QString &suggested) override
    {
        suggestions.append(suggested);
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    int chooseItem(const QString &, const QStringList &items, int) override
    {
        offered = items;
        if (whileChoosing)
            whileChoosing();
        return choices.isEmpty() ? -1 : choices.takeFirst();
    }
    bool confirmReplacements(
        const QString &, const QList<LackingCharacters::Place> &lacking) override
    {
        replacementsShown = lacking;
        return replacing;
    }
    QStringList files;
    QStringList suggestions;
    QList<int> choices;
    QStringList offered;
    std::function<void()> whileChoosing; // what another window does while the user chooses
    bool replacing = false;
    QList<LackingCharacters::Place> replacementsShown;
};

struct Editor
{
    ScriptedDialogs dialogs;
    ScriptedSaves saves;
    EditorWindow window { dialogs, saves, Scratch::path(QStringLiteral("editor-data")) };

    Editor()
    {
        window.resize(800, 600);
        window.show();
        // Qt gives keyboard focus only inside the active window. Without this, setFocus would not
        // make a control the application's focus widget, and key() and the focus checks would miss
        // it.
        QApplication::setActiveWindow(&window);
    }
    // A key as typed into the control that has the focus.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // Looked up afresh at each call, since the key before may have moved the focus. With no
        // focus at all the key goes to the window itself.
        QWidget *to = QApplication::focusWidget();
        QTest::keyClick(to ? to : &window, k, modifiers);
    }

    template<class T> T *named(const QString &name)
    {
        for (T *w : window.findChildren<T *>()) {
            if (w->accessibleName() == name && w->isVisible())
                return w;
        }
        qFatal("no visible control named %s", qPrintable(name));
    }
    QPushButton *button(const char *name)
    {
        return window.findChild<QPushButton *>(QString::fromLatin1(name));
    }
    QAction *action(const char *name)
    {
        return window.findChild<QAction *>(QString::fromLatin1(name));
    }
    void type(QWidget *w, const QString &text)
    {
        // As a keyboard layout types it: Qt Test's own key clicks know Latin-1 only.
        w->setFocus();
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QApplication::sendEvent(w, &release);
        }
    }
    // A question to write into: the empty one a new test starts with, then each added.
    void nextQuestion()
    {
        const EditableTest &test = window.test();
        if (!usedFirst && test.questions.size() == 1
            && test.questions[0] == EditableQuestion::blank()) {
            usedFirst = true;
            window.selectQuestion(0);
            named<QPlainTextEdit>(QStringLiteral("Вопрос"))->setFocus();
            return;
        }
        usedFirst = true;
        button("addQuestion")->click();
    }
    bool usedFirst = false;
    // The next question, written with two answers, the first one right.
    void writeQuestion(const QString &text, const QString &first, const QString &second)
    {
        nextQuestion();
        type(named<QPlainTextEdit>(QStringLiteral("Вопрос")), text);
        type(named<QLineEdit>(QStringLiteral("Ответ 1")), first);
        type(named<QLineEdit>(QStringLiteral("Ответ 2")), second);
    }
    QRadioButton *right(int answer) // from 1
    {
        const auto buttons = window.findChildren<QRadioButton *>();
        for (QRadioButton *b : buttons) {
            if (b->accessibleName() == QStringLiteral("Верный ответ")
                && b->text() == QString::number(answer))
                return b;
        }
        qFatal("no right-answer choice %d", answer);
    }
};

QByteArray writerBytes(const QString &path)
{
    TestFile file;
    RunState run;
    if (!file.load(path, run))
        return QByteArray();
    QByteArray bytes;
    if (!TestFileWriter::bytes(file, run, bytes))
        return QByteArray();
    return bytes;
}

// A snapshot of a folder as file name and content. Comparing two of them shows a file added,
// removed or changed. The map is sorted by name, so keys() can be compared with a fixed list.
QMap<QString, QByteArray> folderContents(const QString &dir)
{
    QMap<QString, QByteArray> contents;
    // Hidden files are included so that a leftover with a leading dot would show as well.
    // Subfolders are not entered.
    QDirIterator it(dir, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        contents.insert(it.fileName(), Fixtures::readAll(path));
    }
    return contents;
}

} // namespace

class TestEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threeQuestionsThroughTheControlsSaveAndLoadBack();
    void undoGoesBackToEmpty();
    void characterOutsideTheCodePageIsMarkedAndRefused();
    void pictureIsCopiedUnderAWindowsNameAndReferenced();
    void sampleTestsSaveAsTheWriterWritesThem();
    void closingAsksWhileUnsaved();
    void findingsOfTheCheckerLeadToTheirField();
    void findingLeadsToItsFieldWhateverItsText_data();
    void findingLeadsToItsFieldWhateverItsText();
    void liveCheckReadsTheTestInMemory();
    void pictureNamedOutOfTheFolderIsNeverRemovedNorWritten_data();
    void pictureNamedOutOfTheFolderIsNeverRemovedNorWritten();
    void fileTheLoaderRefusesIsNotOpened();
    void previewRunsTheTestInTheTestWindowInFileOrder();
    void importedPictureInItsFolderIsFoundEverywhere();
    void pictureCopiedIntoTheTestsFolderLaterIsFound_data();
    void pictureCopiedIntoTheTestsFolderLaterIsFound();
    void pictureShownWholeInItsView();
    void previewReachesNoJournal_data();
    void previewReachesNoJournal();
    void fileChangedByOthersIsNoticedBeforeItIsReplaced();
    void autosaveCopyGoesBesideTheTestOrToTheDataFolder();
    void everyNamedControlIsReachedByTab();
    void tabReachesTheRightAnswerAndArrowsChooseIt();
    void newTestStartsWithAQuestionAndCommandsFollowIt();
    void windowCommandsKeepTheirKeysInTextBoxes();
    void noTwoCommandsOfAMenuShareALetter();
    void previewClosesWithItsTest_data();
    void previewClosesWithItsTest();
    void saveDialogNamesTheOpenDialogsPlaces();
    void questionsComeInAndGoOutThroughTheConverter();
    void importOffersTheReplacementTable_data();
    void importOffersTheReplacementTable();
    void importedPictureCutShortIsRefused();
    void savedTestIsAddedToTheCatalogue();
    void additionAndTheCatalogueWindowBothSurvive_data();
    void additionAndTheCatalogueWindowBothSurvive();
    void catalogueRefusesAPathItCannotHold();
    void removingAnAnswerKeepsTheRightOne_data();
    void removingAnAnswerKeepsTheRightOne();
    void askedCountFollowsTheQuestionsOnlyWhenAll();
};

void TestEditor::threeQuestionsThroughTheControlsSaveAndLoadBack()
{
    QTemporaryDir dir;
    Editor e;
    e.type(e.named<QLineEdit>(QStringLiteral("Название теста")), QStringLiteral("Природа"));
    e.named<QSpinBox>(QStringLiteral("Время на вопрос"))->setValue(45);
    e.type(e.named<QLineEdit>(QStringLiteral("Пароль")), QStringLiteral("лес1"));

    const QStringList texts { QStringLiteral("Что растёт?"), QStringLiteral("Кто летает?"),
        QStringLiteral("Где живёт рыба?") };
    for (int q = 0; q < 3; ++q) {
        e.nextQuestion();
        e.type(e.named<QPlainTextEdit>(QStringLiteral("Вопрос")), texts[q]);
        e.type(e.named<QLineEdit>(QStringLiteral("Ответ 1")), QStringLiteral("а%1").arg(q));
        e.type(e.named<QLineEdit>(QStringLiteral("Ответ 2")), QStringLiteral("б%1").arg(q));
    }
    // The third question gets a third answer, the right one; the first keeps answer 1.
    e.button("addAnswer")->click();
    e.type(e.named<QLineEdit>(QStringLiteral("Ответ 3")), QStringLiteral("в воде"));
    QTest::mouseClick(e.right(3), Qt::LeftButton);
    e.window.selectQuestion(1);
    QTest::mouseClick(e.right(2), Qt::LeftButton);
    QVERIFY(e.window.isWindowModified());

    const QString path = dir.filePath(QStringLiteral("природа.tst"));
    e.saves.files = { path };
    QVERIFY(e.window.save());
    QVERIFY(!e.window.isWindowModified());
    QCOMPARE(e.saves.suggestions, QStringList { QStringLiteral("Природа.tst") });

    TestFile file;
    RunState run;
    QVERIFY(file.load(path, run));
    QCOMPARE(file.TestTitle, QStringLiteral("Природа"));
    QCOMPARE(run[RunState::QuestionCount].toDouble(), 3.0);
    QCOMPARE(run[RunState::AskCount].toDouble(), 3.0);
    QCOMPARE(run[RunState::TimeLimit].toDouble(), 45.0);
    QCOMPARE(run[RunState::PasswordOn].toDouble(), 1.0);
    const double codes[] = { 0xEB, 0xE5, 0xF1, '1', ' ' }; // "лес1" in code page 1251, padded
    for (int k = 0; k < 5; ++k)
        QCOMPARE(run.TestSettings[size_t(RunState::PasswordCodes + k)].toDouble(), codes[k]);
    const int rights[] = { 0, 1, 2 };
    const int lasts[] = { 1, 1, 2 };
    for (int q = 0; q < 3; ++q) {
        const int r = q + 1;
        QCOMPARE(file.text(r, 0), texts[q]);
        QCOMPARE(file.text(r, 1), QStringLiteral("а%1").arg(q));
        QCOMPARE(file.text(r, 2), QStringLiteral("б%1").arg(q));
        QCOMPARE(file.text(r, 3), q == 2 ? QStringLiteral("в воде") : QString());
        QCOMPARE(file.text(r, 6), QString());
        QCOMPARE(file.param(r, TestFile::RightAnswer), float(rights[q]));
        QCOMPARE(file.param(r, TestFile::LastAnswerIndex), float(lasts[q]));
        // The sample tests' look: Arial Cyr 12 for the question, 10 for the answers, black.
        QCOMPARE(file.param(r, TestFile::QuestionFont), 1.0f);
        QCOMPARE(file.param(r, TestFile::QuestionFontSize), 12.0f);
        QCOMPARE(file.param(r, TestFile::AnswerFont), 1.0f);
        QCOMPARE(file.param(r, TestFile::AnswerFontSize), 10.0f);
        QCOMPARE(file.param(r, TestFile::QuestionColor), 0.0f);
        QCOMPARE(file.param(r, TestFile::AnswerColor), 0.0f);
        QCOMPARE(file.param(r, TestFile::QuestionKind), 0.0f);
    }
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("природа.bak"))));

    // Saved again after a change, the first version is kept beside it.
    const QByteArray first = Fixtures::readAll(path);
    e.type(e.named<QLineEdit>(QStringLiteral("Название теста")), QStringLiteral("!"));
    QVERIFY(e.window.save());
    QCOMPARE(Fixtures::readAll(dir.filePath(QStringLiteral("природа.bak"))), first);
    QVERIFY(file.load(path, run));
    QCOMPARE(file.TestTitle, QStringLiteral("Природа!"));
}

void TestEditor::undoGoesBackToEmpty()
{
    Editor e;
    e.type(e.named<QLineEdit>(QStringLiteral("Название теста")), QStringLiteral("Тест"));
    for (int q = 0; q < 2; ++q) {
        e.nextQuestion();
        e.type(e.named<QPlainTextEdit>(QStringLiteral("Вопрос")), QStringLiteral("Вопрос?"));
    }
    e.button("duplicateQuestion")->click();
    e.button("addAnswer")->click();
    e.window.findChild<QListWidget *>(QStringLiteral("questions"))->setFocus();
    e.key(Qt::Key_Up);
    QCOMPARE(e.window.test().questions.size(), 3);
    QCOMPARE(e.window.currentQuestion(), 1);
    QCOMPARE(e.window.test().questions[1].answerCount(), 3);

    // Ctrl+Z in a text box undoes the last edit of the test, here the move.
    e.named<QLineEdit>(QStringLiteral("Название теста"))->setFocus();
    e.key(Qt::Key_Z);
    QCOMPARE(e.window.currentQuestion(), 2);
    QCOMPARE(e.window.test().questions[2].answerCount(), 3);
    e.key(Qt::Key_Y);

    // Typing into one field is one step to undo.
    QCOMPARE(e.window.undoStack().count(), 7);
    while (e.window.undoStack().canUndo())
        e.key(Qt::Key_Z);
    // Back to the new test: its one empty question.
    EditableTest started = EditableTest::blank();
    started.questions = { EditableQuestion::blank() };
    QVERIFY(e.window.test() == started);
    QCOMPARE(e.window.findChild<QListWidget *>(QStringLiteral("questions"))->count(), 1);
    QCOMPARE(e.named<QLineEdit>(QStringLiteral("Название теста"))->text(), QString());
    QVERIFY(!e.window.isWindowModified());

    e.key(Qt::Key_Y);
    QCOMPARE(e.window.test().title, QStringLiteral("Тест"));
    QVERIFY(e.window.isWindowModified());
}

void TestEditor::characterOutsideTheCodePageIsMarkedAndRefused()
{
    QTemporaryDir dir;
    Editor e;
    e.type(e.named<QLineEdit>(QStringLiteral("Название теста")), QStringLiteral("Физика"));
    e.nextQuestion();
    e.type(e.named<QPlainTextEdit>(QStringLiteral("Вопрос")), QStringLiteral("Сила?"));
    e.type(e.named<QLineEdit>(QStringLiteral("Ответ 1")), QStringLiteral("F"));
    e.type(e.named<QLineEdit>(QStringLiteral("Ответ 2")), QStringLiteral("m"));
    e.nextQuestion();
    e.type(e.named<QPlainTextEdit>(QStringLiteral("Вопрос")), QStringLiteral("Сопротивление?"));
    QLineEdit *answer = e.named<QLineEdit>(QStringLiteral("Ответ 1"));
    e.type(answer, QStringLiteral("10 Ω")); // no Greek letters in code page 1251
    e.type(e.named<QLineEdit>(QStringLiteral("Ответ 2")), QStringLiteral("5 В"));
    QVERIFY(answer->property("codePageProblem").toBool());
    QVERIFY(answer->toolTip().contains(QStringLiteral("«Ω»")));
    QVERIFY(!e.named<QLineEdit>(QStringLiteral("Ответ 2"))->property("codePageProblem").toBool());

    const QString path = dir.filePath(QStringLiteral("физика.tst"));
    e.saves.files = { path };
    e.window.selectQuestion(0);
    QVERIFY(!e.window.save());
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(e.dialogs.messages().size(), 1);
    const QString message = e.dialogs.messages().first().text;
    QVERIFY2(
        message.contains(QStringLiteral("«Ω»")) && message.contains(QStringLiteral("вопрос 2")),
        qPrintable(message));
    QCOMPARE(e.window.currentQuestion(), 1); // taken to the question at fault
    QVERIFY(e.window.isWindowModified());
}

void TestEditor::pictureIsCopiedUnderAWindowsNameAndReferenced()
{
    QTemporaryDir source;
    QTemporaryDir target;
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Ω has no byte in code page 1251.
    const QString picture = source.filePath(QStringLiteral("схема Ω цепь.png"));
    QVERIFY(image.save(picture, "PNG"));

    Editor e;
    e.type(e.named<QLineEdit>(QStringLiteral("Название теста")), QStringLiteral("Схемы"));
    e.nextQuestion();
    e.type(e.named<QPlainTextEdit>(QStringLiteral("Вопрос")), QStringLiteral("Что это?"));
    e.type(e.named<QLineEdit>(QStringLiteral("Ответ 1")), QStringLiteral("цепь"));
    e.type(e.named<QLineEdit>(QStringLiteral("Ответ 2")), QStringLiteral("дом"));
    e.dialogs.files.enqueue(picture);
    e.named<QPushButton>(QStringLiteral("Рисунок"))->click();
    QVERIFY(e.window.findChild<QListWidget *>(QStringLiteral("questions"))
                ->item(0)
                ->text()
                .contains(QStringLiteral("[рисунок]")));

    const QString path = target.filePath(QStringLiteral("схемы.tst"));
    QVERIFY(folderContents(target.path()).isEmpty()); // nothing copied before the save
    e.saves.files = { path };
    QVERIFY(e.window.save());
    const QString copied = target.filePath(QStringLiteral("схема _ цепь.png"));
    QCOMPARE(Fixtures::readAll(copied), Fixtures::readAll(picture));

    TestFile file;
    RunState run;
    QVERIFY(file.load(path, run));
    QCOMPARE(file.text(1, TestFile::PictureColumn), QStringLiteral("схема _ цепь.png"));
    QCOMPARE(file.param(1, TestFile::QuestionKind), 1.0f);
    QCOMPARE(file.param(1, TestFile::PictureHeight), 480.0f); // 32 px at 96 dpi
    QCOMPARE(file.param(1, TestFile::PictureWidth), 960.0f);

    // Removed with the question.
    e.button("deleteQuestion")->click();
    QVERIFY(e.window.test().questions.isEmpty());
}

void TestEditor::sampleTestsSaveAsTheWriterWritesThem()
{
    const QStringList samples { QStringLiteral("math.tst"), QStringLiteral("geometry.tst"),
        QStringLiteral("biology.tst") };
    for (const QString &name : samples) {
        QTemporaryDir dir;
        const QString examples = QStringLiteral(ERUDAN_SOURCE_DIR "/examples/");
        for (const QString &f : QDir(examples).entryList(QDir::Files))
            QVERIFY(QFile::copy(examples + f, dir.filePath(f)));
        const QString path = dir.filePath(name);
        const QMap<QString, QByteArray> before = folderContents(dir.path());

        Editor e;
        QVERIFY(e.window.openPath(path));
        QVERIFY(!e.window.isWindowModified());
        // Edited and undone, but not saved: nothing on disk changes.
        e.type(e.named<QLineEdit>(QStringLiteral("Название теста")), QStringLiteral("x"));
        e.nextQuestion();
        e.button("deleteQuestion")->click();
        e.key(Qt::Key_Z);
        QCOMPARE(folderContents(dir.path()), before);
        while (e.window.undoStack().canUndo())
            e.window.undoStack().undo();

        QVERIFY(e.window.save());
        QCOMPARE(Fixtures::readAll(path), writerBytes(examples + name));
        QCOMPARE(Fixtures::readAll(TestDocument::backupPath(path)), before.value(name));
    }
}

void TestEditor::closingAsksWhileUnsaved()
{
    Editor e;
    QVERIFY(e.window.close()); // nothing to lose: the new test untouched
    QCOMPARE(e.dialogs.calls.size(), 0);

    e.window.show();
    e.button("addQuestion")->click();
    e.dialogs.answers.enqueue(DialogServices::Answer::Cancel);
    e.dialogs.answers.enqueue(DialogServices::Answer::No);
    QVERIFY(!e.window.close());
    QVERIFY(e.window.isVisible());
    QCOMPARE(e.dialogs.messages().first().buttons, DialogServices::Buttons::YesNoCancel);
    QVERIFY(e.window.close());
}

// Covers both sources of findings, those from opening a file and those from the checker, and the
// way from a finding back to its field.
void TestEditor::findingsOfTheCheckerLeadToTheirField()
{
    QTemporaryDir dir;
    Fixtures::Test t;
    t.timeLimit = -5; // brought into range: no limit
    t.questions = { Fixtures::Question {}, Fixtures::Question {} };
    const QString path = Fixtures::writeFile(dir, QStringLiteral("t.tst"), Fixtures::testFile(t));

    Editor e;
    QVERIFY(e.window.openPath(path));
    auto *findings = e.window.findChild<QListWidget *>(QStringLiteral("findings"));
    QVERIFY2(findings->item(0)->text().startsWith(QStringLiteral("при открытии, предупреждение")),
        qPrintable(findings->item(0)->text()));
    QCOMPARE(e.named<QSpinBox>(QStringLiteral("Время на вопрос"))->value(), 0);

    // Two answers alike in question 2: the checker's own finding, marked in the list.
    e.window.selectQuestion(1);
    // Without the selection "Да" would be added to the old answer and the two answers would not be
    // alike.
    e.named<QLineEdit>(QStringLiteral("Ответ 2"))->selectAll();
    e.type(e.named<QLineEdit>(QStringLiteral("Ответ 2")), QStringLiteral("Да"));
    e.window.checkNow();
    // This points into the window's own report and is read again further down, so no step until
    // then may replace that report.
    const auto same
        = std::find_if(e.window.report().findings.begin(), e.window.report().findings.end(),
            [](const Finding &f) { return f.code == QStringLiteral("answers-same"); });
    QVERIFY(same != e.window.report().findings.end());
    // A finding counts questions from 1, while the list rows and currentQuestion() count from 0.
    QCOMPARE(same->question, 2);
    auto *list = e.window.findChild<QListWidget *>(QStringLiteral("questions"));
    QVERIFY(list->item(1)->text().endsWith(QStringLiteral("(!)")));
    QVERIFY(!list->item(0)->text().endsWith(QStringLiteral("(!)")));

    // Goes to the other question first, so that activating the finding has something to do.
    e.window.selectQuestion(0);
    QListWidgetItem *item = nullptr;
    for (int i = 0; i < findings->count(); ++i) {
        if (findings->item(i)->text().contains(same->message))
            item = findings->item(i);
    }
    QVERIFY(item);
    // Emitted directly in place of a double click or Enter, so the test does not depend on the
    // platform's way of activating an item.
    Q_EMIT findings->itemActivated(item);
    QCOMPARE(e.window.currentQuestion(), 1);
    QCOMPARE(QApplication::focusWidget(), e.named<QLineEdit>(QStringLiteral("Ответ 2")));
    QCOMPARE(Fixtures::readAll(path), Fixtures::testFile(t)); // the check wrote nothing there
}

// The check at every pause in typing writes no file, not even a private copy of the test: the
// checker reads the writer's bytes, and the pictures where the editor holds them.
void TestEditor::liveCheckReadsTheTestInMemory()
{
    QTemporaryDir dir;
    QTemporaryDir temporary; // where a private folder would go
    const QString picture = Fixtures::writeFile(dir, QStringLiteral("рис.png"),
        Fixtures::readAll(QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/hostile/tiny.png")));
    Fixtures::Test t;
    Fixtures::Question q;
    q.kind = 1;
    q.picture = QStringLiteral("рисунки/рис.png");
    q.answers = { QStringLiteral("Да"), QStringLiteral("Да") };
    Fixtures::Question missing = q;
    missing.picture = QStringLiteral("нет.png");
    t.questions = { q, missing };
    TestFile file;
    RunState run;
    QVERIFY(file.loadBytes(Fixtures::testFile(t), run));
    const EditableTest test = EditableTest::fromLoaded(file, run);

    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    LiveCheck check;
    const FileReport report = check.check(test, { { q.picture, picture } });
    if (tmpdir.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
    QCOMPARE(
        QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QStringList codes;
    for (const Finding &f : report.findings) {
        if (f.severity != Finding::Severity::Note)
            codes << QStringLiteral("%1:%2:%3").arg(f.code).arg(f.question).arg(f.answer);
    }
    QCOMPARE(codes,
        QStringList({ QStringLiteral("answers-same:1:2"), QStringLiteral("answers-same:2:2"),
            QStringLiteral("picture-missing:2:0") }));
}

// A test handed over by a student names as its picture a teacher's file outside its folder, as
// it is, by climbing out of any folder, or through a folder that is a link: opening it, checking
// it and saving it leave that file as it was.
void TestEditor::pictureNamedOutOfTheFolderIsNeverRemovedNorWritten_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("climbs") << QStringLiteral("climbs");
    QTest::newRow("absolute") << QStringLiteral("absolute");
#ifndef Q_OS_WIN
    QTest::newRow("through a linked folder") << QStringLiteral("link");
#endif
}

void TestEditor::pictureNamedOutOfTheFolderIsNeverRemovedNorWritten()
{
    QFETCH(QString, how);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("teacher")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("shared")));
    const QByteArray notes = "мои записи\n";
    const QString planted = Fixtures::writeFile(root, QStringLiteral("teacher/notes.txt"), notes);
    const QString shared = root.filePath(QStringLiteral("shared"));
    QString name;
    if (how == QLatin1String("climbs")) {
        // As many ".." as lead from any folder, a private one of the editor's too, to the root.
        name = QStringLiteral("../").repeated(64) + QFileInfo(planted).absoluteFilePath().mid(1);
    } else if (how == QLatin1String("absolute")) {
        name = QFileInfo(planted).absoluteFilePath();
    } else {
        QVERIFY(QFile::link(root.filePath(QStringLiteral("teacher")),
            root.filePath(QStringLiteral("shared/pics"))));
        name = QStringLiteral("pics/notes.txt");
    }
    Fixtures::Test t;
    Fixtures::Question q;
    q.kind = 1;
    q.picture = name;
    t.questions = { q };
    const QString path
        = Fixtures::writeFile(root, QStringLiteral("shared/t.tst"), Fixtures::testFile(t));

    Editor e;
    QVERIFY(e.window.openPath(path));
    e.window.checkNow();
    QCOMPARE(Fixtures::readAll(planted), notes);
    if (how != QLatin1String("link")) {
        const auto found = std::find_if(e.window.report().findings.begin(),
            e.window.report().findings.end(),
            [](const Finding &f) { return f.code == QStringLiteral("picture-outside-folder"); });
        QVERIFY(found != e.window.report().findings.end());
        QCOMPARE(found->severity, Finding::Severity::Error);
        QCOMPARE(found->field, Finding::Field::Picture);
        QVERIFY(!e.window.save());
        QCOMPARE(Fixtures::readAll(planted), notes);
    }

    // Nor does the run as a student write it, from a private copy of the test.
    if (how != QLatin1String("link")) {
        const QString created = planted + QStringLiteral(".new");
        const QString into = name + QStringLiteral(".new");
        PreviewWindow preview(e.dialogs);
        QString message;
        preview.open(
            e.window.test(), { { into, planted } }, PreviewWindow::Order::AsInFile, &message);
        QVERIFY(!QFileInfo::exists(created));
    }

    // A picture chosen for it is copied into the test's folder only.
    const QString chosen = Fixtures::writeFile(root, QStringLiteral("chosen.png"), "\x89PNG\r\n");
    const TestDocument::Saved saved
        = TestDocument::save(e.window.test(), path, { { name, chosen } });
    QVERIFY(!saved.ok);
    QCOMPARE(saved.question, 1);
    QCOMPARE(Fixtures::readAll(planted), notes);
    QCOMPARE(Fixtures::readAll(path), Fixtures::testFile(t));
}

Q_DECLARE_METATYPE(Finding::Field)

void TestEditor::findingLeadsToItsFieldWhateverItsText_data()
{
    using F = Finding::Field;
    QTest::addColumn<Finding::Field>("field");
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("control");
    QTest::newRow("title") << F::Title << 0 << 0 << QStringLiteral("Название теста");
    QTest::newRow("time limit") << F::TimeLimit << 0 << 0 << QStringLiteral("Время на вопрос");
    QTest::newRow("ask count") << F::AskCount << 0 << 0 << QStringLiteral("Задавать вопросов");
    QTest::newRow("password") << F::Password << 0 << 0 << QStringLiteral("Пароль");
    QTest::newRow("questions") << F::Questions << 0 << 0 << QStringLiteral("Список вопросов");
    QTest::newRow("question text") << F::QuestionText << 2 << 0 << QStringLiteral("Вопрос");
    QTest::newRow("answer") << F::Answer << 2 << 3 << QStringLiteral("Ответ 3");
    QTest::newRow("right answer") << F::RightAnswer << 2 << 0 << QStringLiteral("Верный ответ");
    QTest::newRow("picture") << F::Picture << 1 << 0 << QStringLiteral("Рисунок");
    QTest::newRow("font") << F::Font << 2 << 0 << QStringLiteral("Вопрос: шрифт");
}

// The list of findings goes to the field a finding names; its text, which names another one
// here, is for the teacher only.
void TestEditor::findingLeadsToItsFieldWhateverItsText()
{
    QFETCH(Finding::Field, field);
    QFETCH(int, question);
    QFETCH(int, answer);
    QFETCH(QString, control);
    QTemporaryDir dir;
    Fixtures::Test t;
    Fixtures::Question q;
    q.answers = { QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три") };
    t.questions = { q, q };
    const QString path = Fixtures::writeFile(dir, QStringLiteral("t.tst"), Fixtures::testFile(t));
    Editor e;
    QVERIFY(e.window.openPath(path));
    // Away from the question the finding names; one of the test's stays where it was.
    const int before = question == 1 ? 1 : 0;
    e.window.selectQuestion(before);
    Finding f;
    f.severity = Finding::Severity::Warning;
    f.code = QStringLiteral("font-missing");
    f.field = field;
    f.question = question;
    f.answer = answer;
    f.message = QStringLiteral("вопрос 1, ответ 2: пароль, рисунок, шрифт");
    e.window.goToFinding(f);
    QCOMPARE(e.window.currentQuestion(), question > 0 ? question - 1 : before);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->accessibleName(), control);
}

void TestEditor::fileTheLoaderRefusesIsNotOpened()
{
    QTemporaryDir dir;
    const QString path = Fixtures::writeFile(
        dir, QStringLiteral("cut.tst"), Fixtures::quotedLine(QStringLiteral("Тест")) + "1,3,0,0,0");
    Editor e;
    e.nextQuestion();
    e.window.undoStack().setClean();
    QVERIFY(!e.window.openPath(path));
    QCOMPARE(e.dialogs.messages().size(), 1);
    QVERIFY(
        e.dialogs.messages().first().text.startsWith(QStringLiteral("Невозможно открыть файл!")));
    QCOMPARE(e.window.test().questions.size(), 1); // the test being edited is kept
}

void TestEditor::previewRunsTheTestInTheTestWindowInFileOrder()
{
    QTemporaryDir dir;
    Editor e;
    e.type(e.named<QLineEdit>(QStringLiteral("Название теста")), QStringLiteral("Порядок"));
    for (const QString &text :
        { QStringLiteral("Первый"), QStringLiteral("Второй"), QStringLiteral("Третий") }) {
        e.nextQuestion();
        e.type(e.named<QPlainTextEdit>(QStringLiteral("Вопрос")), text);
        e.type(e.named<QLineEdit>(QStringLiteral("Ответ 1")), QStringLiteral("а"));
        e.type(e.named<QLineEdit>(QStringLiteral("Ответ 2")), QStringLiteral("б"));
    }
    const QString path = dir.filePath(QStringLiteral("порядок.tst"));
    e.saves.files = { path };
    QVERIFY(e.window.save());
    const QByteArray saved = Fixtures::readAll(path);
    e.type(e.named<QPlainTextEdit>(QStringLiteral("Вопрос")), QStringLiteral("!")); // unsaved

    const QByteArray list = Fixtures::readAll(Fixtures::listPath());
    e.action("actionPreview")->trigger();
    auto *preview = e.window.findChild<PreviewWindow *>();
    QVERIFY(preview);
    frmTestForm *form = preview->testWindow();
    QVERIFY(form);
    QVERIFY(form->windowTitle().contains(QStringLiteral("Порядок")));
    QCOMPARE(form->test().text(3, 0), QStringLiteral("Третий!")); // the test as edited
    // Started at once, as by "Запустить тест".
    auto *question = form->findChild<QWidget *>(QStringLiteral("lblQuest"));
    QVERIFY(question);
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(form->runState()[RunState::CurrentRow].toDouble(), double(n));
        form->findChild<QWidget *>(QStringLiteral("optNum0"))->setFocus();
        QTest::keyClick(form->findChild<QWidget *>(QStringLiteral("optNum0")), Qt::Key_Space);
        if (n < 3)
            static_cast<QAbstractButton *>(form->findChild<QWidget *>(QStringLiteral("cmdNext")))
                ->click();
    }
    preview->close();
    QCOMPARE(Fixtures::readAll(path), saved);
    QCOMPARE(Fixtures::readAll(Fixtures::listPath()), list);
}

// A teacher trying a test out is no student of the class: a preview run to its end asks no name
// and leaves the journal's folders as they were, whatever the journal's settings.
void TestEditor::previewReachesNoJournal_data()
{
    QTest::addColumn<bool>("askName");
    QTest::newRow("records without names") << false;
    QTest::newRow("asks the student's name") << true;
}

void TestEditor::previewReachesNoJournal()
{
    QFETCH(bool, askName);
    QTemporaryDir journal;
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("erudan"),
        QStringLiteral("erudan"));
    settings.setValue(QStringLiteral("Journal/Folder"), journal.path());
    settings.setValue(QStringLiteral("Journal/AskName"),
        askName ? QStringLiteral("true") : QStringLiteral("false"));
    settings.sync();
    const auto restore = qScopeGuard([&settings] {
        settings.remove(QStringLiteral("Journal"));
        settings.sync();
    });
    const QString own = Journal::journalDefaultFolder();
    const bool ownExisted = QFileInfo::exists(own);
    const QMap<QString, QByteArray> ownBefore = folderContents(own);

    Editor e;
    for (const QString &text : { QStringLiteral("Первый"), QStringLiteral("Второй") }) {
        e.nextQuestion();
        e.type(e.named<QPlainTextEdit>(QStringLiteral("Вопрос")), text);
        e.type(e.named<QLineEdit>(QStringLiteral("Ответ 1")), QStringLiteral("а"));
        e.type(e.named<QLineEdit>(QStringLiteral("Ответ 2")), QStringLiteral("б"));
    }
    bool askedName = false;
    bool resultShown = false;
    // Works the one modal window that comes: the name asked (cancelled) or the result.
    ModalDriver<QDialog> driver([&](QDialog *dialog) {
        if (qobject_cast<frmStudent *>(dialog)) {
            askedName = true;
            dialog->reject();
        } else if (qobject_cast<frmResult *>(dialog)) {
            resultShown = true;
            dialog->accept();
        }
    });
    driver.start();
    e.action("actionPreview")->trigger();
    auto *preview = e.window.findChild<PreviewWindow *>();
    QVERIFY(preview);
    frmTestForm *form = preview->testWindow();
    QVERIFY(form);
    auto *next = form->findChild<QAbstractButton *>(QStringLiteral("cmdNext"));
    for (int n = 1; n <= 2 && !askedName; ++n) {
        form->findChild<QAbstractButton *>(QStringLiteral("optNum0"))->setChecked(true);
        next->click();
    }
    preview->close();
    QVERIFY(!askedName);
    QVERIFY(resultShown);
    QVERIFY(QDir(journal.path()).isEmpty());
    QCOMPARE(QFileInfo::exists(own), ownExisted);
    QCOMPARE(folderContents(own), ownBefore);
}

void TestEditor::fileChangedByOthersIsNoticedBeforeItIsReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("math.tst"));
    QVERIFY(QFile::copy(QStringLiteral(ERUDAN_SOURCE_DIR "/examples/math.tst"), path));
    Editor e;
    QVERIFY(e.window.openPath(path));
    e.type(e.named<QLineEdit>(QStringLiteral("Название теста")), QStringLiteral("!"));
    const QByteArray theirs
        = Fixtures::readAll(QStringLiteral(ERUDAN_SOURCE_DIR "/examples/biology.tst"));
    // Replaces the file behind the editor's back with quite different content, which makes it easy
    // to tell whose version is on disk.
    Fixtures::writeFile(dir, QStringLiteral("math.tst"), theirs);

    // No must make save() fail and leave the other version as it is.
    e.dialogs.answers.enqueue(DialogServices::Answer::No);
    QVERIFY(!e.window.save());
    QCOMPARE(e.dialogs.messages().size(), 1);
    QCOMPARE(e.dialogs.messages().first().buttons, DialogServices::Buttons::YesNo);
    QCOMPARE(Fixtures::readAll(path), theirs);

    e.dialogs.answers.enqueue(DialogServices::Answer::Yes);
    QVERIFY(e.window.save());
    // The backup holds the version found on disk at the moment of saving, so the other person's
    // work is kept, not the file first opened.
    QCOMPARE(Fixtures::readAll(TestDocument::backupPath(path)), theirs);
    QCOMPARE(e.window.test().title, QStringLiteral("Математика. Устный счёт!"));
    // Saved by this editor, the file is its own again: no question the next time.
    e.type(e.named<QLineEdit>(QStringLiteral("Название теста")), QStringLiteral("!"));
    QVERIFY(e.window.save());
    // Still the two questions from before: the last save added none.
    QCOMPARE(e.dialogs.messages().size(), 2);
}

void TestEditor::autosaveCopyGoesBesideTheTestOrToTheDataFolder()
{
    QTemporaryDir dir;
    Editor e;
    e.window.autosaveNow();
    QCOMPARE(e.window.autosave().copyPath(), QString()); // nothing unsaved, nothing written
    e.nextQuestion();
    e.type(e.named<QPlainTextEdit>(QStringLiteral("Вопрос")), QStringLiteral("Новый?"));
    e.window.autosaveNow();
    const QString newCopy = e.window.autosave().copyPath();
    QVERIFY(newCopy.startsWith(Scratch::path(QStringLiteral("editor-data/autosave/"))));
    const std::optional<EditableTest> copied = AutosaveFormat::readFile(newCopy);
    QVERIFY(copied);
    QCOMPARE(copied->questions.value(0).text(), QStringLiteral("Новый?"));

    const QString path = dir.filePath(QStringLiteral("новый.tst"));
    e.saves.files = { path };
    QVERIFY(e.window.save());
    QVERIFY(!QFileInfo::exists(newCopy));
    e.type(e.named<QLineEdit>(QStringLiteral("Ответ 1")), QStringLiteral("да"));
    e.window.autosaveNow();
    QCOMPARE(e.window.autosave().copyPath(), path + QStringLiteral(".autosave"));
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".autosave")));
    e.dialogs.answers.enqueue(DialogServices::Answer::No); // closed without saving
    QVERIFY(e.window.close());
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".autosave")));
}

void TestEditor::everyNamedControlIsReachedByTab()
{
    Editor e;
    e.key(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier); // a question, its text in focus
    QCOMPARE(QApplication::focusWidget(), e.named<QPlainTextEdit>(QStringLiteral("Вопрос")));
    e.key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier); // a third answer, in focus
    QCOMPARE(QApplication::focusWidget(), e.named<QLineEdit>(QStringLiteral("Ответ 3")));
    QStringList reached;
    // Enough presses to go round the window. Only the names reached are checked here, not their
    // order; the order of the text and answers is checked at the end.
    for (int i = 0; i < 80; ++i) {
        e.key(Qt::Key_Tab, Qt::NoModifier);
        reached.append(QApplication::focusWidget()->accessibleName());
    }
    for (const QString &name :
        { QStringLiteral("Название теста"), QStringLiteral("Вопрос"), QStringLiteral("Ответ 1"),
            QStringLiteral("Ответ 2"), QStringLiteral("Ответ 3"), QStringLiteral("Верный ответ"),
            QStringLiteral("Рисунок"), QStringLiteral("Время на вопрос"), QStringLiteral("Пароль"),
            QStringLiteral("Список вопросов"), QStringLiteral("Замечания") })
        QVERIFY2(reached.contains(name), qPrintable(name));
    // From the text the answers come next, in their order.
    e.named<QPlainTextEdit>(QStringLiteral("Вопрос"))->setFocus();
    e.key(Qt::Key_Tab, Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Ответ 1"));
    e.key(Qt::Key_Tab, Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Ответ 2"));
}

// In every question Tab from the last answer lands on the answer marked right, whichever had
// the focus in the question before, and the arrows choose another as right.
void TestEditor::tabReachesTheRightAnswerAndArrowsChooseIt()
{
    Editor e;
    const auto tabFrom = [&e](const QString &answer) {
        e.named<QLineEdit>(answer)->setFocus();
        e.key(Qt::Key_Tab, Qt::NoModifier);
        return QApplication::focusWidget();
    };
    e.nextQuestion();
    e.key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier); // three answers
    QCOMPARE(tabFrom(QStringLiteral("Ответ 3")), e.right(1));
    e.key(Qt::Key_Down, Qt::NoModifier);
    e.key(Qt::Key_Down, Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), e.right(3));
    QVERIFY(e.right(3)->isChecked());
    QCOMPARE(e.window.test().questions[0].right(), 2);
    e.key(Qt::Key_Up, Qt::NoModifier);
    QCOMPARE(e.window.test().questions[0].right(), 1);

    // A new question: its first answer is the right one, and Tab finds it there.
    e.key(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e.window.test().questions[1].right(), 0);
    QCOMPARE(tabFrom(QStringLiteral("Ответ 2")), e.right(1));
    e.key(Qt::Key_Down, Qt::NoModifier);
    QCOMPARE(e.window.test().questions[1].right(), 1);
    QCOMPARE(e.window.test().questions[0].right(), 1);

    // Back at the first question, its own right answer.
    e.named<QListWidget>(QStringLiteral("Список вопросов"))->setCurrentRow(0);
    QCOMPARE(tabFrom(QStringLiteral("Ответ 3")), e.right(2));
}

void TestEditor::newTestStartsWithAQuestionAndCommandsFollowIt()
{
    Editor e;
    const auto enabled = [&e] {
        QStringList on;
        for (const char *name : { "duplicateQuestion", "deleteQuestion", "moveUp", "moveDown" }) {
            const QString action = QStringLiteral("action%1%2")
                                       .arg(QChar(name[0]).toUpper())
                                       .arg(QString::fromLatin1(name + 1));
            QAction *a = e.window.findChild<QAction *>(action);
            const bool button = e.button(name)->isEnabled();
            if (a && a->isEnabled() != button)
                on << QStringLiteral("%1: button and menu differ").arg(QLatin1String(name));
            if (button)
                on << QLatin1String(name);
        }
        return on;
    };
    // One empty question to write into, the title first, nothing to save yet.
    QCOMPARE(e.window.test().questions.size(), 1);
    QCOMPARE(e.window.currentQuestion(), 0);
    QVERIFY(e.named<QPlainTextEdit>(QStringLiteral("Вопрос"))->isEnabled());
    QCOMPARE(QApplication::focusWidget(), e.named<QLineEdit>(QStringLiteral("Название теста")));
    QVERIFY(!e.window.isWindowModified());
    QCOMPARE(enabled(), QStringList({ "duplicateQuestion", "deleteQuestion" }));

    e.button("addQuestion")->click(); // the second and last
    QCOMPARE(enabled(), QStringList({ "duplicateQuestion", "deleteQuestion", "moveUp" }));
    e.window.selectQuestion(0);
    QCOMPARE(enabled(), QStringList({ "duplicateQuestion", "deleteQuestion", "moveDown" }));
    e.button("deleteQuestion")->click();
    e.button("deleteQuestion")->click();
    QCOMPARE(e.window.test().questions.size(), 0);
    QCOMPARE(enabled(), QStringList());

    // Ctrl+N: a new test as the first, the cursor in its title.
    e.dialogs.answers.enqueue(DialogServices::Answer::No); // the changes not saved
    e.named<QListWidget>(QStringLiteral("Список вопросов"))->setFocus();
    e.key(Qt::Key_N);
    QCOMPARE(e.window.test().questions.size(), 1);
    QCOMPARE(QApplication::focusWidget(), e.named<QLineEdit>(QStringLiteral("Название теста")));
}

// Keys that a text box would take for its own (Ctrl+E to the end of the line, Ctrl+Z its own
// undo) do the window's command while the cursor is in the box. (The offscreen platform binds
// no Ctrl+E in a box; x11_editor sees the desktop's key scheme that does.)
void TestEditor::windowCommandsKeepTheirKeysInTextBoxes()
{
    QTemporaryDir dir;
    Editor e;
    e.type(e.named<QLineEdit>(QStringLiteral("Название теста")), QStringLiteral("Счёт"));
    e.writeQuestion(QStringLiteral("2 + 2?"), QStringLiteral("4"), QStringLiteral("5"));
    const QString xml = dir.filePath(QStringLiteral("счёт.xml"));
    for (QWidget *box : { static_cast<QWidget *>(e.named<QLineEdit>(QStringLiteral("Ответ 2"))),
             static_cast<QWidget *>(e.named<QPlainTextEdit>(QStringLiteral("Вопрос"))) }) {
        QFile::remove(xml);
        e.saves.files = { xml };
        box->setFocus();
        e.key(Qt::Key_E);
        QVERIFY2(QFileInfo::exists(xml), qPrintable(box->accessibleName()));
    }
    e.named<QLineEdit>(QStringLiteral("Ответ 2"))->setFocus();
    e.key(Qt::Key_Z);
    QCOMPARE(e.window.test().questions[0].answer(1), QString());
}

void TestEditor::noTwoCommandsOfAMenuShareALetter()
{
    Editor e;
    const auto letterOf = [](const QString &text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
    };
    QStringList titles;
    for (QAction *menu : e.window.menuBar()->actions()) {
        titles << menu->text();
        QMap<QChar, QString> taken;
        for (QAction *a : menu->menu()->actions()) {
            const QChar letter = letterOf(a->text());
            if (letter.isNull())
                continue;
            QVERIFY2(!taken.contains(letter),
                qPrintable(QStringLiteral("«%1» and «%2»").arg(taken.value(letter), a->text())));
            taken.insert(letter, a->text());
        }
    }
    QSet<QChar> letters;
    for (const QString &title : titles)
        letters.insert(letterOf(title));
    QCOMPARE(letters.size(), titles.size());
}

void TestEditor::previewClosesWithItsTest_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Закрыть тест") << "menu";
    QTest::newRow("Escape") << "escape";
}

// The preview has only the test window to show: closing that one closes the preview.
void TestEditor::previewClosesWithItsTest()
{
    QFETCH(QString, how);
    Editor e;
    e.writeQuestion(QStringLiteral("Да?"), QStringLiteral("да"), QStringLiteral("нет"));
    e.action("actionPreview")->trigger();
    QPointer<PreviewWindow> preview = e.window.findChild<PreviewWindow *>();
    QVERIFY(preview && preview->testWindow());
    QVERIFY(preview->isVisible());
    if (how == QLatin1String("menu")) {
        QAction *close = nullptr;
        for (QAction *a : preview->testWindow()->findChildren<QAction *>()) {
            if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Закрыть тест"))
                close = a;
        }
        QVERIFY(close);
        e.dialogs.answers.enqueue(DialogServices::Answer::Yes); // should the run be stopped
        close->trigger();
    } else {
        QApplication::setActiveWindow(preview);
        QWidget *focus = preview->focusWidget() ? preview->focusWidget() : preview.data();
        e.dialogs.answers.enqueue(DialogServices::Answer::Yes);
        QTest::keyClick(focus, Qt::Key_Escape);
    }
    QTRY_VERIFY(!preview || !preview->isVisible());
}

// The editor's save dialog shows the places of the open dialog, by the same names.
void TestEditor::saveDialogNamesTheOpenDialogsPlaces()
{
    QtEditorServices services;
    QStringList names;
    QTimer::singleShot(0, [&names] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto *sidebar = dialog->findChild<QListView *>(QStringLiteral("sidebar"))) {
            for (int row = 0; row < sidebar->model()->rowCount(); ++row)
                names << sidebar->model()->index(row, 0).data().toString();
        }
        dialog->reject();
    });
    QCOMPARE(services.saveFile(
                 QStringLiteral("Файлы тестов (*.tst)|*.tst|"), QStringLiteral("урок.tst")),
        QString());
    QVERIFY2(names.contains(QStringLiteral("Домашняя папка")), qPrintable(names.join(u',')));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(names.contains(QStringLiteral("Документы")), QFileInfo(documents).isDir());
}

void TestEditor::importOffersTheReplacementTable_data()
{
    QTest::addColumn<QByteArray>("second"); // the second question of the file
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("replacing"); // the teacher's answer
    QTest::addColumn<QString>("answer"); // the second question's first answer after the import
    QTest::newRow("offered, taken")
        << QByteArray("Когда? {=x ≤ 2 ~x > 2}") << true << true << QStringLiteral("x <= 2");
    QTest::newRow("offered, cancelled")
        << QByteArray("Когда? {=x ≤ 2 ~x > 2}") << true << false << QString();
    QTest::newRow("a character the table lacks")
        << QByteArray("Когда? {=x ≤ 2 ~x ☺ 2}") << false << true << QString();
}

// One character a test file cannot hold no longer blocks the import: the window shows where it
// stands and what it becomes, and imports with the table when the teacher agrees; what it cannot
// replace is told with the errors apart from the warnings, and nothing of the command line.
void TestEditor::importOffersTheReplacementTable()
{
    QFETCH(QByteArray, second);
    QFETCH(bool, offered);
    QFETCH(bool, replacing);
    QFETCH(QString, answer);
    QTemporaryDir dir;
    const QString gift = Fixtures::writeFile(
        dir, QStringLiteral("урок.gift"), "Да? {=Да#Верно! ~Нет}\n\n" + second + "\n");
    Editor e;
    e.saves.replacing = replacing;
    QCOMPARE(e.window.importPath(gift), !answer.isEmpty());
    QCOMPARE(!e.saves.replacementsShown.isEmpty(), offered);
    if (offered) {
        QCOMPARE(e.saves.replacementsShown.size(), 1);
        const LackingCharacters::Place &place = e.saves.replacementsShown.first();
        QCOMPARE(place.question, 2);
        QVERIFY(place.where.contains(QStringLiteral("Когда?")));
        QCOMPARE(place.changes.size(), 1);
        QCOMPARE(place.changes.first().character, QStringLiteral("≤"));
        QCOMPARE(place.changes.first().replacement, QStringLiteral("<="));
        ReplacementDialog dialog(gift, e.saves.replacementsShown, nullptr);
        QCOMPARE(dialog.table()->rowCount(), 1);
        QCOMPARE(dialog.table()->item(0, 1)->text(), QStringLiteral("≤"));
        QCOMPARE(dialog.table()->item(0, 2)->text(), QStringLiteral("<="));
    }
    if (!answer.isEmpty()) {
        QCOMPARE(e.window.test().questions.size(), 2);
        QCOMPARE(e.window.test().questions[1].answer(0), answer);
        QCOMPARE(e.dialogs.messages().size(), 0);
        return;
    }
    QCOMPARE(e.window.test().questions, QList<EditableQuestion> { EditableQuestion::blank() });
    if (!offered) {
        QCOMPARE(e.dialogs.messages().size(), 1);
        const QString message = e.dialogs.messages().first().text;
        QVERIFY2(!message.contains(QStringLiteral("--replace")), qPrintable(message));
        const qsizetype errors = message.indexOf(QStringLiteral("Ошибки:"));
        const qsizetype warnings = message.indexOf(QStringLiteral("Предупреждения:"));
        QVERIFY2(errors >= 0 && warnings > errors, qPrintable(message));
        QVERIFY(message.indexOf(QStringLiteral("☺")) < warnings);
        QVERIFY(message.indexOf(QStringLiteral("отзыв")) > warnings);
    } else {
        QCOMPARE(e.dialogs.messages().size(), 0); // cancelled: nothing more to say
    }
}

// Takes questions in from Aiken, out to Moodle XML and in again, and checks what the user is told
// when a format cannot hold everything.
void TestEditor::questionsComeInAndGoOutThroughTheConverter()
{
    QTemporaryDir dir;
    const QString aiken = Fixtures::writeFile(dir, QStringLiteral("счёт.txt"),
        QStringLiteral("Сколько будет 2 + 2?\nA. 3\nB. 4\nC. 5\nANSWER: B\n\n"
                       "Сколько будет 3 · 3?\nA. 9\nB. 6\nANSWER: A\n")
            .toUtf8());
    Editor e;
    QVERIFY(e.window.importPath(aiken));
    QCOMPARE(e.window.test().questions.size(), 2);
    QCOMPARE(e.window.test().questions[0].text(), QStringLiteral("Сколько будет 2 + 2?"));
    QCOMPARE(e.window.test().questions[0].answerCount(), 3);
    // "ANSWER: B" is the second answer, stored as index 1.
    QCOMPARE(e.window.test().questions[0].right(), 1);
    QCOMPARE(e.window.test().questions[1].answer(0), QStringLiteral("9"));
    QCOMPARE(e.window.filePath(), QString()); // a new test, not saved yet
    QVERIFY(e.window.isWindowModified());
    QCOMPARE(folderContents(dir.path()).keys(), QStringList { QStringLiteral("счёт.txt") });

    // Out to Moodle XML and in again: the same questions.
    const QString xml = dir.filePath(QStringLiteral("счёт.xml"));
    QVERIFY(e.window.exportTo(xml));
    // A second window does the reading, so nothing left over in the first can hide a loss in the
    // file.
    Editor back;
    QVERIFY(back.window.importPath(xml));
    QCOMPARE(back.window.test().questions, e.window.test().questions);

    // Aiken has no title: said so, and written all the same.
    QVERIFY(e.window.exportTo(dir.filePath(QStringLiteral("снова.txt"))));
    // The dialogs have recorded every call since the start, so this also shows that the import and
    // the XML export gave no message.
    QCOMPARE(e.dialogs.messages().size(), 1);
    QVERIFY(e.dialogs.messages().first().text.contains(QStringLiteral("Aiken")));
    QVERIFY(Fixtures::readAll(dir.filePath(QStringLiteral("снова.txt")))
                .startsWith(QStringLiteral("Сколько будет 2 + 2?").toUtf8()));

    // A file with no question the test can take: refused, the test in the window kept.
    const QString empty = Fixtures::writeFile(dir, QStringLiteral("пусто.txt"), "ничего\n");
    QVERIFY(!e.window.importPath(empty));
    QCOMPARE(e.window.test().questions.size(), 2);
}

// The findings of report about pictures, by their messages.
QStringList pictureFindingsOf(const FileReport &report)
{
    QStringList found;
    for (const Finding &f : report.findings) {
        if (f.severity != Finding::Severity::Note
            && (f.field == Finding::Field::Picture || f.code.startsWith(QLatin1String("picture"))))
            found << f.message;
    }
    return found;
}

// An import puts its pictures in a folder named after the test ("урок/tiny.png"): the live
// check, the saved test and the preview find them there, before and after the save.
void TestEditor::importedPictureInItsFolderIsFoundEverywhere()
{
    QTemporaryDir source;
    QTemporaryDir target;
    QVERIFY(QDir(source.path()).mkpath(QStringLiteral("рис")));
    Fixtures::writeFile(source, QStringLiteral("рис/tiny.png"),
        Fixtures::readAll(QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/hostile/tiny.png")));
    const QString gift = Fixtures::writeFile(source, QStringLiteral("урок.gift"),
        QByteArray("Что это? <img src\\=\"рис/tiny.png\"> {=Точка ~Круг}\n"));
    Editor e;
    QVERIFY(e.window.importPath(gift));
    QCOMPARE(e.window.test().questions.value(0).picture(), QStringLiteral("урок/tiny.png"));
    const auto pictureFindings = [&e] { return pictureFindingsOf(e.window.report()); };
    QCOMPARE(pictureFindings(), QStringList());

    const QString path = target.filePath(QStringLiteral("урок.tst"));
    e.saves.files = { path };
    QVERIFY(e.window.save());
    QVERIFY(QFileInfo(target.filePath(QStringLiteral("урок/tiny.png"))).isFile());
    e.window.checkNow();
    QCOMPARE(pictureFindings(), QStringList());
    QVERIFY2(!e.window.findChild<QListWidget *>()->item(0)->text().contains(QStringLiteral("(!)")),
        qPrintable(pictureFindings().join(QLatin1Char('\n'))));

    e.action("actionPreview")->trigger();
    auto *preview = e.window.findChild<PreviewWindow *>();
    QVERIFY(preview && preview->testWindow());
    auto *image = preview->testWindow()->findChild<StretchImage *>();
    QVERIFY(image);
    QVERIFY(image->isVisible());
    QCOMPARE(image->image().size(), QSize(2, 2));
    preview->close();

    // Opened again, by another editor.
    Editor again;
    QVERIFY(again.window.openPath(path));
    QCOMPARE(pictureFindingsOf(again.window.report()), QStringList());
}

void TestEditor::pictureCopiedIntoTheTestsFolderLaterIsFound_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("found");
    QTest::newRow("its folder copied in") << "copy" << true;
#ifdef Q_OS_UNIX
    QTest::newRow("its folder a link out of the test's") << "link" << false;
#endif
}

// A test whose pictures came after it was opened (the teacher copied its picture folder in):
// the check and the preview look in the test's folder as the test window does, and no further.
void TestEditor::pictureCopiedIntoTheTestsFolderLaterIsFound()
{
    QFETCH(QString, how);
    QFETCH(bool, found);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    Fixtures::Test t;
    Fixtures::Question q;
    q.kind = 1;
    q.picture = QStringLiteral("урок/tiny.png");
    q.pictureHeight = 120;
    q.pictureWidth = 120;
    t.questions = { q };
    const QString path
        = Fixtures::writeFile(dir, QStringLiteral("урок.tst"), Fixtures::testFile(t));
    Editor e;
    QVERIFY(e.window.openPath(path));
    QCOMPARE(pictureFindingsOf(e.window.report()).size(), 1);

    const QByteArray png
        = Fixtures::readAll(QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/hostile/tiny.png"));
    if (how == QLatin1String("copy")) {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("урок")));
        Fixtures::writeFile(dir, QStringLiteral("урок/tiny.png"), png);
    } else {
        Fixtures::writeFile(elsewhere, QStringLiteral("tiny.png"), png);
        QVERIFY(QFile::link(elsewhere.path(), dir.filePath(QStringLiteral("урок"))));
    }
    e.window.checkNow();
    QCOMPARE(pictureFindingsOf(e.window.report()).isEmpty(), found);

    e.action("actionPreview")->trigger();
    auto *preview = e.window.findChild<PreviewWindow *>();
    QVERIFY(preview && preview->testWindow());
    auto *image = preview->testWindow()->findChild<StretchImage *>();
    QVERIFY(image);
    QCOMPARE(image->image().size(), found ? QSize(2, 2) : QSize(0, 0));
    preview->close();
}

// On a small screen the picture's view is lower than its most: the picture is shown whole in it,
// smaller, and follows the view when it grows again.
void TestEditor::pictureShownWholeInItsView()
{
    QTemporaryDir dir;
    Fixtures::writeFile(dir, QStringLiteral("tiny.png"),
        Fixtures::readAll(QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/hostile/tiny.png")));
    Fixtures::Test t;
    Fixtures::Question q;
    q.kind = 1;
    q.picture = QStringLiteral("tiny.png");
    q.pictureHeight = 120;
    q.pictureWidth = 120;
    t.questions = { q };
    Editor e;
    QVERIFY(e.window.openPath(
        Fixtures::writeFile(dir, QStringLiteral("рисунок.tst"), Fixtures::testFile(t))));
    QLabel *view = e.window.findChild<QLabel *>(QStringLiteral("pictureView"));
    QVERIFY(view);
    for (const int height : { 50, 120 }) {
        view->setFixedHeight(height);
        QApplication::processEvents();
        const QSize room = view->contentsRect().size();
        const QSize shown = view->pixmap().size();
        QVERIFY2(shown.width() <= room.width() && shown.height() <= room.height(),
            qPrintable(QStringLiteral("%1×%2 in %3×%4")
                           .arg(shown.width())
                           .arg(shown.height())
                           .arg(room.width())
                           .arg(room.height())));
        QCOMPARE(shown.height(), qMin(room.height(), 110));
    }
}

// The pictures of an imported file are written into the editor's own folder: one cut short there
// (a full disk) refuses the import, so that no save copies a broken picture into place.
void TestEditor::importedPictureCutShortIsRefused()
{
#ifndef Q_OS_UNIX
    QSKIP("the file size is limited with setrlimit");
#else
    QTemporaryDir dir;
    const QByteArray png
        = Fixtures::readAll(QStringLiteral(ERUDAN_SOURCE_DIR "/tests/data/hostile/tiny.png"));
    const QString xml = Fixtures::writeFile(dir, QStringLiteral("точка.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz><question type=\"multichoice\">"
        "<name><text>В</text></name><questiontext format=\"html\"><text><![CDATA[Что это?"
        "<img src=\"@@PLUGINFILE@@/dot.png\">]]></text><file name=\"dot.png\" path=\"/\" "
        "encoding=\"base64\">"
            + png.toBase64()
            + "</file></questiontext><answer fraction=\"100\"><text>Да</text></answer>"
              "<answer fraction=\"0\"><text>Нет</text></answer></question></quiz>\n");
    Editor e;
    bool imported = true;
    {
        FullDisk::FileSizeLimit limit(qMax<qsizetype>(png.size() / 2, 1));
        imported = e.window.importPath(xml);
    }
    QVERIFY(!imported);
    QCOMPARE(e.window.test().questions, QList<EditableQuestion> { EditableQuestion::blank() });
    QCOMPARE(e.dialogs.messages().size(), 1);
    // With room, the same file comes in with its picture.
    QVERIFY(e.window.importPath(xml));
    QCOMPARE(e.window.test().questions.size(), 1);
    QVERIFY(!e.window.test().questions[0].picture().isEmpty());
#endif
}

void TestEditor::savedTestIsAddedToTheCatalogue()
{
    Fixtures::clearListFolder();
    QVERIFY(Fixtures::writeList(
        Fixtures::listFile({ QStringLiteral("Математика"), QStringLiteral("Биология") }, {})));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("растения.tst"));
    Editor e;
    e.type(e.named<QLineEdit>(QStringLiteral("Название теста")), QStringLiteral("Растения"));
    e.nextQuestion();
    e.type(e.named<QPlainTextEdit>(QStringLiteral("Вопрос")), QStringLiteral("Лист?"));
    QVERIFY(!e.window.addToCatalogue()); // not saved yet
    QCOMPARE(Fixtures::readAll(Fixtures::listPath()),
        Fixtures::listFile({ QStringLiteral("Математика"), QStringLiteral("Биология") }, {}));

    e.saves.files = { path };
    QVERIFY(e.window.save());
    e.dialogs.clear();
    QVERIFY(!e.window.addToCatalogue()); // the choice of subject cancelled
    QCOMPARE(e.saves.offered,
        QStringList({ QStringLiteral("1. Математика"), QStringLiteral("2. Биология"),
            QStringLiteral("Новый предмет...") }));
    e.saves.choices = { 1 };
    QVERIFY(e.window.addToCatalogue());
    QCOMPARE(e.dialogs.messages().size(), 1); // the addition confirmed
    QCOMPARE(e.dialogs.messages().first().text,
        QStringLiteral("Тест «Растения» добавлен в список тестов, предмет «Биология»."));
    QCOMPARE(Fixtures::readAll(Fixtures::listPath()),
        Fixtures::listFile({ QStringLiteral("Математика"), QStringLiteral("Биология") },
            { { QStringLiteral("Растения"), QDir::toNativeSeparators(path), 1 } }));
    QVERIFY(!QFileInfo::exists(Fixtures::listPath() + QStringLiteral(".lock")));
    Fixtures::clearListFolder();
}

void TestEditor::additionAndTheCatalogueWindowBothSurvive_data()
{
    QTest::addColumn<bool>("windowFirst"); // the window saves while the subject is chosen
    QTest::newRow("the window saves after the addition") << false;
    QTest::newRow("the window saves while the subject is chosen") << true;
}

// The catalogue window open beside the editor: its change (a subject renamed, one added) and
// the editor's addition (a test under a new subject) are both in the list, and nobody is asked
// which to drop.
void TestEditor::additionAndTheCatalogueWindowBothSurvive()
{
    QFETCH(bool, windowFirst);
    Fixtures::clearListFolder();
    QVERIFY(Fixtures::writeList(
        Fixtures::listFile({ QStringLiteral("Математика"), QStringLiteral("Биология") }, {})));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("вещества.tst"));
    Editor e;
    e.type(e.named<QLineEdit>(QStringLiteral("Название теста")), QStringLiteral("Вещества"));
    e.writeQuestion(QStringLiteral("Вода?"), QStringLiteral("H2O"), QStringLiteral("CO2"));
    e.saves.files = { path };
    QVERIFY(e.window.save());
    e.dialogs.clear();

    // The catalogue window, with its own dialogs, changes the list it read.
    CatalogueModel model;
    GlobalModul state;
    ScriptedDialogs windowDialogs;
    ListFile window(model, state, windowDialogs);
    QVERIFY(window.LoadSpisok());
    model.renameSubject(0, QStringLiteral("Алгебра"));
    QVERIFY(model.appendSubject(QStringLiteral("История")));
    model.ListChanged = 1;
    const auto windowSaves = [&] { QVERIFY(ListSaving::save(window, windowDialogs)); };

    if (windowFirst)
        e.saves.whileChoosing = windowSaves;
    e.saves.choices = { 2 }; // "Новый предмет..."
    e.dialogs.inputs.enqueue(QStringLiteral("Химия"));
    QVERIFY(e.window.addToCatalogue());
    if (!windowFirst)
        windowSaves();
    QCOMPARE(windowDialogs.messages().size(), 0);
    QCOMPARE(e.dialogs.messages().size(), 1); // the confirmation only

    const Fixtures::ListRecord added { QStringLiteral("Вещества"), QDir::toNativeSeparators(path),
        3 };
    QCOMPARE(Fixtures::readAll(Fixtures::listPath()),
        Fixtures::listFile({ QStringLiteral("Алгебра"), QStringLiteral("Биология"),
                               QStringLiteral("История"), QStringLiteral("Химия") },
            { added }));
    Fixtures::clearListFolder();
}

// The catalogue's own rules hold here too: a folder whose name code page 1251 cannot hold is
// refused naming its characters, before anything is written (the list file used to be blamed).
void TestEditor::catalogueRefusesAPathItCannotHold()
{
    Fixtures::clearListFolder();
    const QByteArray before = Fixtures::listFile({ QStringLiteral("Математика") }, {});
    QVERIFY(Fixtures::writeList(before));
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Müller")));
    Editor e;
    e.type(e.named<QLineEdit>(QStringLiteral("Название теста")), QStringLiteral("Растения"));
    e.nextQuestion();
    e.type(e.named<QPlainTextEdit>(QStringLiteral("Вопрос")), QStringLiteral("Лист?"));
    e.saves.files = { dir.filePath(QStringLiteral("Müller/растения.tst")) };
    QVERIFY(e.window.save());
    e.dialogs.clear();
    e.saves.choices = { 0 };

    QVERIFY(!e.window.addToCatalogue());
    QCOMPARE(e.dialogs.messages().size(), 1);
    const ScriptedDialogs::Call refused = e.dialogs.messages()[0];
    QVERIFY2(refused.text.contains(QStringLiteral("нельзя сохранить в списке (ü)")),
        qPrintable(refused.text));
    QCOMPARE(Fixtures::readAll(Fixtures::listPath()), before);
    QVERIFY(!QFileInfo::exists(Fixtures::listPath() + QStringLiteral(".lock")));
    Fixtures::clearListFolder();
}

// All indexes count from 0. In the first row the answers are a, b, c, d with c right at 2;
// removing a shifts c to 1, so the stored index has to follow its answer.
void TestEditor::removingAnAnswerKeepsTheRightOne_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("answers"); // after, joined by '|'
    QTest::addColumn<int>("rightAfter");
    QTest::newRow("above the right one") << 4 << 2 << 0 << "b|c|d" << 1;
    // With the right answer itself gone, the choice falls back to the first one.
    QTest::newRow("the right one") << 4 << 2 << 2 << "a|b|d" << 0;
    QTest::newRow("below the right one") << 4 << 1 << 3 << "a|b|c" << 1;
    // A question keeps at least two answers, so this removal must change nothing.
    QTest::newRow("two are the least") << 2 << 1 << 0 << "a|b" << 1;
}

void TestEditor::removingAnAnswerKeepsTheRightOne()
{
    QFETCH(int, count);
    QFETCH(int, right);
    QFETCH(int, removed);
    QFETCH(QString, answers);
    QFETCH(int, rightAfter);
    EditableQuestion q = EditableQuestion::blank();
    q.setAnswerCount(count);
    // Row 0 of the texts is the question, so answer i goes to row 1 + i. The letters a, b, c show
    // by themselves which answer was dropped.
    for (int i = 0; i < count; ++i)
        q.texts[size_t(1 + i)] = QString(QChar(u'a' + i));
    q.params[TestFile::RightAnswer] = float(right);
    q.removeAnswer(removed);
    QStringList after;
    for (int i = 0; i < q.answerCount(); ++i)
        after.append(q.answer(i));
    QCOMPARE(after.join(u'|'), answers);
    QCOMPARE(q.right(), rightAfter);
    QCOMPARE(q.texts[size_t(1 + q.answerCount())], QString()); // the freed row is empty
}

void TestEditor::askedCountFollowsTheQuestionsOnlyWhenAll()
{
    // A test that asks some of its questions keeps that number; one that asks all keeps asking
    // all as questions come and go.
    for (const bool all : { false, true }) {
        QTemporaryDir dir;
        Fixtures::Test t;
        t.questions = { Fixtures::Question {}, Fixtures::Question {}, Fixtures::Question {} };
        t.askCount = all ? 3 : 2;
        const QString path
            = Fixtures::writeFile(dir, QStringLiteral("t.tst"), Fixtures::testFile(t));
        Editor e;
        QVERIFY(e.window.openPath(path));
        QCOMPARE(e.named<QSpinBox>(QStringLiteral("Задавать вопросов"))->text(),
            all ? QStringLiteral("все") : QStringLiteral("2"));
        e.nextQuestion();
        QCOMPARE(e.window.test().askCount(), all ? 4 : 2);
        e.button("deleteQuestion")->click();
        e.button("deleteQuestion")->click();
        QCOMPARE(e.window.test().askCount(), 2);
    }
}

ERUDAN_TEST_MAIN(TestEditor)
#include "tst_editor.moc"
