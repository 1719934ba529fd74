#pragma once

#include "core/Finding.h"
#include "editor/Autosave.h"
#include "editor/EditCommand.h"
#include "editor/LiveCheck.h"
#include "runner/EditableTest.h"

#include <QMainWindow>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <array>

class DialogServices;
class PreviewWindow;
class EditorServices;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

// The test editor's one window: the test's settings and the list of its questions on the left,
// the question being edited and the findings on the right. Every edit is a command on one undo
// stack, whose clean state is the saved state.
class EditorWindow final : public QMainWindow
{
    Q_OBJECT
public:
    // dataFolder: the per-user folder of the autosave notes and of copies that cannot go beside
    // the test.
    EditorWindow(DialogServices &dialogs, EditorServices &services, const QString &dataFolder,
        QWidget *parent = nullptr);
    ~EditorWindow() override;

    const EditableTest &test() const { return m_test; }
    int currentQuestion() const { return m_current; }
    const QString &filePath() const { return m_path; }
    QUndoStack &undoStack() { return m_stack; }

    // The commands, as the menu and the buttons run them. The file commands return whether the
    // test was written or read.
    void newTest();
    bool openPath(const QString &path);
    bool save();
    bool saveAs();
    // Questions of another format (Aiken, GIFT, Moodle XML) through erudan-convert's converter,
    // as a new unsaved test; and the test as edited into one of those formats. The converter's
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
    void autosaveNow();
    const Autosave &autosave() const { return m_autosave; }
    QTimer &autosaveTimer() { return m_autosaveTimer; }
    // Offers back, one at a time, the copies that editors which ended without saving left
    // behind; true when one was taken.
    bool offerLeftBehind();
    // Runs the checker on the test as it stands now (it runs by itself shortly after an edit).
    void checkNow();
    const FileReport &report() const { return m_report; }
    // Goes to the question and the control a finding is about.
    void goToFinding(const Finding &finding);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    QWidget *buildSettings();
    QWidget *buildQuestionList();
    QWidget *buildQuestion();
    // Pushes an edit that turns the test into next.
    void edit(const QString &text, const EditableTest &next, int field = 0, int current = -2);
    void editQuestion(
        const QString &text, int field, const std::function<void(EditableQuestion &)> &change);
    void apply(const EditCommand::State &state);
    void showTest();
    void showQuestion();
    void showList();
    void updateTitle();
    bool maySkipUnsaved();
    bool writeTo(const QString &path);
    void showFindings();

    DialogServices &m_dialogs;
    EditorServices &m_services;
    QUndoStack m_stack;
    EditableTest m_test = EditableTest::blank();
    int m_current = -1;
    QString m_path;
    QMap<QString, QString> m_pictures; // name in the test -> file it is copied from at save
    bool m_showing = false;
    LiveCheck m_check;
    QTimer m_checkTimer;
    FileReport m_report; // of the test as edited
    QList<Finding> m_openFindings; // what the loader took other than written, when opened
    QListWidget *m_findings = nullptr;
    Autosave m_autosave;
    QTimer m_autosaveTimer;
    QByteArray m_onDisk;
    std::unique_ptr<QTemporaryDir> m_imported; // the pictures of the last import // the file as
                                               // last read or written: a change by others is seen

    QLineEdit *m_title = nullptr;
    QSpinBox *m_askCount = nullptr;
    QSpinBox *m_timeLimit = nullptr;
    QLineEdit *m_password = nullptr;
    QToolButton *m_showPassword = nullptr;
    QListWidget *m_list = nullptr;
    QGroupBox *m_questionBox = nullptr;
    QPlainTextEdit *m_text = nullptr;
    std::array<QRadioButton *, EditableTest::MaxAnswers> m_right {};
    std::array<QLineEdit *, EditableTest::MaxAnswers> m_answers {};
    std::array<QToolButton *, EditableTest::MaxAnswers> m_removeAnswer {};
    QPushButton *m_addAnswer = nullptr;
    QPushButton *m_picture = nullptr;
    QPushButton *m_noPicture = nullptr;
    QLabel *m_pictureView = nullptr;
    QComboBox *m_questionFont = nullptr;
    QDoubleSpinBox *m_questionSize = nullptr;
    QComboBox *m_questionColor = nullptr;
    QComboBox *m_answerFont = nullptr;
    QDoubleSpinBox *m_answerSize = nullptr;
    QComboBox *m_answerColor = nullptr;
};
