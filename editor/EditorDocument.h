#pragma once

#include "core/Finding.h"
#include "editor/Autosave.h"
#include "editor/LiveCheck.h"
#include "formats/LackingCharacters.h"
#include "runner/EditableTest.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <functional>
#include <memory>

// The test being edited and everything that belongs to it, without any window: the test and
// the question being edited, its file and the bytes last read or written there, the pictures,
// the findings of opening it and of the live check, the folder an import unpacked into, the undo
// stack and the autosave copy. The commands return what came of them; the window turns that
// into questions to the user.
class EditorDocument final : public QObject
{
    Q_OBJECT
public:
    // dataFolder: the per-user folder of the autosave notes and of copies that cannot go beside
    // the test.
    explicit EditorDocument(const QString &dataFolder, QObject *parent = nullptr);
    ~EditorDocument() override;

    const EditableTest &test() const { return m_test; }
    int current() const { return m_current; } // the question being edited, -1 none
    const QString &path() const { return m_path; } // absolute; empty for a test not saved yet
    // Name in the test -> the file it is copied from at save.
    const QMap<QString, QString> &pictures() const { return m_pictures; }
    // Those, and the pictures the test names that stand in its folder by now (copied there since
    // it was opened, in a folder of their own): where the check, the preview and the question's
    // view read each picture from.
    QMap<QString, QString> pictureFiles() const;
    QUndoStack &undoStack() { return *m_stack; }
    bool isModified() const;
    // What the loader or the converter took other than written when the test came in, then the
    // live check's findings of the test as it stands.
    const QList<Finding> &openFindings() const { return m_openFindings; }
    const FileReport &report() const { return m_report; }

    // What a command came to. message: why it failed, or what to warn of when it did not;
    // question: the question at fault, from 1 (0 none).
    struct Outcome
    {
        bool ok = false;
        QString message;
        int question = 0;
    };

    // Each of these replaces the document whole; nothing of the one before is left.
    // A new test holds one empty question, the one being edited (a new document too).
    void newTest();
    Outcome open(const QString &path);
    // Questions of another format (Aiken, GIFT, Moodle XML) through the conversion in memory
    // (formats/Conversion), as a new test not saved yet; its pictures in a folder of its own.
    // replaceLacking: characters code page 1251 lacks replaced by the table (formats/Replacements).
    // When the import fails on such characters alone and the table has them all, *lacking
    // says where they stand and what they become, for the user to import with the table.
    Outcome import(const QString &path, bool replaceLacking = false,
        QList<LackingCharacters::Place> *lacking = nullptr);
    // A copy an editor left behind; the copy and its note go once it is taken.
    bool recover(const Autosave::LeftBehind &found);
    QList<Autosave::LeftBehind> leftBehind() const { return m_autosave.leftBehind(); }

    // Whether the file at path is this test's file and was changed by others since this editor
    // last read or wrote it.
    bool changedByOthers(const QString &path) const;
    Outcome saveTo(const QString &path);
    // Into the format the name's ending says (.gift, .txt for Aiken, else Moodle XML).
    Outcome exportTo(const QString &path) const;

    // Pushes an edit that turns the test into next; current -2 keeps the question being edited.
    void edit(const QString &text, const EditableTest &next, int field = 0, int current = -2);
    // An edit of the question being edited; nothing without one.
    void editQuestion(
        const QString &text, int field, const std::function<void(EditableQuestion &)> &change);
    // Another question to edit; not an edit.
    void select(int row);
    bool addQuestion();
    bool duplicateQuestion();
    bool deleteQuestion();
    bool moveQuestion(int from, int to); // false when it moves nothing
    void addAnswer();
    void removeAnswer(int index);
    // The picture file from for the question being edited, under a name Windows accepts.
    Outcome setPicture(const QString &from);
    void removePicture();

    // Runs the checker on the test as it stands (it runs by itself shortly after an edit).
    void checkNow();
    // Writes the autosave copy when there is unsaved work; the timer calls it every 30 s.
    void autosaveNow();
    const Autosave &autosave() const { return m_autosave; }
    // The work was given up: its copy goes.
    void discardAutosave() { m_autosave.discard(); }
    QTimer &autosaveTimer() { return m_autosaveTimer; }

Q_SIGNALS:
    void replaced(); // another test altogether
    void changed(); // the test or the question being edited, by an edit, undo or redo
    void currentChanged(); // another question selected
    void checked(); // a new report
    void modifiedChanged(); // saved, or the first edit since; also a new file name

private:
    struct Replacement
    {
        EditableTest test;
        QString path;
        QMap<QString, QString> pictures;
        QList<Finding> findings;
        std::unique_ptr<QTemporaryDir> imported;
        bool saved = true;
    };
    void replace(Replacement next);
    void apply(const EditableTest &test, int current);

    // A child, so that it goes after this object's connections are cut: the stack tells of its
    // clean state as it is destroyed.
    QUndoStack *m_stack;
    EditableTest m_test;
    int m_current = -1;
    QString m_path;
    QByteArray m_onDisk; // the file as last read or written: a change by others is seen
    QMap<QString, QString> m_pictures;
    QList<Finding> m_openFindings;
    std::unique_ptr<QTemporaryDir> m_imported; // the pictures of the last import
    LiveCheck m_check;
    QTimer m_checkTimer;
    FileReport m_report;
    Autosave m_autosave;
    QTimer m_autosaveTimer;
};
