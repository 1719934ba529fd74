#include "journal/JournalExport.h"

#include "journal/JournalCsv.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

#ifdef ERUDAN_HAVE_XLSXWRITER
#include <xlsxwriter.h>

#include <clocale>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <locale.h>
#endif
#endif

namespace JournalExport {

namespace {

void set(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QString csvText(const QString &text)
{
    static const QString risky = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && risky.contains(text.front()) ? QLatin1Char('\'') + text : text;
}

bool toCsv(const QString &path, const QList<const JournalFile::Entry *> &rows, QString *error)
{
    QByteArray bytes = JournalCsv::fileStart();
    for (const JournalFile::Entry *e : rows) {
        // The journal file keeps what was typed; only the copy for a spreadsheet is changed.
        JournalRecord r = e->record;
        r.student = csvText(r.student);
        r.className = csvText(r.className);
        r.testTitle = csvText(r.testTitle);
        bytes += JournalCsv::line(r);
    }
    QSaveFile file(path);
    // Unbuffered, so that a write cut short (a full disk) is seen before the commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || file.write(bytes) != bytes.size() || !file.commit()) {
        set(error, file.errorString());
        return false;
    }
    return true;
}

#ifdef ERUDAN_HAVE_XLSXWRITER

bool xlsxAvailable()
{
    return true;
}

namespace {

// Numbers as the C locale writes them while it is held: libxlsxwriter prints them with the C
// library (printf "%.16G"), which writes a decimal comma under a Russian locale, and a file
// holding "0,7" is refused by one spreadsheet and read wrongly by another. Only this thread's
// locale is changed.
class CNumbers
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

bool toXlsx(const QString &path, const QList<const JournalFile::Entry *> &rows, QString *error,
    int sheetRows)
{
    // libxlsxwriter writes a file of its own, by a name its fopen() takes, in a folder of ours;
    // Qt then puts it in place.
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/erudan-xlsx-XXXXXX"));
    if (!scratch.isValid()) {
        set(error, QStringLiteral("нельзя создать временную папку: ") + scratch.errorString());
        return false;
    }
    const QString written = scratch.filePath(QStringLiteral("export.xlsx"));
    const QString folder = scratch.path();
    QByteArray tmpdir = openablePath(folder);
    const QByteArray name = tmpdir + QByteArrayLiteral("/export.xlsx");
    const CNumbers cNumbers;
    // Rows are written in order and each goes to disk as the next begins: a year of a school
    // (or a million rows) needs no more memory than one row. Its own temporary files go to the
    // same folder, and a sheet past 4 GB is allowed.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(name.constData(), &options);
    if (!book) {
        set(error, QStringLiteral("нельзя создать файл"));
        return false;
    }
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd.mm.yyyy hh:mm");
    const QStringList header = { QStringLiteral("Начало"), QStringLiteral("Конец"),
        QStringLiteral("Класс"), QStringLiteral("Ученик"), QStringLiteral("Тест"),
        QStringLiteral("Задано вопросов"), QStringLiteral("Верных ответов"),
        QStringLiteral("Оценка"), QStringLiteral("Неверно отвечены вопросы"),
        QStringLiteral("Завершение"), QStringLiteral("Компьютер"), QStringLiteral("Пользователь"),
        QStringLiteral("Файл теста"), QStringLiteral("SHA-256"), QStringLiteral("Ответы"),
        QStringLiteral("Уходы"), QStringLiteral("Вне теста, с"), QStringLiteral("Продолжений") };
    const int perSheet = qBound(2, sheetRows, SheetRows) - 1; // records, below the header
    lxw_worksheet *sheet = nullptr;
    const auto newSheet = [&](int number) {
        const QByteArray title = number == 1 ? QStringLiteral("Журнал").toUtf8()
                                             : QStringLiteral("Журнал (%1)").arg(number).toUtf8();
        sheet = workbook_add_worksheet(book, title.constData());
        for (int c = 0; c < header.size(); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), header[c].toUtf8().constData(), bold);
        worksheet_set_column(sheet, 0, 1, 16, nullptr);
        worksheet_set_column(sheet, 3, 4, 28, nullptr);
    };
    // Always a string cell: a name typed as "=HYPERLINK(…)" is shown, never run.
    auto text = [&sheet](lxw_row_t r, int c, const QString &s) {
        worksheet_write_string(sheet, r, lxw_col_t(c), s.toUtf8().constData(), nullptr);
    };
    auto when = [&sheet, dateTime](lxw_row_t r, int c, const QDateTime &t) {
        // The local time the record was made in, as the class saw it.
        const QDate d = t.date();
        const QTime h = t.time();
        lxw_datetime dt
            = { d.year(), d.month(), d.day(), h.hour(), h.minute(), double(h.second()) };
        worksheet_write_datetime(sheet, r, lxw_col_t(c), &dt, dateTime);
    };
    newSheet(1);
    int sheets = 1;
    lxw_row_t r = 1;
    for (const JournalFile::Entry *e : rows) {
        if (r > lxw_row_t(perSheet)) {
            newSheet(++sheets);
            r = 1;
        }
        const JournalRecord &rec = e->record;
        QStringList wrong;
        for (int q : rec.wrongQuestions)
            wrong.append(QString::number(q));
        when(r, 0, rec.started);
        when(r, 1, rec.ended);
        text(r, 2, rec.className);
        text(r, 3, rec.student);
        text(r, 4, rec.testTitle);
        worksheet_write_number(sheet, r, 5, rec.asked, nullptr);
        worksheet_write_number(sheet, r, 6, rec.right, nullptr);
        worksheet_write_number(sheet, r, 7, rec.grade, nullptr);
        text(r, 8, wrong.join(QLatin1Char(' ')));
        text(r, 9, endingText(rec.ending));
        text(r, 10, rec.computer);
        text(r, 11, rec.login);
        text(r, 12, rec.testFile);
        text(r, 13, rec.sha256);
        text(r, 14, JournalCsv::answersText(rec.answers));
        // Left empty for records written before these were kept.
        if (rec.leavesKnown) {
            worksheet_write_number(sheet, r, 15, rec.leaves, nullptr);
            worksheet_write_number(sheet, r, 16, rec.secondsAway, nullptr);
            worksheet_write_number(sheet, r, 17, rec.resumes, nullptr);
        }
        ++r;
    }
    const lxw_error status = workbook_close(book);
    if (status != LXW_NO_ERROR) {
        set(error, QString::fromUtf8(lxw_strerror(status)));
        return false;
    }
    return replaceWith(written, path, error);
}

#else

bool xlsxAvailable()
{
    return false;
}

bool toXlsx(const QString &, const QList<const JournalFile::Entry *> &, QString *error, int)
{
    set(error, QStringLiteral("эта сборка программы не записывает файлы Excel"));
    return false;
}

#endif

} // namespace JournalExport
