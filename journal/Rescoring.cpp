#include "journal/Rescoring.h"

namespace Rescoring {

bool Change::operator==(const Change &o) const
{
    return kind == o.kind && sha256 == o.sha256 && question == o.question && answer == o.answer
        && who == o.who && when == o.when;
}

QString description(const Change &)
{
    return {};
}

QList<Change> inForce(const QList<Change> &, const QString &)
{
    return {};
}

Contents read(const QString &)
{
    return {};
}

Contents parse(const QByteArray &)
{
    return {};
}

QByteArray line(const Change &)
{
    return {};
}

bool append(const QString &, const Change &, QString *)
{
    return false;
}

} // namespace Rescoring
