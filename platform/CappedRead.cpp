#include "platform/CappedRead.h"

#include "platform/FileEntry.h"

#include <QFileInfo>

namespace {

using Platform::CappedRead;

// What stands at a path that could not be opened as a regular file.
CappedRead::Status whyNotOpened(const QString &path, Platform::Links links)
{
    Platform::EntryKind kind = Platform::entryKind(path);
    if (kind == Platform::EntryKind::Link) {
        if (links == Platform::Links::Refuse)
            return CappedRead::Status::Link;
        const QFileInfo target(path);
        kind = !target.exists() ? Platform::EntryKind::Missing
            : target.isDir()    ? Platform::EntryKind::Folder
            : target.isFile()   ? Platform::EntryKind::Regular
                                : Platform::EntryKind::Other;
    }
    switch (kind) {
    case Platform::EntryKind::Missing:
        return CappedRead::Status::Missing;
    case Platform::EntryKind::Folder:
        return CappedRead::Status::Folder;
    case Platform::EntryKind::Regular:
        return CappedRead::Status::Unreadable;
    case Platform::EntryKind::Link:
    case Platform::EntryKind::Other:
        break;
    }
    return CappedRead::Status::NotRegular;
}

} // namespace

namespace Platform {

QString CappedRead::why(qint64 cap) const
{
    switch (status) {
    case Status::Ok:
        return QString();
    case Status::Missing:
        return QStringLiteral("его нет");
    case Status::Link:
        return QStringLiteral("это символьная ссылка, а по ссылкам файлы не читаются");
    case Status::Folder:
        return QStringLiteral("это папка, а не файл");
    case Status::NotRegular:
        return QStringLiteral("это не обычный файл (канал, устройство или сокет)");
    case Status::TooLarge:
        return QStringLiteral("он больше %1 МБ").arg(cap >> 20);
    case Status::Unreadable:
        break;
    }
    return QStringLiteral("он не открывается для чтения");
}

CappedRead readCapped(const QString &path, qint64 cap, Links links)
{
    CappedRead read;
    const std::unique_ptr<QFile> file
        = links == Links::Follow ? openFileToRead(path) : openRegularFile(path);
    if (!file) {
        read.status = whyNotOpened(path, links);
        return read;
    }
    if (file->size() > cap) {
        read.status = CappedRead::Status::TooLarge;
        return read;
    }
    // The size is only a hint: read in whole steps (some files of /proc take no other reads)
    // until the end, or until past the cap.
    constexpr qint64 Step = 1 << 20;
    QByteArray bytes;
    bytes.reserve(qsizetype(qMin(file->size(), cap)));
    while (bytes.size() <= cap) {
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(Step));
        const qint64 got = file->read(bytes.data() + at, Step);
        if (got < 0) {
            read.status = CappedRead::Status::Unreadable;
            return read;
        }
        bytes.resize(at + qsizetype(got));
        if (got == 0)
            break;
    }
    if (bytes.size() > cap) {
        read.status = CappedRead::Status::TooLarge;
        return read;
    }
    read.status = CappedRead::Status::Ok;
    bytes.squeeze();
    read.bytes = std::move(bytes);
    return read;
}

} // namespace Platform
