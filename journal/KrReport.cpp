#include "journal/KrReport.h"

#include "core/RunState.h"
#include "runner/TestFile.h"

#include <QLocale>
#include <QSettings>

#include <functional>

namespace KrReport {

Figures figures(int listed, const std::array<int, 4> &grades)
{
    Figures f;
    f.marks.grades = grades;
    for (int n : grades)
        f.marks.written += n;
    f.listed = qMax(listed, f.marks.written);
    return f;
}

Report make(const ItemAnalysis::Analysis &now, const ItemAnalysis::Analysis *before, int listed,
    const Texts &texts)
{
    Report report;
    report.now = figures(listed, now.grades);
    if (before)
        report.before = figures(listed, before->grades);
    for (const ItemAnalysis::Question &q : now.questions) {
        QuestionLine line;
        line.number = q.number;
        line.text = texts.question(q.number);
        if (line.text.trimmed().isEmpty())
            line.text = QStringLiteral("Вопрос %1").arg(q.number);
        line.asked = q.asked;
        line.done = q.facility;
        line.dropped = q.dropped;
        line.wrongAnswer = q.mostChosenWrong;
        if (q.mostChosenWrong >= 1 && q.mostChosenWrong <= 5) {
            line.wrongChosen = q.answers[size_t(q.mostChosenWrong - 1)];
            line.wrongAnswerText = texts.answer(q.number, q.mostChosenWrong);
        }
        report.questions.append(line);
    }
    report.rescorings = now.rescoringDescriptions();
    return report;
}

namespace {

QString figureRow(const QString &name, const QString &now, const std::optional<QString> &before)
{
    QString row = QStringLiteral("<tr><td>%1</td><td align=\"right\"><b>%2</b></td>")
                      .arg(name.toHtmlEscaped(), now);
    if (before)
        row += QStringLiteral("<td align=\"right\">%1</td>").arg(*before);
    return row + QStringLiteral("</tr>");
}

} // namespace

QString html(const Report &report, const ClassSheet::Heading &heading)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    auto line = [](const QString &name, const QString &value) {
        return QStringLiteral("<p style=\"margin: 0\">%1: <b>%2</b></p>")
            .arg(name, value.toHtmlEscaped());
    };
    QString out = QStringLiteral("<html><body style=\"font-family: 'DejaVu Sans', Arial;\">"
                                 "<h2 align=\"center\">Анализ контрольной работы</h2>");
    out += line(QStringLiteral("Школа"), heading.school)
        + line(QStringLiteral("Класс"), report.className)
        + line(QStringLiteral("Предмет"), report.subject)
        + line(QStringLiteral("Тест"), report.test)
        + line(QStringLiteral("Дата"), report.day.toString(QStringLiteral("dd.MM.yyyy")))
        + line(QStringLiteral("Учитель"), heading.teacher) + QStringLiteral("<br>");
    const bool compare = report.before.has_value();
    out += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\"><tr><th></th>"
                          "<th>%1</th>")
               .arg(report.day.toString(QStringLiteral("dd.MM.yyyy")));
    if (compare)
        out += QStringLiteral("<th>%1 (прошлый раз)</th>")
                   .arg(report.beforeDay.toString(QStringLiteral("dd.MM.yyyy")));
    out += QStringLiteral("</tr>");
    auto both = [&report](const std::function<QString(const Figures &)> &of) {
        return std::make_pair(of(report.now),
            report.before ? std::optional<QString>(of(*report.before)) : std::nullopt);
    };
    auto add
        = [&out, &both](const QString &name, const std::function<QString(const Figures &)> &of) {
              const auto values = both(of);
              out += figureRow(name, values.first, values.second);
          };
    add(QStringLiteral("По списку"), [](const Figures &f) { return QString::number(f.listed); });
    add(QStringLiteral("Писали"),
        [](const Figures &f) { return QString::number(f.marks.written); });
    for (int g = 5; g >= 2; --g)
        add(QStringLiteral("«%1»").arg(g),
            [g](const Figures &f) { return QString::number(f.marks.of(g)); });
    add(QStringLiteral("Успеваемость"),
        [](const Figures &f) { return ClassSheet::percent(f.marks.uspevaemost()); });
    add(QStringLiteral("Качество"),
        [](const Figures &f) { return ClassSheet::percent(f.marks.kachestvo()); });
    add(QStringLiteral("СОУ"), [](const Figures &f) { return ClassSheet::percent(f.marks.sou()); });
    add(QStringLiteral("Средний балл"),
        [&russian](const Figures &f) { return russian.toString(f.marks.meanGrade(), 'f', 2); });
    out += QStringLiteral("</table><br><table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
                          "width=\"100%\"><tr><th>№</th><th>Вопрос</th><th>Выполнили</th>"
                          "<th>Чаще всего выбран неверный ответ</th></tr>");
    for (const QuestionLine &q : report.questions) {
        QString done = q.dropped ? QStringLiteral("не засчитывается")
            : q.done             ? ClassSheet::percent(*q.done)
                                 : QStringLiteral("—");
        QString wrong = q.wrongAnswer > 0 ? QStringLiteral("№ %1 «%2» (%3)")
                                                .arg(q.wrongAnswer)
                                                .arg(q.wrongAnswerText.toHtmlEscaped())
                                                .arg(q.wrongChosen)
                                          : QStringLiteral("—");
        out += QStringLiteral("<tr><td align=\"right\">%1</td><td>%2</td><td align=\"right\">%3"
                              "</td><td>%4</td></tr>")
                   .arg(q.number)
                   .arg(q.text.toHtmlEscaped(), done, wrong);
    }
    out += QStringLiteral("</table>");
    if (!report.rescorings.isEmpty()) {
        out += QStringLiteral("<p>Пересчёт:</p><ul>");
        for (const QString &r : report.rescorings)
            out += QStringLiteral("<li>") + r.toHtmlEscaped() + QStringLiteral("</li>");
        out += QStringLiteral("</ul>");
    }
    out += QStringLiteral("<br><p>Учитель: ______________________ ")
        + heading.teacher.toHtmlEscaped() + QStringLiteral("</p>");
    return out + QStringLiteral("</body></html>");
}

namespace {

QString listSizeKey(const QString &className)
{
    return QStringLiteral("Journal/ClassSize/") + className;
}

QSettings teacherSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("erudan"),
        QStringLiteral("erudan"));
}

} // namespace

int listSize(const QString &className, int fallback)
{
    bool ok = false;
    const int size = teacherSettings().value(listSizeKey(className)).toInt(&ok);
    return ok && size > 0 && size <= 1000 ? size : fallback;
}

void rememberListSize(const QString &className, int size)
{
    QSettings settings = teacherSettings();
    settings.setValue(listSizeKey(className), size);
}

Texts findTexts(const QStringList &paths, const QString &sha256)
{
    Texts texts;
    for (const QString &path : paths) {
        TestFile file;
        RunState run;
        if (!file.load(path, run).ok || file.sha256() != sha256)
            continue;
        texts.found = true;
        texts.path = path;
        texts.title = file.TestTitle;
        texts.shape = ItemAnalysis::shapeOf(
            file, run[RunState::QuestionCount].toIndex(), run[RunState::AskCount].toIndex());
        for (int q = 1; q <= TestFile::MaxRows; ++q) {
            for (int c = 0; c <= 5; ++c)
                texts.texts[size_t(q)][size_t(c)] = file.text(q, c);
        }
        break;
    }
    return texts;
}

} // namespace KrReport
