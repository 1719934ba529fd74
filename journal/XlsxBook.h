#pragma once

// Only where libxlsxwriter is built in (ERUDAN_HAVE_XLSXWRITER).
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include <xlsxwriter.h>

// A workbook of libxlsxwriter as every spreadsheet reads it, on any desktop: written in a folder
// of ours by a name the library's fopen() takes, with its numbers in the C locale's form while it
// lives, and put in place by finish() whole or not at all. Rows go to disk as the next begins
// (so a sheet is written row after row, in order), and a sheet past 4 GB is allowed.
class XlsxBook
{
public:
    XlsxBook();
    ~XlsxBook();
    XlsxBook(const XlsxBook &) = delete;
    XlsxBook &operator=(const XlsxBook &) = delete;

    // Null when the workbook could not be made; error() says why.
    lxw_workbook *book() const { return m_book; }
    const QString &error() const { return m_error; }

    // Closes the workbook and puts it at path. False with a reason.
    bool finish(const QString &path, QString *error);

private:
    class CNumbers;
    std::unique_ptr<CNumbers> m_numbers;
    QTemporaryDir m_scratch;
    QString m_written;
    QByteArray m_tmpdir; // the library keeps a pointer to it
    lxw_workbook *m_book = nullptr;
    QString m_error;
};
