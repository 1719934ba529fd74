#include "journal/KrReport.h"

#ifdef ERUDAN_HAVE_XLSXWRITER
#include "journal/XlsxBook.h"

#include <functional>

namespace KrReport {

namespace {

// The sheet, written row after row as the library's constant memory asks.
class SheetWriter
{
public:
    SheetWriter(lxw_workbook *book, lxw_worksheet *sheet)
        : m_sheet(sheet)
        , m_bold(workbook_add_format(book))
        , m_share(workbook_add_format(book))
        , m_mean(workbook_add_format(book))
        , m_date(workbook_add_format(book))
    {
        format_set_bold(m_bold);
        format_set_num_format(m_share, "0.0%");
        format_set_num_format(m_mean, "0.00");
        format_set_num_format(m_date, "dd.mm.yyyy");
    }

    lxw_row_t row() const { return m_row; }
    void next(int rows = 1) { m_row += lxw_row_t(rows); }

    void text(int column, const QString &s, bool bold = false)
    {
        if (!s.isEmpty())
            worksheet_write_string(
                m_sheet, m_row, lxw_col_t(column), s.toUtf8().constData(), bold ? m_bold : nullptr);
    }
    void number(int column, double value)
    {
        worksheet_write_number(m_sheet, m_row, lxw_col_t(column), value, nullptr);
    }
    // A percentage (0–100) as the fraction a spreadsheet shows in per cent.
    void share(int column, double percent)
    {
        worksheet_write_number(m_sheet, m_row, lxw_col_t(column), percent / 100, m_share);
    }
    void mean(int column, double value)
    {
        worksheet_write_number(m_sheet, m_row, lxw_col_t(column), value, m_mean);
    }
    void date(int column, const QDate &day)
    {
        if (!day.isValid())
            return;
        lxw_datetime dt = { day.year(), day.month(), day.day(), 0, 0, 0 };
        worksheet_write_datetime(m_sheet, m_row, lxw_col_t(column), &dt, m_date);
    }

private:
    lxw_worksheet *m_sheet;
    lxw_format *m_bold;
    lxw_format *m_share;
    lxw_format *m_mean;
    lxw_format *m_date;
    lxw_row_t m_row = 0;
};

void writeHeading(SheetWriter &w, const Report &report, const ClassSheet::Heading &heading)
{
    w.text(0, QStringLiteral("Анализ контрольной работы"), true);
    w.next(2);
    const std::pair<QString, QString> lines[] = { { QStringLiteral("Школа"), heading.school },
        { QStringLiteral("Класс"), report.className },
        { QStringLiteral("Предмет"), report.subject }, { QStringLiteral("Тест"), report.test } };
    for (const auto &[name, value] : lines) {
        w.text(0, name);
        w.text(1, value);
        w.next();
    }
    w.text(0, QStringLiteral("Дата"));
    w.date(1, report.day);
    w.next();
    w.text(0, QStringLiteral("Учитель"));
    w.text(1, heading.teacher);
    w.next(2);
}

void writeFigures(SheetWriter &w, const Report &report)
{
    const auto day = [](const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    w.text(0, QStringLiteral("Показатель"), true);
    w.text(1, day(report.day), true);
    if (report.before)
        w.text(2, day(report.beforeDay) + QStringLiteral(" (прошлый раз)"), true);
    w.next();
    using Put = std::function<void(int column, const Figures &)>;
    const auto add = [&w, &report](const QString &name, const Put &put) {
        w.text(0, name);
        put(1, report.now);
        if (report.before)
            put(2, *report.before);
        w.next();
    };
    add(QStringLiteral("По списку"), [&w](int c, const Figures &f) { w.number(c, f.listed); });
    add(QStringLiteral("Писали"), [&w](int c, const Figures &f) { w.number(c, f.marks.written); });
    for (int g = 5; g >= 2; --g)
        add(QStringLiteral("«%1»").arg(g),
            [&w, g](int c, const Figures &f) { w.number(c, f.marks.of(g)); });
    add(QStringLiteral("Успеваемость"),
        [&w](int c, const Figures &f) { w.share(c, f.marks.uspevaemost()); });
    add(QStringLiteral("Качество"),
        [&w](int c, const Figures &f) { w.share(c, f.marks.kachestvo()); });
    add(QStringLiteral("СОУ"), [&w](int c, const Figures &f) { w.share(c, f.marks.sou()); });
    add(QStringLiteral("Средний балл"),
        [&w](int c, const Figures &f) { w.mean(c, f.marks.meanGrade()); });
    w.next();
}

void writeQuestions(SheetWriter &w, const Report &report)
{
    const QStringList header
        = { QStringLiteral("№"), QStringLiteral("Вопрос"), QStringLiteral("Задан"),
              QStringLiteral("Выполнили"), QStringLiteral("Чаще всего выбран неверный ответ"),
              QStringLiteral("Его текст"), QStringLiteral("Выбрали") };
    for (int c = 0; c < header.size(); ++c)
        w.text(c, header[c], true);
    w.next();
    for (const QuestionLine &q : report.questions) {
        w.number(0, q.number);
        w.text(1, q.text);
        w.number(2, q.asked);
        if (q.dropped)
            w.text(3, QStringLiteral("не засчитывается"));
        else if (q.done)
            w.share(3, *q.done);
        if (q.wrongAnswer > 0) {
            w.number(4, q.wrongAnswer);
            w.text(5, q.wrongAnswerText);
            w.number(6, q.wrongChosen);
        }
        w.next();
    }
    if (!report.rescorings.isEmpty()) {
        w.next();
        w.text(0, QStringLiteral("Пересчёт:"), true);
        w.next();
        for (const QString &r : report.rescorings) {
            w.text(0, r);
            w.next();
        }
    }
}

} // namespace

bool toXlsx(
    const QString &path, const Report &report, const ClassSheet::Heading &heading, QString *error)
{
    XlsxBook xlsx;
    lxw_workbook *book = xlsx.book();
    if (!book) {
        if (error)
            *error = xlsx.error();
        return false;
    }
    lxw_worksheet *sheet
        = workbook_add_worksheet(book, QStringLiteral("Анализ").toUtf8().constData());
    worksheet_set_column(sheet, 0, 0, 16, nullptr);
    worksheet_set_column(sheet, 1, 1, 48, nullptr);
    worksheet_set_column(sheet, 2, 6, 14, nullptr);
    SheetWriter w(book, sheet);
    writeHeading(w, report, heading);
    writeFigures(w, report);
    writeQuestions(w, report);
    return xlsx.finish(path, error);
}

} // namespace KrReport

#else

namespace KrReport {

bool toXlsx(const QString &, const Report &, const ClassSheet::Heading &, QString *error)
{
    if (error)
        *error = QStringLiteral("эта сборка программы не записывает файлы Excel");
    return false;
}

} // namespace KrReport

#endif
