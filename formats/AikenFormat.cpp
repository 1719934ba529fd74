#include "formats/AikenFormat.h"

#include <QRegularExpression>

namespace {

// "A. text" or "B) text": the letter's index and the text.
bool optionLine(const QString &line, int *index, QString *text)
{
    // Needs a capital letter and white space after the mark: "A. 5" is an answer, "a. 5" and "A.5"
    // are not.
    static const QRegularExpression option(QStringLiteral("^([A-Z])[.)]\\s+(.*)$"));
    const QRegularExpressionMatch m = option.match(line);
    if (!m.hasMatch())
        return false;
    *index = m.captured(1).at(0).unicode() - u'A';
    *text = m.captured(2).trimmed();
    return true;
}

// Also shrinks runs of white space to one blank and trims the ends.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

} // namespace

namespace AikenFormat {

Quiz read(const QString &text, FormatNotes &notes)
{
    Quiz quiz;
    static const QRegularExpression answerLine(
        QStringLiteral("^ANSWER\\s*:\\s*(.*)$"), QRegularExpression::CaseInsensitiveOption);
    TextLines lines(text);
    QStringView rawLine;
    QuizQuestion current;
    QStringList letters;
    bool open = false;
    int questions = 0;
    bool anyLine = false;
    auto drop = [&](const QString &why) {
        notes.append(QuizNotes::warning(QStringLiteral("aiken-question-incomplete"),
            QStringLiteral("вопрос %1 пропущен: %2").arg(questions).arg(why), current.line,
            questions));
        open = false;
    };
    while (lines.next(rawLine)) {
        const QString line = rawLine.trimmed().toString();
        if (line.isEmpty())
            continue;
        anyLine = true;
        int index = 0;
        QString optionText;
        const QRegularExpressionMatch answer = answerLine.match(line);
        if (open && !current.answers.isEmpty() && answer.hasMatch()) {
            const QStringList rights = answer.captured(1).split(
                QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
            bool named = !rights.isEmpty();
            for (const QString &r : rights) {
                const int k = letters.indexOf(r.toUpper());
                if (k < 0)
                    named = false;
                else
                    current.answers[k].fraction = 100;
            }
            if (!named) {
                drop(QStringLiteral("ANSWER называет букву, которой нет среди ответов: «%1»")
                         .arg(answer.captured(1)));
                continue;
            }
            quiz.questions.append(current);
            open = false;
        } else if (open && optionLine(line, &index, &optionText)) {
            current.answers.append({ optionText, 0 });
            letters.append(QString(QChar(u'A' + index)));
        } else if (open && current.answers.isEmpty()) {
            current.text += QLatin1Char('\n') + line;
        } else {
            if (open)
                drop(QStringLiteral("нет строки ANSWER после ответов"));
            if (questions == QuizNotes::MaxQuestionsRead) {
                notes.append(QuizNotes::tooManyQuestions(lines.number()));
                break;
            }
            current = QuizQuestion();
            current.text = line;
            current.line = lines.number();
            letters.clear();
            open = true;
            ++questions;
        }
    }
    if (open)
        drop(QStringLiteral("нет строки ANSWER после ответов"));
    if (!anyLine) {
        notes.append(QuizNotes::error(QStringLiteral("empty-input"), QStringLiteral("файл пуст")));
    } else if (quiz.questions.isEmpty()) {
        notes.append(QuizNotes::error(QStringLiteral("not-aiken"),
            QStringLiteral("в файле нет ни одного вопроса в формате Aiken (текст вопроса, "
                           "ответы «A. …», строка «ANSWER: A»)")));
    }
    return quiz;
}

QString write(const Quiz &quiz)
{
    QString out;
    for (const QuizQuestion &q : quiz.questions) {
        out += oneLine(q.text) + QLatin1Char('\n');
        QChar right;
        for (int a = 0; a < q.answers.size(); ++a) {
            const QChar letter(u'A' + a);
            out += letter + QStringLiteral(". ") + oneLine(q.answers.at(a).text)
                + QLatin1Char('\n');
            // One letter is written, so the first answer with full marks wins.
            if (q.answers.at(a).fraction >= 100 && right.isNull())
                right = letter;
        }
        out += QStringLiteral("ANSWER: ") + right + QStringLiteral("\n\n");
    }
    return out;
}

} // namespace AikenFormat
