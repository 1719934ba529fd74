#include "journal/JournalDoubt.h"

#include "journal/JournalFile.h"
#include "result/Grade.h"

#include <QCryptographicHash>
#include <QSettings>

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
    return ofMatched(r, JournalFile::fileName(r.computer, r.login) == fileName, ownerId, loginId);
}

QString ofMatched(const JournalRecord &r, bool fileNamedAfterRecord, std::optional<uint> ownerId,
    std::optional<uint> loginId)
{
    if (!fileNamedAfterRecord)
        return QStringLiteral("компьютер и логин записи не совпадают с именем файла");
    if (ownerId && loginId && *loginId != *ownerId)
        return QStringLiteral("файл принадлежит не пользователю %1").arg(r.login);
    return countsDoubt(r);
}

namespace {

const QString AcceptedKey = QStringLiteral("JournalView/Accepted");

QSettings teachersSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("erudan"),
        QStringLiteral("erudan"));
}

} // namespace

QByteArray acceptanceKey(const QString &file, QByteArrayView line)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(file.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(line);
    // The end every line is written with, as the keys made before were.
    hash.addData(QByteArrayView("\r\n"));
    return hash.result().toHex();
}

QSet<QByteArray> acceptedKeys()
{
    QSet<QByteArray> keys;
    const QStringList saved = teachersSettings().value(AcceptedKey).toStringList();
    for (const QString &k : saved)
        keys.insert(k.toLatin1());
    return keys;
}

void rememberAccepted(const QList<QByteArray> &keys)
{
    if (keys.isEmpty())
        return;
    QSettings settings = teachersSettings();
    QStringList saved = settings.value(AcceptedKey).toStringList();
    for (const QByteArray &k : keys) {
        if (!saved.contains(QString::fromLatin1(k)))
            saved.append(QString::fromLatin1(k));
    }
    settings.setValue(AcceptedKey, saved);
}

} // namespace JournalDoubt
