#include "journal/JournalRecord.h"

bool JournalRecord::operator==(const JournalRecord &o) const
{
    return started == o.started && ended == o.ended && computer == o.computer && login == o.login
        && student == o.student && className == o.className && testTitle == o.testTitle
        && testFile == o.testFile && sha256 == o.sha256 && asked == o.asked && right == o.right
        && grade == o.grade && wrongQuestions == o.wrongQuestions && ending == o.ending
        && passwordLocked == o.passwordLocked && answers == o.answers
        && answersKnown == o.answersKnown && leaves == o.leaves && secondsAway == o.secondsAway
        && resumes == o.resumes && leavesKnown == o.leavesKnown;
}

QString endingText(RunEnding ending)
{
    switch (ending) {
    case RunEnding::Finished:
        return QStringLiteral("завершён");
    case RunEnding::Stopped:
        return QStringLiteral("остановлен");
    case RunEnding::Closed:
        return QStringLiteral("закрыт");
    case RunEnding::Left:
        return QStringLiteral("выход");
    case RunEnding::Interrupted:
        return QStringLiteral("прерван");
    }
    return QString();
}

QString normalClassName(const QString &name)
{
    static const QString latin = QStringLiteral("ABCEHKMOPTX");
    static const QString cyrillic = QStringLiteral("АВСЕНКМОРТХ");
    QString out = name.simplified().toUpper();
    for (QChar &c : out) {
        const qsizetype at = latin.indexOf(c);
        if (at >= 0)
            c = cyrillic[at];
    }
    // "8 А" is "8А"; "10 мат" and "физ мат" keep their space.
    for (qsizetype i = out.size() - 2; i > 0; --i) {
        if (out[i] == QLatin1Char(' ') && out[i - 1].isDigit() && out[i + 1].isLetter()
            && (i + 2 >= out.size() || !out[i + 2].isLetter()))
            out.remove(i, 1);
    }
    return out;
}
