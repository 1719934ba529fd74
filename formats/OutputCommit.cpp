#include "formats/OutputCommit.h"

#include "platform/FileEntry.h"
#include "platform/WriteOut.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <memory>
#include <vector>

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Why a file could not be written, as the system said it.
QString reason(const QFileDevice &file)
{
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return QStringLiteral("на диске нет места");
    case QFileDevice::WriteError:
        return QStringLiteral("запись прервана: диск полон или файл больше, чем позволено");
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("файл не создаётся: нет права записи в папку или она только "
                              "для чтения");
    case QFileDevice::RenameError:
        return QStringLiteral("записанный файл не удаётся поставить на место");
    default:
        break;
    }
    return QStringLiteral("ошибка записи");
}

QString cannotWrite(const QString &path, const QString &why)
{
    return QStringLiteral("не удаётся записать «%1»: %2").arg(shown(path), why);
}

QString cannotWrite(const QString &path, const QFileDevice &file)
{
    return cannotWrite(path, reason(file));
}

// What stands at a place a file is to be written to, when it may not be written there.
QString occupied(const QString &path)
{
    switch (Platform::entryKind(path)) {
    case Platform::EntryKind::Missing:
    case Platform::EntryKind::Regular:
        return QString();
    case Platform::EntryKind::Folder:
        return QStringLiteral("на месте файла «%1» — папка").arg(shown(path));
    case Platform::EntryKind::Link:
        return QStringLiteral("на месте файла «%1» — символьная ссылка: через неё файлы не "
                              "записываются")
            .arg(shown(path));
    case Platform::EntryKind::Other:
        break;
    }
    return QStringLiteral("на месте файла «%1» — не обычный файл (канал или устройство)")
        .arg(shown(path));
}

// What stands at the place of the file at path or on the way to it from base, the output's
// folder, when it may not be written there. The folders between are ours to fill: a link among
// them is not followed.
QString placeTaken(const QString &base, const QString &path)
{
    const QString inside = QDir(base).relativeFilePath(QFileInfo(path).absolutePath());
    if (inside == QLatin1String("..") || inside.startsWith(QLatin1String("../")))
        return QStringLiteral("«%1» — за пределами папки «%2»").arg(shown(path), shown(base));
    QString folder = base;
    for (const QString &part : inside.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        folder = QDir(folder).filePath(part);
        const Platform::EntryKind kind = Platform::entryKind(folder);
        if (kind == Platform::EntryKind::Missing)
            break;
        if (kind != Platform::EntryKind::Folder)
            return QStringLiteral("на месте папки «%1» — символьная ссылка или файл")
                .arg(shown(folder));
    }
    return occupied(path);
}

// A new file beside path, under a name of its own: created, never opened where something stands,
// so that nothing planted at that name is written through. Not open when it cannot be made.
std::unique_ptr<QFile> createBeside(const QString &path, QString &temporary)
{
    std::unique_ptr<QFile> file;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = path + u'.' + QString::number(QRandomGenerator::global()->generate(), 36);
        file = std::make_unique<QFile>(temporary);
        // Unbuffered, so that a short write (a full disk, a size limit) shows at once and not as
        // a file committed cut short.
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)
            || Platform::entryKind(temporary) == Platform::EntryKind::Missing)
            break;
    }
    return file;
}

bool writeWhole(QFile &file, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 rest = bytes.size();
    while (rest > 0) {
        const qint64 written = file.write(data, rest);
        if (written <= 0)
            return false;
        data += written;
        rest -= written;
    }
    return true;
}

} // namespace

OutputCommit::OutputCommit(const QString &output)
    : m_output(output)
{ }

void OutputCommit::addBeside(const QString &name, const QByteArray &bytes)
{
    m_files.append({ QDir(QFileInfo(m_output).absolutePath()).filePath(name), bytes, false });
}

bool OutputCommit::commit(const QByteArray &output)
{
    m_files.append({ m_output, output, false });
    m_written.clear();
    const bool ok = placesAreFree() && makeFolders() && writeAll();
    if (!ok)
        removeFolders();
    m_files.clear();
    return ok;
}

bool OutputCommit::placesAreFree()
{
    const QString base = QFileInfo(m_output).absolutePath();
    const QFileInfo baseInfo(base);
    if (baseInfo.exists() && !baseInfo.isDir()) {
        m_failure = QStringLiteral("«%1» — не папка").arg(shown(base));
        return false;
    }
    for (File &f : m_files) {
        m_failure = placeTaken(base, f.path);
        if (!m_failure.isEmpty())
            return false;
        f.existed = Platform::entryKind(f.path) == Platform::EntryKind::Regular;
    }
    return true;
}

bool OutputCommit::makeFolders()
{
    for (const File &f : m_files) {
        QStringList missing;
        for (QString folder = QFileInfo(f.path).absolutePath(); !QFileInfo::exists(folder);
             folder = QFileInfo(folder).absolutePath()) {
            missing.prepend(folder);
            if (QFileInfo(folder).isRoot())
                break;
        }
        for (const QString &folder : missing) {
            if (!QDir().mkdir(folder)) {
                m_failure = QStringLiteral("не удаётся создать папку «%1»").arg(shown(folder));
                return false;
            }
            m_madeFolders.append(folder);
        }
    }
    return true;
}

void OutputCommit::removeFolders()
{
    for (qsizetype i = m_madeFolders.size() - 1; i >= 0; --i)
        QDir().rmdir(m_madeFolders.at(i));
    m_madeFolders.clear();
}

bool OutputCommit::writeAll()
{
    // Each file under a name of its own beside its place, removed unless put in place.
    struct Written
    {
        std::unique_ptr<QFile> file;
        QString temporary;
        ~Written()
        {
            if (file)
                file->remove();
        }
    };
    std::vector<Written> files(size_t(m_files.size()));
    for (size_t i = 0; i < files.size(); ++i) {
        const File &f = m_files.at(qsizetype(i));
        Written &w = files[i];
        // A file made read-only is not replaced, as it would not be written over.
        if (f.existed && !QFileInfo(f.path).isWritable()) {
            m_failure = cannotWrite(f.path, QStringLiteral("файл только для чтения"));
            return false;
        }
        w.file = createBeside(f.path, w.temporary);
        if (!w.file->isOpen()) {
            m_failure = cannotWrite(f.path, *w.file);
            w.file.reset();
            return false;
        }
        // A link planted on the way since the look before is not written through.
        m_failure = placeTaken(QFileInfo(m_output).absolutePath(), f.path);
        if (!m_failure.isEmpty())
            return false;
        if (f.existed)
            w.file->setPermissions(QFile::permissions(f.path));
        if (!writeWhole(*w.file, f.bytes)) {
            m_failure = cannotWrite(f.path, *w.file);
            return false;
        }
        Platform::startWriteOut(*w.file);
    }
    // One wait for the disk for them all: every file written out, then the last one synced.
    for (size_t i = 0; i < files.size(); ++i) {
        const bool kept = Platform::finishWriteOut(*files[i].file)
            && (i + 1 < files.size() || Platform::syncWrittenOut(*files[i].file));
        if (!kept) {
            m_failure = cannotWrite(
                m_files.at(qsizetype(i)).path, QStringLiteral("данные не сохранены на диске"));
            return false;
        }
    }
    for (Written &w : files)
        w.file->close();
    for (size_t i = 0; i < files.size(); ++i) {
        const QString &path = m_files.at(qsizetype(i)).path;
        if (!Platform::replaceFile(files[i].temporary, path)) {
            m_failure = cannotWrite(
                path, QStringLiteral("записанный файл не удаётся поставить на место"));
            for (size_t k = 0; k < i; ++k) {
                if (!m_files.at(qsizetype(k)).existed)
                    QFile::remove(m_files.at(qsizetype(k)).path);
            }
            m_written.clear();
            return false;
        }
        files[i].file.reset(); // in place: no longer removed
        m_written.append(path);
    }
    return true;
}
