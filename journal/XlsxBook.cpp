#include "journal/XlsxBook.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <clocale>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <locale.h>
#endif

namespace {

void set(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A path that the C library's fopen() takes: libxlsxwriter opens its file so, which on Windows
// reads the name in the ANSI code page, and a user's temporary folder may have Cyrillic in it.
QByteArray openablePath(const QString &path)
{
#ifdef Q_OS_WIN
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (size > 0) {
        std::wstring shortName(size, L'\0');
        const DWORD got = GetShortPathNameW(wide.c_str(), shortName.data(), size);
        if (got > 0 && got < size) {
            shortName.resize(got);
            const QString name = QString::fromStdWString(shortName);
            bool ascii = true;
            for (const QChar c : name)
                ascii = ascii && c.unicode() < 128;
            if (ascii)
                return name.toLatin1();
        }
    }
    return QDir::toNativeSeparators(path).toLocal8Bit();
#else
    return QFile::encodeName(path);
#endif
}

// Puts the bytes of the file at from in place of the file at to, through QSaveFile: the old file
// stays until the new one is whole.
bool replaceWith(const QString &from, const QString &to, QString *error)
{
    QFile in(from);
    QSaveFile out(to);
    if (!in.open(QIODevice::ReadOnly)) {
        set(error, in.errorString());
        return false;
    }
    if (!out.open(QIODevice::WriteOnly)) {
        set(error, out.errorString());
        return false;
    }
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(block.data(), block.size());
        if (got < 0) {
            set(error, in.errorString());
            return false;
        }
        if (got == 0)
            break;
        if (out.write(block.constData(), got) != got) {
            set(error, out.errorString());
            return false;
        }
    }
    if (!out.commit()) {
        set(error, out.errorString());
        return false;
    }
    return true;
}

} // namespace

// Numbers as the C locale writes them while it is held: libxlsxwriter prints them with the C
// library (printf "%.16G"), which writes a decimal comma under a Russian locale, and a file
// holding "0,7" is refused by one spreadsheet and read wrongly by another. Only this thread's
// locale is changed.
class XlsxBook::CNumbers
{
public:
    CNumbers()
    {
#ifdef Q_OS_WIN
        m_perThread = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
        if (const char *was = std::setlocale(LC_NUMERIC, nullptr))
            m_was = was;
        std::setlocale(LC_NUMERIC, "C");
#else
        m_c = newlocale(LC_NUMERIC_MASK, "C", duplocale(uselocale(nullptr)));
        if (m_c)
            m_was = uselocale(m_c);
#endif
    }
    ~CNumbers()
    {
#ifdef Q_OS_WIN
        std::setlocale(LC_NUMERIC, m_was.constData());
        _configthreadlocale(m_perThread);
#else
        if (m_c) {
            uselocale(m_was);
            freelocale(m_c);
        }
#endif
    }
    CNumbers(const CNumbers &) = delete;
    CNumbers &operator=(const CNumbers &) = delete;

private:
#ifdef Q_OS_WIN
    int m_perThread = 0;
    QByteArray m_was;
#else
    locale_t m_c = nullptr;
    locale_t m_was = nullptr;
#endif
};

XlsxBook::XlsxBook()
    : m_numbers(std::make_unique<CNumbers>())
    , m_scratch(QDir::tempPath() + QStringLiteral("/erudan-xlsx-XXXXXX"))
{
    if (!m_scratch.isValid()) {
        m_error = QStringLiteral("нельзя создать временную папку: ") + m_scratch.errorString();
        return;
    }
    m_written = m_scratch.filePath(QStringLiteral("export.xlsx"));
    m_tmpdir = openablePath(m_scratch.path());
    const QByteArray name = m_tmpdir + QByteArrayLiteral("/export.xlsx");
    // Its own temporary files go to the same folder.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    m_book = workbook_new_opt(name.constData(), &options);
    if (!m_book)
        m_error = QStringLiteral("нельзя создать файл");
}

XlsxBook::~XlsxBook()
{
    // A book left unfinished is written to the scratch folder, which goes with it.
    if (m_book)
        workbook_close(m_book);
}

bool XlsxBook::finish(const QString &path, QString *error)
{
    if (!m_book) {
        set(error, m_error);
        return false;
    }
    const lxw_error status = workbook_close(m_book);
    m_book = nullptr;
    if (status != LXW_NO_ERROR) {
        set(error, QString::fromUtf8(lxw_strerror(status)));
        return false;
    }
    return replaceWith(m_written, path, error);
}
