#include "formats/AikenFormat.h"

namespace {

// A blank as the format's lines have always been read: \s of a Unicode regular expression
// (the Z categories and the ASCII controls \t to \r).
bool isBlank(QChar c)
{
    if (c.unicode() >= 9 && c.unicode() <= 13)
        return true;
    const QChar::Category category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

qsizetype skipBlanks(QStringView s, qsizetype at)
{
    while (at < s.size() && isBlank(s.at(at)))
        ++at;
    return at;
}

// "A. text" or "B) text": the letter's index and the text.
bool optionLine(QStringView line, int *index, QString *text)
{
    if (line.size() < 3 || line.at(0) < u'A' || line.at(0) > u'Z'
        || (line.at(1) != u'.' && line.at(1) != u')') || !isBlank(line.at(2)))
        return false;
    *index = line.at(0).unicode() - u'A';
    *text = line.mid(3).trimmed().toString();
    return true;
}

// "ANSWER: B", in any letter case and with blanks around the colon: what follows it.
bool answerLine(QStringView line, QStringView *rest)
{
    static const QLatin1String word("ANSWER");
    if (!line.startsWith(word, Qt::CaseInsensitive))
        return false;
    const qsizetype colon = skipBlanks(line, word.size());
    if (colon >= line.size() || line.at(colon) != u':')
        return false;
    *rest = line.mid(skipBlanks(line, colon + 1));
    return true;
}

// The letters of an ANSWER line, separated by blanks, commas or semicolons.
QStringList rightLetters(QStringView rest)
{
    QStringList letters;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && !isBlank(rest.at(i)) && rest.at(i) != u',' && rest.at(i) != u';')
            continue;
        if (i > from)
            letters.append(rest.mid(from, i - from).toString());
        from = i + 1;
    }
    return letters;
}

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

} // namespace

namespace AikenFormat {

Quiz read(const QString &text, FormatNotes &notes)
{
    Quiz quiz;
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
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        anyLine = true;
        int index = 0;
        QString optionText;
        QStringView answer;
        if (open && !current.answers.isEmpty() && answerLine(line, &answer)) {
            const QStringList rights = rightLetters(answer);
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
                         .arg(answer));
                continue;
            }
            quiz.questions.append(std::move(current));
            current = QuizQuestion();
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
            current.text = line.toString();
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
            if (q.answers.at(a).fraction >= 100 && right.isNull())
                right = letter;
        }
        out += QStringLiteral("ANSWER: ") + right + QStringLiteral("\n\n");
    }
    return out;
}

} // namespace AikenFormat
