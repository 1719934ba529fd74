#include "journal/JournalExport.h"

#include "journal/JournalCsv.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#ifdef ERUDAN_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace JournalExport {

namespace {

void set(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool toCsv(const QString &path, const QList<const JournalFile::Entry *> &rows, QString *error)
{
    QByteArray bytes = JournalCsv::fileStart();
    for (const JournalFile::Entry *e : rows)
        bytes += JournalCsv::line(e->record);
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

bool toXlsx(const QString &path, const QList<const JournalFile::Entry *> &rows, QString *error)
{
    // libxlsxwriter writes the file itself; it goes beside the target first and replaces it
    // only when whole.
    const QString partial = path + QStringLiteral(".part");
    const QByteArray name = QDir::toNativeSeparators(partial).toUtf8();
    lxw_workbook *book = workbook_new(name.constData());
    if (!book) {
        set(error, QStringLiteral("нельзя создать файл"));
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Журнал");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd.mm.yyyy hh:mm");
    const QStringList header = { QStringLiteral("Начало"), QStringLiteral("Конец"),
        QStringLiteral("Класс"), QStringLiteral("Ученик"), QStringLiteral("Тест"),
        QStringLiteral("Задано вопросов"), QStringLiteral("Верных ответов"),
        QStringLiteral("Оценка"), QStringLiteral("Неверно отвечены вопросы"),
        QStringLiteral("Завершение"), QStringLiteral("Компьютер"), QStringLiteral("Пользователь"),
        QStringLiteral("Файл теста"), QStringLiteral("SHA-256"), QStringLiteral("Ответы") };
    for (int c = 0; c < header.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header[c].toUtf8().constData(), bold);
    auto text = [sheet](lxw_row_t r, int c, const QString &s) {
        worksheet_write_string(sheet, r, lxw_col_t(c), s.toUtf8().constData(), nullptr);
    };
    auto when = [sheet, dateTime](lxw_row_t r, int c, const QDateTime &t) {
        // The local time the record was made in, as the class saw it.
        const QDate d = t.date();
        const QTime h = t.time();
        lxw_datetime dt
            = { d.year(), d.month(), d.day(), h.hour(), h.minute(), double(h.second()) };
        worksheet_write_datetime(sheet, r, lxw_col_t(c), &dt, dateTime);
    };
    lxw_row_t r = 1;
    for (const JournalFile::Entry *e : rows) {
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
        ++r;
    }
    worksheet_set_column(sheet, 0, 1, 16, nullptr);
    worksheet_set_column(sheet, 3, 4, 28, nullptr);
    const lxw_error status = workbook_close(book);
    if (status != LXW_NO_ERROR) {
        QFile::remove(partial);
        set(error, QString::fromUtf8(lxw_strerror(status)));
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        set(error, QStringLiteral("нельзя заменить файл"));
        return false;
    }
    return true;
}

#else

bool xlsxAvailable()
{
    return false;
}

bool toXlsx(const QString &, const QList<const JournalFile::Entry *> &, QString *error)
{
    set(error, QStringLiteral("эта сборка программы не записывает файлы Excel"));
    return false;
}

#endif

} // namespace JournalExport
