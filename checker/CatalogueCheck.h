#pragma once

#include "core/Finding.h"

#include <QStringList>

// Checks a list file the way the catalogue window reads it: the program's own reader and its
// check of every record against its test file, then what the window would show oddly (subjects
// without tests, one file in two records, records of no subject, texts the code page lacks).
class CatalogueCheck
{
public:
    // link: the list's own name is a symbolic link, which the program does not read through.
    FileReport check(const QString &path, bool link = false);
    // Whether the program reads the list last checked (rather than replace it).
    bool read() const { return m_read; }
    // The test files the list names, each once, as the program would open them.
    const QStringList &testPaths() const { return m_testPaths; }

private:
    bool m_read = false;
    QStringList m_testPaths;
};
