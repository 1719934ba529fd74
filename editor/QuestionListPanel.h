#pragma once

#include <QGroupBox>

class EditorDocument;
class QListWidget;
class QPushButton;

// The test's questions, one line each, with the commands on the list; a drag moves a
// question. The commands are asked of the window, which also puts the focus where the work goes
// on.
class QuestionListPanel final : public QGroupBox
{
    Q_OBJECT
public:
    explicit QuestionListPanel(EditorDocument &document, QWidget *parent = nullptr);

    // Shows the document's questions, those with findings marked, and the one being edited.
    void showList();
    void showCurrent();

    QListWidget *listBox() const { return m_list; }

    // Which commands on the list have a question to work on: none in an empty test, no move
    // past either end. The window's menu follows the same.
    struct Commands
    {
        bool duplicate = false;
        bool remove = false;
        bool up = false;
        bool down = false;
    };
    static Commands commandsFor(const EditorDocument &document);

Q_SIGNALS:
    void selectRequested(int row);
    void addRequested();
    void duplicateRequested();
    void deleteRequested();
    void moveRequested(int from, int to);

private:
    EditorDocument &m_document;
    bool m_showing = false; // the list is being filled: its changes are no edits
    QListWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_duplicate = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;

    void showCommands();
};
