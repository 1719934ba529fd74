#include "journal/ItemAnalysis.h"

#include "runner/TestFile.h"

namespace ItemAnalysis {

QString flagCode(Flag flag)
{
    switch (flag) {
    case Flag::WrongKey:
        return QStringLiteral("wrong_key");
    case Flag::UnusedAnswer:
        return QStringLiteral("unused_answer");
    case Flag::TooEasy:
        return QStringLiteral("too_easy");
    case Flag::TooHard:
        return QStringLiteral("too_hard");
    case Flag::NegativeDiscrimination:
        return QStringLiteral("negative_discrimination");
    }
    return {};
}

QString flagText(Flag flag)
{
    switch (flag) {
    case Flag::WrongKey:
        return QStringLiteral("возможно, неверный ключ: сильные ученики выбирают другой ответ");
    case Flag::UnusedAnswer:
        return QStringLiteral("ответ, который никто не выбирает");
    case Flag::TooEasy:
        return QStringLiteral("слишком лёгкий: верно больше 90 %");
    case Flag::TooHard:
        return QStringLiteral("слишком трудный: верно меньше 20 %");
    case Flag::NegativeDiscrimination:
        return QStringLiteral("отрицательная различающая сила: сильные ученики отвечают хуже");
    }
    return {};
}

TestShape shapeOf(const TestFile &, int questionCount, int askCount)
{
    TestShape shape;
    shape.questionCount = questionCount;
    shape.askCount = askCount;
    return shape;
}

QStringList Analysis::rescoringDescriptions() const
{
    QStringList out;
    for (const Rescoring::Change &c : rescorings)
        out << Rescoring::description(c);
    return out;
}

QList<JournalRecord> recordsOf(const QList<JournalFile::Entry> &, const QString &, bool)
{
    return {};
}

QList<JournalRecord> recordsOf(const QList<const JournalFile::Entry *> &, const QString &, bool)
{
    return {};
}

Analysis analyse(const QList<JournalRecord> &, const QString &sha256, const TestShape &,
    const QList<Rescoring::Change> &, const Options &)
{
    Analysis a;
    a.sha256 = sha256;
    return a;
}

QByteArray toJson(const Analysis &)
{
    return {};
}

QString toText(const Analysis &, const QString &)
{
    return {};
}

} // namespace ItemAnalysis
