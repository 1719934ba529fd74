#pragma once

#include "runner/EditableTest.h"

#include <QDateTime>
#include <QLockFile>
#include <QMap>
#include <QString>

#include <memory>

// The copy of unsaved work the editor writes every 30 seconds, and the copies an editor left
// behind when it ended without saving (a crash, a power cut). The copy is in the editor's own
// lossless form (editor/AutosaveFormat; older editors wrote test files, still taken back) beside
// the test ("урок.tst.autosave"), or in the per-user data folder when the test is new or its
// folder cannot be written. Each running editor keeps a note of its copy in the data folder
// (autosave/<session>.json, UTF-8), locked while it runs, so that the next start finds the
// copies of editors that are gone and leaves those of running ones alone.
class Autosave
{
public:
    // dataFolder: the per-user folder the notes and the fallback copies go to.
    explicit Autosave(const QString &dataFolder);
    ~Autosave();
    Q_DISABLE_COPY_MOVE(Autosave)

    // Writes the copy of test, which belongs at testPath (empty for a new test); pictures as for
    // TestDocument::save. Any test is kept, whether or not a test file could hold it as it
    // stands. False when nothing can be written; the previous copy is then kept.
    [[nodiscard]] bool write(
        const EditableTest &test, const QString &testPath, const QMap<QString, QString> &pictures);
    // The work was saved or given up: the copy and its note go.
    void discard();
    QString copyPath() const { return m_copy; }

    struct LeftBehind
    {
        QString note;
        QString copy;
        QString testPath; // empty: a new test
        QMap<QString, QString> pictures;
        QDateTime written;
    };
    // The copies of editors that ended without saving, newest first.
    QList<LeftBehind> leftBehind() const;
    static void drop(const LeftBehind &found);

private:
    QString notesFolder() const;
    bool ensureSession();

    QString m_dataFolder;
    QString m_session;
    std::unique_ptr<QLockFile> m_lock;
    QString m_copy;
};
