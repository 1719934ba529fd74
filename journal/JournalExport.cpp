#include "journal/JournalExport.h"

#include "journal/JournalCsv.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#ifdef ERUDAN_HAVE_XLSXWRITER
#include "journal/XlsxBook.h"
#endif

namespace JournalExport {

namespace {

void set(QString *error, const QString &text)
{
    // Both exports let the caller pass no error pointer, so null is an ordinary case.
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

bool toXlsx(const QString &path, const QList<const JournalFile::Entry *> &rows, QString *error,
    int sheetRows)
{
    // Rows are written in order and each goes to disk as the next begins: a year of a school
    // (or a million rows) needs no more memory than one row.
    XlsxBook xlsx;
    lxw_workbook *book = xlsx.book();
    if (!book) {
        set(error, xlsx.error());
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
    return xlsx.finish(path, error);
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
