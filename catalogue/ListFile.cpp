#include "catalogue/ListFile.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/ListLock.h"
#include "core/DialogServices.h"
#include "core/GlobalModul.h"
#include "core/RecordFile.h"
#include "platform/CatalogueFolder.h"
#include "platform/FileEntry.h"
#include "platform/Platform.h"
#include "runner/TestFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const QString OpenTitle = QStringLiteral("Ошибка открытия списка");
const QString SaveTitle = QStringLiteral("Ошибка сохранения списка");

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

} // namespace

ListFile::ListFile(CatalogueModel &model, GlobalModul &state, DialogServices &dialogs)
    : m_model(model)
    , m_state(state)
    , m_dialogs(dialogs)
{ }

QString ListFile::listFileIn(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    return folder + Platform::pathSeparator() + QStringLiteral("spisok.dat");
}

bool ListFile::LoadSpisok()
{
    m_titlesUnsaved = false;
    m_model.clearContents();
    if (!locate())
        return false;
    return load(Attempt::First);
}

bool ListFile::locate()
{
    const Platform::CatalogueFolder folder = Platform::catalogueFolder();
    if (!folder.unusable.isEmpty() && !folder.path.isEmpty()) {
        m_dialogs.message(QStringLiteral("Невозможно определить расположение списка тестов: "
                                         "папка '")
                + folder.unusable + QStringLiteral("', указанная в настройках, ")
                + Platform::whyFolderUnusable(folder.problem)
                + QStringLiteral(". Открывается список в папке '") + folder.path
                + QStringLiteral("'."),
            DialogServices::Icon::Warning, DialogServices::Buttons::Ok, OpenTitle);
    }
    if (folder.path.isEmpty()) {
        m_dialogs.message(QStringLiteral("Невозможно определить расположение Windows"),
            DialogServices::Icon::Error, DialogServices::Buttons::Ok, OpenTitle);
        return false;
    }
    m_state.ListFilePath = listFileIn(folder.path);
    return true;
}

bool ListFile::load(Attempt attempt)
{
    m_model.clearContents();
    if (attempt == Attempt::First)
        m_readOnly.clear();
    bool read = false;
    bool defaultWritten = false;
    {
        // Only the file is read under the lock; the records are checked against their test
        // files afterwards, since a warning waits for the user as long as it likes. The
        // default list replaces the file under the same lock as the read that failed, so that
        // it never replaces a list another copy saved meanwhile.
        ListLock lock(m_state.ListFilePath);
        const ListLock::State locked = lock.acquire();
        if (locked == ListLock::State::Busy) {
            m_dialogs.message(QStringLiteral("Список тестов в файле '") + m_state.ListFilePath
                    + QStringLiteral("' сейчас читает или сохраняет другая копия программы. "
                                     "Откройте список еще раз немного позже."),
                DialogServices::Icon::Warning, DialogServices::Buttons::Ok, OpenTitle);
            m_model.clearContents();
            return false;
        }
        if (locked == ListLock::State::NotAFile)
            m_readOnly = lockNotAFile(m_state.ListFilePath);
        else if (isLink(m_state.ListFilePath))
            m_readOnly = listIsALink(m_state.ListFilePath);
        bool opened = false;
        if (!isLink(m_state.ListFilePath))
            read = readList(opened);
        if (!read && !opened && m_readOnly.isEmpty())
            m_readOnly = listNotReadable(m_state.ListFilePath);
        if (!read && attempt == Attempt::First && m_readOnly.isEmpty()) {
            if (keepUnreadableCopy())
                defaultWritten = writeDefaultList();
            else
                m_readOnly = copyNotKept(m_state.ListFilePath);
        }
    }
    if (!m_readOnly.isEmpty()) {
        m_dialogs.message(
            m_readOnly, DialogServices::Icon::Warning, DialogServices::Buttons::Ok, OpenTitle);
        if (!read) {
            // Nothing replaces the file; the catalogue shows what a new one would hold.
            m_model.clearContents();
            m_model.appendSubject(defaultSubject());
            return true;
        }
    }
    verifyRecords();

    if (read) {
        // A list that may not be saved keeps the titles it took in memory only.
        if (m_model.TitlesUpdated == QLatin1String("1") && m_readOnly.isEmpty()) {
            m_dialogs.message(QStringLiteral("Названия тестов, входящих в список, были изменены. "
                                             "Данные списка автоматически обновлены!"),
                DialogServices::Icon::Warning, DialogServices::Buttons::Ok,
                QStringLiteral("Обновление списка"));
            if (!Save()) {
                m_model.ListChanged = 1;
                m_titlesUnsaved = true;
            }
        }
        return true;
    }

    m_model.clearContents();
    // The default list is made once; if it cannot be written or read back, starting over would
    // only fail again.
    if (defaultWritten)
        return load(Attempt::AfterDefault);
    m_dialogs.message(QStringLiteral("Невозможно создать новый список тестов в файле '")
            + m_state.ListFilePath + QStringLiteral("'!"),
        DialogServices::Icon::Error, DialogServices::Buttons::Ok, OpenTitle);
    m_model.clearContents();
    return false;
}

bool ListFile::readList(bool &opened)
{
    m_read = diskState(m_state.ListFilePath);
    RecordReader reader;
    opened = reader.open(Platform::openRegularFile(m_state.ListFilePath)) == RecordStatus::Ok;
    return opened && readFrom(reader);
}

bool ListFile::readFile(const QString &path)
{
    m_model.clearContents();
    RecordReader reader;
    const RecordStatus opened = reader.open(path);
    if (opened != RecordStatus::Ok) {
        m_findings.clear();
        LoadFinding why;
        why.kind = LoadFinding::Kind::CannotOpen;
        why.status = opened;
        why.text = path;
        const QFileInfo info(path);
        why.notRegular = info.exists() && !info.isFile();
        why.missing = !info.exists();
        m_findings.append(why);
        return false;
    }
    const bool read = readFrom(reader);
    verifyRecords();
    return read;
}

bool ListFile::readBytes(const QByteArray &bytes)
{
    m_model.clearContents();
    RecordReader reader;
    reader.openBytes(bytes);
    const bool read = readFrom(reader);
    verifyRecords();
    return read;
}

// One look at the test files for a whole list: a path named by many records is read once, and
// so is each folder the letter-case lookup lists.
struct ListFile::VerifyPass
{
    struct Seen
    {
        bool readable = false;
        QString title; // as the list stores it
    };
    Platform::DataPathLookup lookup;
    QHash<QString, Seen> seen;

    const Seen &testFile(const QString &path)
    {
        auto known = seen.constFind(path);
        if (known != seen.cend())
            return known.value();
        Seen now;
        RecordReader reader;
        QString title;
        now.readable = TestFile::openReader(reader, path, &lookup) == RecordStatus::Ok
            && reader.readText(title) == RecordStatus::Ok;
        if (now.readable)
            now.title = CatalogueModel::storedName(title);
        return seen.insert(path, now).value();
    }
};

void ListFile::verifyRecords()
{
    VerifyPass pass;
    m_pass = &pass;
    for (int16_t i = 1; i <= m_model.testCount(); ++i) {
        VerifyData(i);
        if (i == m_model.testCount())
            break; // i would wrap at the largest count
    }
    m_pass = nullptr;
}

bool ListFile::readFrom(RecordReader &reader)
{
    using Field = LoadFinding::Field;
    m_findings.clear();
    m_offsets = FieldOffsets();
    // longest: the limit of a text the record syntax takes but the list may not hold.
    auto failed = [&](RecordStatus status, Field field, int index, qsizetype longest = 0) {
        LoadFinding why;
        why.kind = LoadFinding::Kind::ReadFailed;
        why.status = status;
        why.field = field;
        why.index = index;
        why.offset = reader.fieldOffset();
        why.used = double(longest);
        m_findings.append(why);
        return false;
    };
    // A count below 0 is refused like a number out of range.
    auto count = [&](int16_t &out, Field field) {
        const RecordStatus status = reader.readInt16(out);
        if (status == RecordStatus::Ok && out < 0)
            return failed(RecordStatus::OutOfRange, field, 0);
        return status == RecordStatus::Ok || failed(status, field, 0);
    };

    // Arrays grow with the records actually read, so no count can make the read allocate
    // beyond the file's content.
    int16_t subjects = 0;
    if (!count(subjects, Field::SubjectCount))
        return false;
    for (int k = 1; k <= subjects; ++k) {
        QString name;
        const RecordStatus status = reader.readText(name);
        if (status != RecordStatus::Ok)
            return failed(status, Field::SubjectName, k);
        if (!CatalogueModel::nameFits(name))
            return failed(
                RecordStatus::FieldTooLong, Field::SubjectName, k, CatalogueModel::MaxNameLength);
        m_offsets.subjects.append(reader.fieldOffset());
        m_model.appendSubject(name);
    }

    int16_t tests = 0;
    if (!count(tests, Field::TestCount))
        return false;
    for (int16_t i = 1; i <= tests; ++i) {
        QString title;
        QString path;
        int16_t position = 0;
        RecordStatus status = reader.readText(title);
        if (status != RecordStatus::Ok)
            return failed(status, Field::TestTitle, i);
        if (!CatalogueModel::nameFits(title))
            return failed(
                RecordStatus::FieldTooLong, Field::TestTitle, i, CatalogueModel::MaxNameLength);
        status = reader.readText(path);
        if (status != RecordStatus::Ok)
            return failed(status, Field::TestPath, i);
        if (!CatalogueModel::pathFits(path)) {
            if (path.size() > Paths::MaxLength)
                return failed(RecordStatus::FieldTooLong, Field::TestPath, i, Paths::MaxLength);
            failed(RecordStatus::FieldTooLong, Field::TestPath, i, CatalogueModel::MaxPathDepth);
            m_findings.last().kind = LoadFinding::Kind::ListPathTooDeep;
            return false;
        }
        m_offsets.paths.append(reader.fieldOffset());
        status = reader.readInt16(position);
        if (status != RecordStatus::Ok)
            return failed(status, Field::TestSubject, i);
        m_offsets.positions.append(reader.fieldOffset());
        m_model.appendTest(title, path, position);
        if (i == tests)
            break; // i would wrap at the largest count
    }
    reader.close();

    // A list without a subject fails only after all its records were read; their warnings
    // still come (verifyRecords).
    if (m_model.SubjectCount < 1) {
        LoadFinding why;
        why.kind = LoadFinding::Kind::ListNoSubject;
        why.field = Field::SubjectCount;
        why.offset = 0;
        m_findings.append(why);
        return false;
    }
    return true;
}

void ListFile::VerifyData(int16_t &index)
{
    if (m_pass) {
        verify(index, *m_pass);
        return;
    }
    VerifyPass pass;
    verify(index, pass);
}

void ListFile::verify(int i, VerifyPass &pass)
{
    if (i < 1 || i > m_model.testCount())
        return;
    LoadFinding found;
    found.field = LoadFinding::Field::TestPath;
    found.index = i;
    found.offset = i < m_offsets.paths.size() ? m_offsets.paths.at(i) : -1;
    found.text = m_model.TestPaths.at(i);
    const VerifyPass::Seen &file = pass.testFile(m_model.TestPaths.at(i));
    if (!file.readable) {
        found.kind = LoadFinding::Kind::ListTestUnreadable;
        m_findings.append(found);
        m_dialogs.message(QStringLiteral("Файл '") + m_model.TestPaths.at(i)
                + QStringLiteral("' отсутствует в данном каталоге. Ссылка на "
                                 "'Предмет: ")
                + m_model.subjectName(m_model.TestSubjects.at(i)) + QStringLiteral(", Тест: ")
                + m_model.TestNames.at(i)
                + QStringLiteral("' не работает! Ее можно удалить либо поместить "
                                 "файл теста в вышеуказанный каталог."),
            DialogServices::Icon::Warning, DialogServices::Buttons::Ok,
            QStringLiteral("Файл теста отсутствует"));
        return;
    }
    if (file.title != m_model.TestNames.at(i)) {
        found.kind = LoadFinding::Kind::ListTitleDiffers;
        found.text = m_model.TestNames.at(i);
        m_findings.append(found);
        m_model.TestNames[i] = file.title;
        m_model.TitlesUpdated = QStringLiteral("1");
    }
}

bool ListFile::DiskState::operator==(const DiskState &other) const
{
    return exists == other.exists && size == other.size && modified == other.modified
        && hash == other.hash;
}

ListFile::DiskState ListFile::diskState(const QString &path)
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
    state.hash = hash.result();
    return state;
}

bool ListFile::Save()
{
    if (!m_readOnly.isEmpty()) {
        m_dialogs.message(QStringLiteral("Список тестов открыт только для чтения и не может "
                                         "быть сохранен. ")
                + m_readOnly,
            DialogServices::Icon::Warning, DialogServices::Buttons::Ok, SaveTitle);
        return false;
    }
    // The question waits for the user with the lock given up; a list that changed once more
    // meanwhile is asked about again.
    DiskState agreed;
    bool overwrite = false;
    for (;;) {
        DiskState found;
        const SaveStep step = saveOnce(overwrite ? &agreed : nullptr, found);
        if (step == SaveStep::Written) {
            m_model.ListChanged = 0;
            return true;
        }
        if (step == SaveStep::Failed) {
            failSave();
            return false;
        }
        const DialogServices::Answer answer
            = m_dialogs.message(QStringLiteral("Список тестов в файле '") + m_state.ListFilePath
                    + QStringLiteral("' изменила другая копия программы после того, как он был "
                                     "открыт здесь. Сохранить этот список вместо измененного?\n\n"
                                     "Да — сохранить этот список: изменения другой копии будут "
                                     "потеряны.\n"
                                     "Нет — загрузить список заново: несохраненные изменения, "
                                     "сделанные здесь, будут потеряны.\n"
                                     "Отмена — ничего не сохранять."),
                DialogServices::Icon::Warning, DialogServices::Buttons::YesNoCancel,
                QStringLiteral("Список изменен другой копией"));
        if (answer == DialogServices::Answer::Yes) {
            agreed = found;
            overwrite = true;
            continue;
        }
        if (answer == DialogServices::Answer::No) {
            // A list that cannot be read again now (another copy is saving it) leaves this one
            // as it was, changes and all.
            const CatalogueModel before = m_model;
            m_model.TitlesUpdated.clear();
            m_titlesUnsaved = false;
            if (load(Attempt::First)) {
                m_model.ListChanged = 0;
                m_reloaded = true;
            } else {
                m_model = before;
            }
        }
        return false;
    }
}

ListFile::SaveStep ListFile::saveOnce(const DiskState *overwriting, DiskState &found)
{
    ListLock lock(m_state.ListFilePath);
    const ListLock::State locked = lock.acquire();
    if (locked == ListLock::State::Busy || locked == ListLock::State::NotAFile)
        return SaveStep::Failed;
    found = diskState(m_state.ListFilePath);
    // A folder that is gone (a share no longer mounted) is no other copy's doing.
    if (!found.exists && !QFileInfo(m_state.ListFilePath).absoluteDir().exists())
        return SaveStep::Failed;
    const std::optional<DiskState> expected = overwriting ? *overwriting : m_read;
    if (expected && !(found == *expected))
        return SaveStep::Changed;
    RecordWriter writer;
    if (!openHere(writer))
        return SaveStep::Failed;
    writer.writeInt16(m_model.SubjectCount);
    for (int k = 1; k <= m_model.SubjectCount; ++k)
        writer.writeText(m_model.SubjectNames.at(k));
    writer.writeInt16(m_model.testCount());
    for (int i = 1; i <= m_model.testCount(); ++i) {
        writer.writeText(m_model.TestNames.at(i));
        writer.writeText(m_model.TestPaths.at(i));
        writer.writeInt16(m_model.TestSubjects.at(i));
    }
    if (!commit(writer))
        return SaveStep::Failed;
    m_read = diskState(m_state.ListFilePath);
    return SaveStep::Written;
}

void ListFile::failSave()
{
    QString text = QStringLiteral("Невозможно сохранить список тестов в файл '")
        + m_state.ListFilePath + QStringLiteral("'!");
    if (isLink(m_state.ListFilePath))
        text += QLatin1Char(' ') + listIsALink(m_state.ListFilePath);
    else if (!mayBeLock(ListLock::pathFor(m_state.ListFilePath)))
        text += QLatin1Char(' ') + lockNotAFile(m_state.ListFilePath);
    m_dialogs.message(text, DialogServices::Icon::Warning, DialogServices::Buttons::Ok, SaveTitle);
}

// QSaveFile writes through a link at its path: what stands there is looked at once the save
// file is open, and a link found then is left alone, the save cancelled.
bool ListFile::openHere(RecordWriter &writer) const
{
    if (isLink(m_state.ListFilePath) || writer.open(m_state.ListFilePath) != RecordStatus::Ok)
        return false;
    if (!isLink(m_state.ListFilePath))
        return true;
    writer.cancel();
    return false;
}

bool ListFile::writeDefaultList()
{
    RecordWriter writer;
    if (!openHere(writer))
        return false;
    writer.writeInt16(1);
    writer.writeText(defaultSubject());
    writer.writeInt16(0);
    return commit(writer);
}

// The copy is made in a file of its own and put in place whole (QSaveFile), every byte written
// checked: a full disk leaves no copy, and then the list is not replaced.
bool ListFile::keepUnreadableCopy()
{
    const QString path = m_state.ListFilePath;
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
