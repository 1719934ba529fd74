#pragma once

#include "core/Finding.h"
#include "editor/EditorDocument.h"

#include <QMainWindow>

class DialogServices;
class EditorServices;
class PreviewWindow;
class QListWidget;
class QuestionListPanel;
class QuestionPanel;
class TestSettingsPanel;

// The test editor's one window: the test's settings and the list of its questions on the left,
// the question being edited and the findings on the right. The test itself, its file and its
// undo stack are the document's; the window shows it and asks the user what the document's
// commands need to know.
class EditorWindow final : public QMainWindow
{
    Q_OBJECT
public:
    // dataFolder: the per-user folder of the autosave notes and of copies that cannot go beside
    // the test.
    EditorWindow(DialogServices &dialogs, EditorServices &services, const QString &dataFolder,
        QWidget *parent = nullptr);
    ~EditorWindow() override;

    EditorDocument &document() { return m_document; }
    const EditableTest &test() const { return m_document.test(); }
    int currentQuestion() const { return m_document.current(); }
    const QString &filePath() const { return m_document.path(); }
    QUndoStack &undoStack() { return m_document.undoStack(); }

    // The commands, as the menu and the buttons run them. The file commands return whether the
    // test was written or read.
    void newTest();
    bool openPath(const QString &path);
    bool save();
    bool saveAs();
    // Questions of another format (Aiken, GIFT, Moodle XML) as a new unsaved test, and the test
    // as edited into one of those formats (the document's import and export); the conversion's
    // findings are shown.
    bool importPath(const QString &path);
    bool exportTo(const QString &path);
    // "Добавить в список тестов": the saved test into the program's catalogue, under a subject
    // of the catalogue chosen from its list; read and saved under the catalogue's lock.
    bool addToCatalogue();
    void addQuestion();
    void duplicateQuestion();
    void deleteQuestion();
    void moveQuestion(int from, int to);
    void selectQuestion(int row);
    void addAnswer();
    void removeAnswer(int index);
    // Chooses a picture file through the open dialog; removePicture takes it away again.
    void choosePicture();
    void removePicture();
    // "Проверить как ученик": the test as it stands in the program's test window, in file
    // order or shuffled. Null when the test cannot be written (the reason was shown).
    PreviewWindow *preview(bool shuffled);
    // Writes the autosave copy when there is unsaved work; the timer calls it every 30 s.
    void autosaveNow() { m_document.autosaveNow(); }
    const Autosave &autosave() const { return m_document.autosave(); }
    QTimer &autosaveTimer() { return m_document.autosaveTimer(); }
    // Offers back, one at a time, the copies that editors which ended without saving left
    // behind; true when one was taken.
    bool offerLeftBehind();
    // Before it is shown: the window as large as it is designed, or maximised where that size
    // and a window manager's frame around it would not fit the screen's free area (800 x 600):
    // a window manager fits a maximised window, frame and all, into the free area.
    void fitToScreen();
    // Runs the checker on the test as it stands now (it runs by itself shortly after an edit).
    void checkNow() { m_document.checkNow(); }
    const FileReport &report() const { return m_document.report(); }
    // Goes to the question and the control a finding is about.
    void goToFinding(const Finding &finding);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    QWidget *buildFindings();
    void showCommands(); // the question commands that have a question to work on
    void showTest();
    void showFindings();
    void updateTitle();
    bool maySkipUnsaved();
    bool writeTo(const QString &path);
    void tell(const EditorDocument::Outcome &outcome);

    DialogServices &m_dialogs;
    EditorServices &m_services;
    // A member, so that it goes before the panels (children of the window) that show it.
    EditorDocument m_document;
    TestSettingsPanel *m_settings = nullptr;
    QuestionListPanel *m_questions = nullptr;
    QuestionPanel *m_question = nullptr;
    QListWidget *m_findings = nullptr;
};
