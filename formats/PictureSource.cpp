#include "formats/PictureSource.h"

#include "platform/CappedRead.h"
#include "platform/FileEntry.h"
#include "runner/PictureFile.h"

#include <QDir>

PictureSource::PictureSource(const QString &folder)
    : m_folder(folder)
{ }

bool PictureSource::staysInside(const QString &name)
{
    return !name.trimmed().isEmpty() && !name.contains(QLatin1String("://"))
        && !name.startsWith(QLatin1String("@@")) && PictureFile::staysInFolder(name);
}

PictureSource::Outcome PictureSource::read(const QString &name, QByteArray &bytes, QString &why)
{
    if (!staysInside(name)) {
        why = QStringLiteral("путь ведёт за пределы папки файла");
        return Outcome::Refused;
    }
    const QStringList parts = QDir::fromNativeSeparators(name).split(u'/', Qt::SkipEmptyParts);
    QString path = m_folder;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path = QDir(path).filePath(parts.at(i));
        const Platform::EntryKind kind = Platform::entryKind(path);
        if (kind == Platform::EntryKind::Missing)
            return Outcome::Missing;
        if (kind != Platform::EntryKind::Folder) {
            why = QStringLiteral("папка «%1» на пути к нему — символьная ссылка или не папка")
                      .arg(parts.at(i));
            return Outcome::Refused;
        }
    }
    return take(QDir(m_folder).filePath(name), false, bytes, why);
}

PictureSource::Outcome PictureSource::readFound(
    const QString &path, QByteArray &bytes, QString &why)
{
    return take(path, true, bytes, why);
}

PictureSource::Outcome PictureSource::take(
    const QString &path, bool followLinks, QByteArray &bytes, QString &why)
{
    const auto seen = m_read.constFind(path);
    if (seen != m_read.constEnd()) {
        bytes = *seen;
        return Outcome::Read;
    }
    const qint64 cap = qMin(MaxPicture, m_left);
    const Platform::CappedRead got = Platform::readCapped(
        path, cap, followLinks ? Platform::Links::Follow : Platform::Links::Refuse);
    if (got.status == Platform::CappedRead::Status::Missing)
        return Outcome::Missing;
    if (!got.ok()) {
        why = got.status == Platform::CappedRead::Status::TooLarge && cap < MaxPicture
            ? QStringLiteral("рисунки файла вместе больше %1 МБ").arg(MaxTotal >> 20)
            : got.why(cap);
        return Outcome::Refused;
    }
    m_left -= got.bytes.size();
    m_read.insert(path, got.bytes);
    bytes = got.bytes;
    return Outcome::Read;
}
