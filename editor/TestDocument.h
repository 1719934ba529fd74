#pragma once

#include "core/Finding.h"
#include "runner/EditableTest.h"

#include <QMap>
#include <QString>

// Opening and saving a test file for the editor, without any window. Saving goes through the
// program's test-file writer (atomic through QSaveFile); the file it replaces is kept beside
// it as a .bak, and the pictures chosen since are copied into the test's folder first.
namespace TestDocument {

struct Opened
{
    bool ok = false;
    EditableTest test;
    FileReport report; // the checker's findings for the file as read
    QString message; // why it could not be opened
};

Opened open(const QString &path);

// The previous version of the file at path: its name with .bak in place of .tst.
QString backupPath(const QString &path);

struct Saved
{
    bool ok = false;
    QString message; // Russian, naming the field at fault
    int question = 0; // the question at fault, from 1; 0 none
};

// pictures: file name in the test -> the file it is copied from.
Saved save(const EditableTest &test, const QString &path, const QMap<QString, QString> &pictures);

// Why the test cannot be written, or the empty text; the question at fault into *question, the
// field into *column (-1 the title, 0 the question's text, 1 to 5 an answer, 6 the picture's
// name) and, when it can, the file's bytes into *bytes.
QString problemOf(const EditableTest &test, int *question = nullptr, int *column = nullptr,
    QByteArray *bytes = nullptr);

} // namespace TestDocument
