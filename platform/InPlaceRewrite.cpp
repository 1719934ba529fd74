#include "platform/InPlaceRewrite.h"

#include "platform/CappedRead.h"
#include "platform/FileEntry.h"
#include "platform/WriteOut.h"

namespace Platform {

namespace {

void set(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The side file: this line, the old size and the new size each on a line of their own, then the
// old bytes and the new ones.
const QByteArray SideFileStart = QByteArrayLiteral("erudan journal rewrite\n");

struct Side
{
    QByteArray old;
    QByteArray kept;
};

// A side file's two contents; false for anything else (a side file cut short by a power cut
// before the rewrite began, or something planted).
bool parseSide(const QByteArray &bytes, Side &side)
{
    if (!bytes.startsWith(SideFileStart))
        return false;
    qsizetype at = SideFileStart.size();
    qint64 sizes[2] = {};
    for (qint64 &size : sizes) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            return false;
        bool ok = false;
        size = bytes.mid(at, end - at).toLongLong(&ok);
        if (!ok || size < 0)
            return false;
        at = end + 1;
    }
    if (bytes.size() - at != sizes[0] + sizes[1])
        return false;
    side.old = bytes.mid(at, qsizetype(sizes[0]));
    side.kept = bytes.mid(at + qsizetype(sizes[0]));
    return true;
}

// What was written to the file stays through a power cut.
bool keep(QFileDevice &file)
{
    startWriteOut(file);
    return finishWriteOut(file) && syncWrittenOut(file);
}

// Writes the new bytes over the file's from its start and cuts off what is left, then syncs.
bool overwrite(QFile &file, const QByteArray &kept, QString *error)
{
    if (!file.seek(0) || file.write(kept) != kept.size() || !file.flush()
        || !file.resize(kept.size()) || !keep(file)) {
        set(error, file.errorString());
        return false;
    }
    return true;
}

// What a rewrite from old to kept in place leaves when it stops: the new bytes up to some point,
// the old ones after it, the size still the old one (the cut comes last).
bool interruptedBetween(const QByteArray &now, const Side &side)
{
    if (now.size() != side.old.size())
        return false;
    qsizetype same = 0;
    const qsizetype most = qMin(now.size(), side.kept.size());
    while (same < most && now.at(same) == side.kept.at(same))
        ++same;
    return QByteArrayView(now).sliced(same) == QByteArrayView(side.old).sliced(same);
}

} // namespace

QString sideFileOf(const QString &path)
{
    return path + QStringLiteral(".rewrite");
}

bool rewriteInPlace(
    QFile &file, const QString &path, const QByteArray &old, const QByteArray &kept, QString *error)
{
    QFile side(sideFileOf(path));
    // Never an existing file (nor a link) of that name: one that no append could finish from
    // stays, and the rewrite waits for someone to look at it.
    if (!side.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        set(error,
            QStringLiteral("рядом с файлом журнала остался файл «%1»: запись не изменена")
                .arg(side.fileName()));
        return false;
    }
    const QByteArray head = SideFileStart + QByteArray::number(old.size()) + '\n'
        + QByteArray::number(kept.size()) + '\n';
    const bool sideWhole = side.write(head) == head.size() && side.write(old) == old.size()
        && side.write(kept) == kept.size() && side.flush() && keep(side);
    side.close();
    if (!sideWhole) {
        set(error, side.errorString());
        side.remove();
        return false;
    }
    if (!overwrite(file, kept, error))
        return false; // the side file stays: the next append finishes the rewrite
    side.remove();
    return true;
}

QByteArray asRewritten(const QByteArray &now, const QByteArray &side)
{
    Side parsed;
    if (side.isEmpty() || !parseSide(side, parsed) || !interruptedBetween(now, parsed))
        return now;
    return parsed.kept;
}

bool finishInterruptedRewrite(QFile &file, const QString &path, qint64 cap, QString *error)
{
    const QString sidePath = sideFileOf(path);
    if (entryKind(sidePath) != EntryKind::Regular)
        return true; // none, or nothing a rewrite of ours makes
    const CappedRead read = readCapped(sidePath, 2 * cap + 64, Links::Refuse);
    if (!read.ok())
        return true; // left for someone to look at
    Side side;
    if (!parseSide(read.bytes, side)) {
        // Cut short before the rewrite began (or never one of ours): the file is as it was.
        QFile::remove(sidePath);
        return true;
    }
    if (!file.seek(0))
        return true;
    const QByteArray now = file.read(cap + 1);
    if (interruptedBetween(now, side)) {
        if (!overwrite(file, side.kept, error))
            return false;
        QFile::remove(sidePath);
    } else if (now.startsWith(side.kept)) {
        QFile::remove(sidePath); // the rewrite ended; appends may have followed
    }
    return true;
}

} // namespace Platform
