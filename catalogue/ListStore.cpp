#include "catalogue/ListStore.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/ListLock.h"
#include "catalogue/ListMerge.h"
#include "catalogue/ListRecordCheck.h"
#include "core/RecordFile.h"
#include "platform/CatalogueFolder.h"
#include "platform/FileEntry.h"
#include "platform/Platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

bool isFileOrNothing(const QString &path)
{
    const Platform::EntryKind kind = Platform::entryKind(path);
    return kind == Platform::EntryKind::Missing || kind == Platform::EntryKind::Regular;
}

bool isLink(const QString &path)
{
    return Platform::entryKind(path) == Platform::EntryKind::Link;
}

bool mayBeLock(const QString &lockPath)
{
    return isFileOrNothing(lockPath) && isFileOrNothing(lockPath + QStringLiteral(".rmlock"));
}

QString lockNotAFile(const QString &listPath)
{
    const QString lock = ListLock::pathFor(listPath);
    const QString guard = lock + QStringLiteral(".rmlock");
    const QString found = isFileOrNothing(lock) ? guard : lock;
    return QStringLiteral("На месте файла блокировки '") + found
        + QStringLiteral("' находится не обычный файл (папка, канал, устройство или ссылка). "
                         "Список открыт только для чтения: сохранить его нельзя, пока '")
        + found + QStringLiteral("' не удален.");
}

QString listIsALink(const QString &listPath)
{
    return QStringLiteral("Файл списка '") + listPath
        + QStringLiteral("' — символическая ссылка. Программа не читает и не изменяет список "
                         "по ссылке: список открыт только для чтения, ссылка и файл, на который "
                         "она указывает, оставлены без изменений. Замените ссылку '")
        + listPath + QStringLiteral("' самим файлом списка.");
}

QString copyNotKept(const QString &listPath)
{
    return QStringLiteral("Список тестов в файле '") + listPath
        + QStringLiteral("' не удалось прочитать, а сохранить его копию '") + listPath
        + QStringLiteral(".bak' не удалось (например, на диске нет места или на месте копии "
                         "находится не обычный файл). Файл оставлен без изменений, список "
                         "открыт только для чтения. Освободите место на диске или исправьте "
                         "файл и откройте список еще раз.");
}

// Whether opening path for reading is refused for want of the right to read it. The file is
// opened the way the list is (no link followed, no wait for a writer) and closed at once.
bool mayNotRead(const QString &path)
{
#ifdef Q_OS_WIN
    QFile probe(path);
    return !probe.open(QIODevice::ReadOnly) && probe.error() == QFileDevice::PermissionsError;
#else
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
#endif
}

// A list file the user may not read holds a list all the same: it is neither copied nor
// replaced. Empty when the file at listPath is not such a file.
QString listNotReadable(const QString &listPath)
{
    if (Platform::entryKind(listPath) != Platform::EntryKind::Regular)
        return QString();
    const QString why = mayNotRead(listPath)
        ? QStringLiteral("у пользователя нет права на чтение этого файла")
        : QStringLiteral("система не открывает его для чтения");
    return QStringLiteral("Список тестов в файле '") + listPath
        + QStringLiteral("' нельзя прочитать: ") + why
        + QStringLiteral(". Файл оставлен без изменений, список открыт только для чтения. "
                         "Дайте право на чтение файла '")
        + listPath
        + QStringLiteral("' (или попросите об этом администратора) и откройте список еще раз.");
}

// A text the code page cannot hold would be saved changed: such a list is never written, and
// the old file stays.
bool commit(RecordWriter &writer)
{
    if (!writer.lossy() && writer.close() == RecordStatus::Ok)
        return true;
    writer.cancel();
    return false;
}

// QSaveFile writes through a link at its path: what stands there is looked at once the save
// file is open, and a link found then is left alone, the save cancelled.
bool openHere(const QString &path, RecordWriter &writer)
{
    if (isLink(path) || writer.open(path) != RecordStatus::Ok)
        return false;
    if (!isLink(path))
        return true;
    writer.cancel();
    return false;
}

bool writeDefaultList(const QString &path)
{
    RecordWriter writer;
    if (!openHere(path, writer))
        return false;
    ListFormat::writeDefault(writer);
    return commit(writer);
}

// The copy is made in a file of its own and put in place whole (QSaveFile), every byte written
// checked: a full disk leaves no copy, and then the list is not replaced.
bool keepUnreadableCopy(const QString &path)
{
    // A folder, pipe or device in the list's place holds no list to keep.
    if (Platform::entryKind(path) != Platform::EntryKind::Regular)
        return true;
    const QString backup = path + QStringLiteral(".bak");
    const std::unique_ptr<QFile> source = Platform::openRegularFile(path);
    if (!source || !isFileOrNothing(backup))
        return false;
    QSaveFile copy(backup);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !isFileOrNothing(backup))
        return false;
    constexpr qint64 Chunk = 1 << 20;
    qint64 copied = 0;
    for (;;) {
        const QByteArray chunk = source->read(Chunk);
        if (chunk.isEmpty())
            break;
        if (copy.write(chunk) != chunk.size()) {
            copy.cancelWriting();
            return false;
        }
        copied += chunk.size();
    }
    if (source->error() != QFileDevice::NoError || copied != source->size()) {
        copy.cancelWriting();
        return false;
    }
    return copy.commit();
}

} // namespace

QString ListStore::listFileIn(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    return folder + Platform::pathSeparator() + QStringLiteral("spisok.dat");
}

ListStore::Located ListStore::locate()
{
    const Platform::CatalogueFolder folder = Platform::catalogueFolder();
    Located located;
    if (folder.path.isEmpty()) {
        located.report = { QStringLiteral("Невозможно определить расположение Windows"),
            openTitle(), DialogServices::Icon::Error };
        return located;
    }
    if (!folder.unusable.isEmpty()) {
        located.report = { QStringLiteral("Невозможно определить расположение списка тестов: "
                                          "папка '")
                + folder.unusable + QStringLiteral("', указанная в настройках, ")
                + Platform::whyFolderUnusable(folder.problem)
                + QStringLiteral(". Открывается список в папке '") + folder.path
                + QStringLiteral("'."),
            openTitle() };
    }
    located.path = listFileIn(folder.path);
    return located;
}

CatalogueReport ListStore::busy(const QString &path)
{
    return { QStringLiteral("Список тестов в файле '") + path
            + QStringLiteral("' сейчас читает или сохраняет другая копия программы. "
                             "Откройте список еще раз немного позже."),
        openTitle() };
}

CatalogueReport ListStore::cannotCreate(const QString &path)
{
    return { QStringLiteral("Невозможно создать новый список тестов в файле '") + path
            + QStringLiteral("'!"),
        openTitle(), DialogServices::Icon::Error };
}

ListStore::Loaded ListStore::load(const QString &path, CatalogueModel &model, Attempt attempt)
{
    model.clearContents();
    if (attempt == Attempt::First)
        m_readOnly.clear();
    Loaded loaded;
    // The default list replaces the file under the same lock as the read that failed, so that
    // it never replaces a list another copy saved meanwhile.
    ListLock lock(path);
    const ListLock::State locked = lock.acquire();
    if (locked == ListLock::State::Busy) {
        loaded.result = Loaded::Result::Busy;
        return loaded;
    }
    if (locked == ListLock::State::NotAFile)
        m_readOnly = lockNotAFile(path);
    else if (isLink(path))
        m_readOnly = listIsALink(path);
    bool read = false;
    bool opened = false;
    if (!isLink(path)) {
        RecordReader reader;
        opened = openToLoad(path, reader) == RecordStatus::Ok;
        if (opened) {
            ListFormat::Read fields = ListFormat::read(reader, model);
            read = fields.ok;
            loaded.findings = std::move(fields.findings);
            loaded.offsets = std::move(fields.offsets);
        }
    }
    if (!read && !opened && m_readOnly.isEmpty())
        m_readOnly = listNotReadable(path);
    if (!read && attempt == Attempt::First && m_readOnly.isEmpty()) {
        if (keepUnreadableCopy(path))
            loaded.defaultWritten = writeDefaultList(path);
        else
            m_readOnly = copyNotKept(path);
    }
    loaded.result = read ? Loaded::Result::Read : Loaded::Result::Unread;
    if (read)
        m_base = model;
    else
        m_base.reset();
    return loaded;
}

ListStore::FileRead ListStore::readFile(const QString &path, CatalogueModel &model)
{
    model.clearContents();
    FileRead result;
    RecordReader reader;
    const RecordStatus opened = reader.open(path);
    if (opened != RecordStatus::Ok) {
        LoadFinding why;
        why.kind = LoadFinding::Kind::CannotOpen;
        why.status = opened;
        why.text = path;
        const QFileInfo info(path);
        why.notRegular = info.exists() && !info.isFile();
        why.missing = !info.exists();
        result.findings.append(why);
        return result;
    }
    ListFormat::Read fields = ListFormat::read(reader, model);
    result.ok = fields.ok;
    result.findings = std::move(fields.findings);
    result.offsets = std::move(fields.offsets);
    ListRecordCheck().checkAll(model, result.offsets, result.findings);
    return result;
}

ListStore::FileRead ListStore::readBytes(const QByteArray &bytes, CatalogueModel &model)
{
    RecordReader reader;
    reader.openBytes(bytes);
    ListFormat::Read fields = ListFormat::read(reader, model);
    FileRead result { fields.ok, std::move(fields.findings), std::move(fields.offsets) };
    ListRecordCheck().checkAll(model, result.offsets, result.findings);
    return result;
}

bool ListStore::DiskState::operator==(const DiskState &other) const
{
    // The content last: a list changed elsewhere mostly differs in size or time already.
    return exists == other.exists && size == other.size && modified == other.modified
        && contentHash() == other.contentHash();
}

QByteArray ListStore::DiskState::contentHash() const
{
    if (!m_content)
        return m_hash;
    return QCryptographicHash::hash(*m_content, QCryptographicHash::Sha1);
}

void ListStore::DiskState::setContent(const QByteArray &bytes)
{
    m_content = bytes;
    m_hash.clear();
}

void ListStore::DiskState::setHash(const QByteArray &hash)
{
    m_content.reset();
    m_hash = hash;
}

ListStore::DiskState ListStore::diskState(const QString &path)
{
    DiskState state;
    const std::unique_ptr<QFile> file = Platform::openRegularFile(path);
    if (!file)
        return state;
    state.exists = true;
    state.size = file->size();
    state.modified = file->fileTime(QFileDevice::FileModificationTime);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(file.get());
    state.setHash(hash.result());
    return state;
}

RecordStatus ListStore::openToLoad(const QString &path, RecordReader &reader)
{
    std::unique_ptr<QFile> file = Platform::openRegularFile(path);
    // A list of the usual size is read whole, once, and parsed from memory; its bytes are what a
    // save compares with, hashed only if that save finds the size and time unchanged.
    if (file && file->size() <= WholeReadBytes) {
        DiskState state;
        state.exists = true;
        state.size = file->size();
        state.modified = file->fileTime(QFileDevice::FileModificationTime);
        const QByteArray bytes = file->read(state.size + 1);
        if (bytes.size() == state.size && file->error() == QFileDevice::NoError) {
            state.setContent(bytes);
            m_read = state;
            reader.openBytes(bytes);
            return RecordStatus::Ok;
        }
        file.reset(); // it changed as it was read: read again the general way
    }
    m_read = diskState(path);
    return reader.open(file ? std::move(file) : Platform::openRegularFile(path));
}

ListStore::Saved ListStore::save(const QString &path, CatalogueModel &model)
{
    return saveExpecting(path, model, m_read, &model);
}

ListStore::Saved ListStore::saveOver(const QString &path, const CatalogueModel &model)
{
    return saveExpecting(path, model, m_found, nullptr);
}

std::optional<CatalogueModel> ListStore::readNow(const QString &path)
{
    RecordReader reader;
    if (reader.open(Platform::openRegularFile(path)) != RecordStatus::Ok)
        return std::nullopt;
    CatalogueModel model;
    if (!ListFormat::read(reader, model).ok)
        return std::nullopt;
    return model;
}

ListStore::Saved ListStore::saveExpecting(const QString &path, const CatalogueModel &model,
    const std::optional<DiskState> &expected, CatalogueModel *merging)
{
    Saved saved;
    if (!m_readOnly.isEmpty()) {
        saved.report = { QStringLiteral("Список тестов открыт только для чтения и не может "
                                        "быть сохранен. ")
                + m_readOnly,
            saveTitle() };
        return saved;
    }
    ListLock lock(path);
    const ListLock::State locked = lock.acquire();
    const DiskState found = diskState(path);
    // A folder that is gone (a share no longer mounted) is no other copy's doing.
    const bool failed = locked == ListLock::State::Busy || locked == ListLock::State::NotAFile
        || (!found.exists && !QFileInfo(path).absoluteDir().exists());
    if (!failed && expected && !(found == *expected) && merging && m_base && !isLink(path)) {
        // Another copy only added (the editor's "add to the catalogue"): taken in, and kept.
        const std::optional<CatalogueModel> theirs = readNow(path);
        std::optional<CatalogueModel> merged
            = theirs ? ListMerge::addedInto(*m_base, *theirs, *merging) : std::nullopt;
        if (merged) {
            *merging = std::move(*merged);
            saved.merged = true;
        }
    }
    if (!failed && expected && !(found == *expected) && !saved.merged) {
        m_found = found;
        saved.result = Saved::Result::ChangedElsewhere;
        saved.report = { QStringLiteral("Список тестов в файле '") + path
                + QStringLiteral("' изменила другая копия программы после того, как он был "
                                 "открыт здесь. Сохранить этот список вместо измененного?\n\n"
                                 "Да — сохранить этот список: изменения другой копии будут "
                                 "потеряны.\n"
                                 "Нет — загрузить список заново: несохраненные изменения, "
                                 "сделанные здесь, будут потеряны.\n"
                                 "Отмена — ничего не сохранять."),
            QStringLiteral("Список изменен другой копией") };
        return saved;
    }
    RecordWriter writer;
    if (!failed && openHere(path, writer)) {
        ListFormat::write(writer, model);
        if (commit(writer)) {
            m_read = diskState(path);
            m_base = model;
            saved.result = Saved::Result::Written;
            return saved;
        }
    }
    QString text = QStringLiteral("Невозможно сохранить список тестов в файл '") + path
        + QStringLiteral("'!");
    if (isLink(path))
        text += QLatin1Char(' ') + listIsALink(path);
    else if (!mayBeLock(ListLock::pathFor(path)))
        text += QLatin1Char(' ') + lockNotAFile(path);
    saved.report = { text, saveTitle() };
    return saved;
}
