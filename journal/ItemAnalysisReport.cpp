// The analysis written out for the command line: a JSON document for programs and a Russian
// text for a terminal.
#include "journal/ItemAnalysis.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace ItemAnalysis {

namespace {

QJsonValue orNull(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

// A coefficient (KR-20, KR-21) as Moodle shows the internal consistency: a percentage, as every
// other share and index of the reports is on a scale of 100.
std::optional<double> percent(const std::optional<double> &coefficient)
{
    return coefficient ? std::optional<double>(100 * *coefficient) : std::nullopt;
}

QJsonObject questionJson(const Question &q)
{
    QJsonArray answers;
    for (int a = 1; a <= std::max(q.answerCount, 1); ++a)
        answers.append(q.answers[size_t(a - 1)]);
    QJsonArray flags;
    for (const Flag f : q.flags)
        flags.append(flagCode(f));
    return QJsonObject { { QStringLiteral("number"), q.number },
        { QStringLiteral("asked"), q.asked }, { QStringLiteral("right"), q.right },
        { QStringLiteral("facility"), orNull(q.facility) },
        { QStringLiteral("discrimination"), orNull(q.discrimination) },
        { QStringLiteral("efficiency"), orNull(q.efficiency) },
        { QStringLiteral("answers"), answers }, { QStringLiteral("unanswered"), q.unanswered },
        { QStringLiteral("flags"), flags } };
}

QString number(const std::optional<double> &value, int decimals)
{
    return value ? QLocale(QLocale::Russian).toString(*value, 'f', decimals) : QStringLiteral("—");
}

QString percentText(const std::optional<double> &coefficient)
{
    return coefficient ? number(percent(coefficient), 1) + QStringLiteral(" %") : number({}, 1);
}

QString interval(const std::optional<Interval> &i)
{
    if (!i)
        return {};
    const QLocale ru(QLocale::Russian);
    return QStringLiteral(" [%1; %2]")
        .arg(ru.toString(i->low, 'f', 0), ru.toString(i->high, 'f', 0));
}

} // namespace

QByteArray toJson(const Analysis &a)
{
    QJsonArray questions;
    for (const Question &q : a.questions) {
        // A dropped question counts for nobody and is no question of the analysis; the
        // re-scorings name it.
        if (!q.dropped)
            questions.append(questionJson(q));
    }
    QJsonObject grades;
    for (int g = 0; g < 4; ++g)
        grades.insert(QString::number(g + 2), a.grades[size_t(g)]);
    QJsonObject root { { QStringLiteral("runs"), a.runs },
        { QStringLiteral("kr20"), orNull(percent(a.kr20)) },
        { QStringLiteral("kr21"), orNull(percent(a.kr21)) }, { QStringLiteral("sd"), orNull(a.sd) },
        { QStringLiteral("sem"), orNull(a.sem) }, { QStringLiteral("grades"), grades },
        { QStringLiteral("uspevaemost"), orNull(a.uspevaemost) },
        { QStringLiteral("kachestvo"), orNull(a.kachestvo) },
        { QStringLiteral("sou"), orNull(a.sou) },
        { QStringLiteral("mean_grade"), orNull(a.meanGrade) },
        { QStringLiteral("questions"), questions },
        { QStringLiteral("rescorings"), QJsonArray::fromStringList(a.rescoringDescriptions()) } };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString toText(const Analysis &a, const QString &title)
{
    QString out;
    if (!title.isEmpty())
        out += QStringLiteral("Разбор теста «%1»\n").arg(title);
    out += QStringLiteral("Файл теста (SHA-256): %1\n").arg(a.sha256);
    for (const QString &d : a.rescoringDescriptions())
        out += QStringLiteral("Пересчёт: %1\n").arg(d);
    out += QStringLiteral("Прохождений: %1 (с ответами по вопросам: %2)\n")
               .arg(a.runs)
               .arg(a.runsWithAnswers);
    if (a.runs == 0)
        return out + QStringLiteral("Прохождений этого теста в журнале нет.\n");
    out += QStringLiteral("Средний балл: %1 верных, отклонение %2, ошибка измерения %3\n")
               .arg(number(a.mean, 2), number(a.sd, 2), number(a.sem, 2));
    out += QStringLiteral(
        "Надёжность: KR-20 %1 (по %2 прохождениям со всеми вопросами), KR-21 %3\n")
               .arg(percentText(a.kr20))
               .arg(a.kr20Runs)
               .arg(percentText(a.kr21));
    out += QStringLiteral("Оценки: «5» — %1, «4» — %2, «3» — %3, «2» — %4; средняя оценка %5\n")
               .arg(a.grades[3])
               .arg(a.grades[2])
               .arg(a.grades[1])
               .arg(a.grades[0])
               .arg(number(a.meanGrade, 2));
    out += QStringLiteral("Успеваемость %1 %, качество %2 %, СОУ %3 %\n")
               .arg(number(a.uspevaemost, 1), number(a.kachestvo, 1), number(a.sou, 1));
    int near = 0;
    for (const Run &r : a.runList)
        near += r.nearBoundary ? 1 : 0;
    out += QStringLiteral("У границы оценки (в пределах ошибки измерения): %1\n").arg(near);
    out += QStringLiteral("\nВопрос  задан  верно  решаемость, %  различение  эффективность  "
                          "ответы (нет ответа)\n");
    for (const Question &q : a.questions) {
        if (q.dropped) {
            out += QStringLiteral("%1  не засчитывается\n").arg(q.number, 6);
            continue;
        }
        QStringList answers;
        for (int i = 1; i <= std::max(q.answerCount, 1); ++i)
            answers << QString::number(q.answers[size_t(i - 1)]);
        out += QStringLiteral("%1  %2  %3  %4%5  %6%7  %8%9  %10 (%11)\n")
                   .arg(q.number, 6)
                   .arg(q.asked, 5)
                   .arg(q.right, 5)
                   .arg(number(q.facility, 1), interval(q.facilityInterval),
                       number(q.discrimination, 1), interval(q.discriminationInterval),
                       number(q.efficiency, 1), interval(q.efficiencyInterval),
                       answers.join(QLatin1Char('/')))
                   .arg(q.unanswered);
        for (const Flag f : q.flags)
            out += QStringLiteral("        ! %1\n").arg(flagText(f));
    }
    return out;
}

} // namespace ItemAnalysis
