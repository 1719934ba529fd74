#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Windows puts no new file in the place of one that is open, and every append keeps the journal
// file open while it waits for the lock; so there a rewrite of a journal file writes its new
// bytes over the old ones in place, under the lock, and no append waiting for it is lost. So
// that a power cut in the middle of that write loses nothing either, the old and the new bytes
// are first kept whole, and synced, in a side file beside it (sideFileOf), which the next append
// or rewrite, holding the lock, finishes the rewrite from. A side file is trusted only where the
// journal file holds what an interrupted rewrite from its old to its new bytes can leave: one
// planted by someone who cannot read the journal file never changes it.
namespace Platform {

QString sideFileOf(const QString &path);

// Replaces the content of file (open for reading and writing, locked by the caller) at path,
// which was old, with kept. False with a reason when the file was left as it was.
[[nodiscard]] bool rewriteInPlace(QFile &file, const QString &path, const QByteArray &old,
    const QByteArray &kept, QString *error = nullptr);

// Finishes a rewrite of file (open for reading and writing, locked by the caller) that a power
// cut interrupted, from its side file: a side file that does not fit the file is left alone, one
// of a rewrite that never began or that ended is removed. False only when the finishing itself
// failed.
[[nodiscard]] bool finishInterruptedRewrite(
    QFile &file, const QString &path, qint64 cap, QString *error = nullptr);

// What a reader takes a journal file as when it found now in it and side in its side file (empty
// when there is none): the bytes a finished rewrite leaves, so that a rewrite caught in the middle
// of its write (still going, or stopped by a power cut) shows its new bytes, not a mix of the old
// and the new. A side file that does not fit now changes nothing, as for the finish.
QByteArray asRewritten(const QByteArray &now, const QByteArray &side);

} // namespace Platform
