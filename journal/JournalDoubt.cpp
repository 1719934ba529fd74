#include "journal/JournalDoubt.h"

#include "journal/JournalFile.h"
#include "result/Grade.h"

#include <QSet>

namespace JournalDoubt {

QString countsDoubt(const JournalRecord &r)
{
    if (r.grade != qBound(2, Result::grade(r.right, r.asked), 5))
        return QStringLiteral("оценка %1 не следует из %2 верных из %3")
            .arg(r.grade)
            .arg(r.right)
            .arg(r.asked);
    const QSet<int> distinct(r.wrongQuestions.cbegin(), r.wrongQuestions.cend());
    if (distinct.size() != r.wrongQuestions.size())
        return QStringLiteral("вопрос с ошибкой назван дважды");
    if (r.wrongQuestions.size() > r.asked - r.right)
        return QStringLiteral("вопросов с ошибкой больше, чем задано и не решено верно");
    return QString();
}

QString of(const JournalRecord &r, const QString &fileName, std::optional<uint> ownerId,
    std::optional<uint> loginId)
{
    if (JournalFile::fileName(r.computer, r.login) != fileName)
        return QStringLiteral("компьютер и логин записи не совпадают с именем файла");
    if (ownerId && loginId && *loginId != *ownerId)
        return QStringLiteral("файл принадлежит не пользователю %1").arg(r.login);
    return countsDoubt(r);
}

} // namespace JournalDoubt
