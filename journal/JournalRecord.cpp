#include "journal/JournalRecord.h"

bool JournalRecord::operator==(const JournalRecord &o) const
{
    return started == o.started && ended == o.ended && computer == o.computer && login == o.login
        && student == o.student && className == o.className && testTitle == o.testTitle
        && testFile == o.testFile && sha256 == o.sha256 && asked == o.asked && right == o.right
        && grade == o.grade && wrongQuestions == o.wrongQuestions && ending == o.ending
        && passwordLocked == o.passwordLocked && answers == o.answers
        && answersKnown == o.answersKnown;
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
