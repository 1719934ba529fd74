#include "platform/ExamPassword.h"

#include <QCryptographicHash>
#include <QList>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace ExamPassword {

namespace {

const QLatin1String Scheme("pbkdf2-sha256");
constexpr int SaltBytes = 16;
constexpr int MinSaltBytes = 8;
constexpr int KeyBytes = 32;

struct Parsed
{
    int rounds = 0;
    QByteArray salt;
    QByteArray key;
};

bool decode(const QString &text, QByteArray &out)
{
    auto decoded
        = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.isEmpty())
        return false;
    out = *decoded;
    return true;
}

bool parse(const QString &stored, Parsed &out)
{
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    out.rounds = parts[1].toInt(&ok);
    if (!ok || out.rounds < MinRounds || out.rounds > MaxRounds)
        return false;
    return decode(parts[2], out.salt) && out.salt.size() >= MinSaltBytes
        && decode(parts[3], out.key) && out.key.size() == KeyBytes;
}

QByteArray derive(const QString &password, const QByteArray &salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, rounds, KeyBytes);
}

// Looks at every byte whatever the others are, so that the time taken tells nothing of how
// much of a guess was right.
bool sameInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char differ = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

} // namespace

QString hash(const QString &password)
{
    quint32 words[SaltBytes / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(words);
    return hash(password, QByteArray(reinterpret_cast<const char *>(words), sizeof words), Rounds);
}

QString hash(const QString &password, const QByteArray &salt, int rounds)
{
    return Scheme + QLatin1Char('$') + QString::number(rounds) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
        + QString::fromLatin1(derive(password, salt, rounds).toBase64());
}

bool isWellFormed(const QString &stored)
{
    Parsed parsed;
    return parse(stored, parsed);
}

bool verify(const QString &stored, const QString &password)
{
    Parsed parsed;
    if (!parse(stored, parsed))
        return false;
    return sameInConstantTime(derive(password, parsed.salt, parsed.rounds), parsed.key);
}

} // namespace ExamPassword
