#include "catalogue/ListFile.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/ListLock.h"
#include "core/DialogServices.h"
#include "core/GlobalModul.h"
#include "core/RecordFile.h"
#include "platform/CatalogueFolder.h"
#include "platform/Platform.h"
#include "runner/TestFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

const QString OpenTitle = QStringLiteral("Ошибка открытия списка");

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
                + folder.unusable
                + QStringLiteral("', указанная в настройках, отсутствует или недоступна. "
                                 "Открывается список в папке '")
                + folder.path + QStringLiteral("'."),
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
    bool read = false;
    bool defaultWritten = false;
    {
        // Only the file is read under the lock; the records are checked against their test
        // files afterwards, since a warning waits for the user as long as it likes. The
        // default list replaces the file under the same lock as the read that failed, so that
        // it never replaces a list another copy saved meanwhile.
        ListLock lock(m_state.ListFilePath);
        if (lock.acquire() == ListLock::State::Busy) {
            m_dialogs.message(QStringLiteral("Список тестов в файле '") + m_state.ListFilePath
                    + QStringLiteral("' сейчас читает или сохраняет другая копия программы. "
                                     "Откройте список еще раз немного позже."),
                DialogServices::Icon::Warning, DialogServices::Buttons::Ok, OpenTitle);
            m_model.clearContents();
            return false;
        }
        read = readList();
        if (!read && attempt == Attempt::First) {
            keepUnreadableCopy();
            defaultWritten = writeDefaultList();
        }
    }
    verifyRecords();

    if (read) {
        if (m_model.TitlesUpdated == QLatin1String("1")) {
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

bool ListFile::readList()
{
    RecordReader reader;
    if (reader.open(m_state.ListFilePath) != RecordStatus::Ok)
        return false;
    return readFrom(reader);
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

bool ListFile::Save()
{
    bool ok = false;
    {
        ListLock lock(m_state.ListFilePath);
        RecordWriter writer;
        if (lock.acquire() != ListLock::State::Busy
            && writer.open(m_state.ListFilePath) == RecordStatus::Ok) {
            writer.writeInt16(m_model.SubjectCount);
            for (int k = 1; k <= m_model.SubjectCount; ++k)
                writer.writeText(m_model.SubjectNames.at(k));
            writer.writeInt16(m_model.testCount());
            for (int i = 1; i <= m_model.testCount(); ++i) {
                writer.writeText(m_model.TestNames.at(i));
                writer.writeText(m_model.TestPaths.at(i));
                writer.writeInt16(m_model.TestSubjects.at(i));
            }
            ok = commit(writer);
        }
    }
    if (!ok) {
        m_dialogs.message(QStringLiteral("Невозможно сохранить список тестов в файл '")
                + m_state.ListFilePath + QStringLiteral("'!"),
            DialogServices::Icon::Warning, DialogServices::Buttons::Ok,
            QStringLiteral("Ошибка сохранения списка"));
        return false;
    }
    m_model.ListChanged = 0;
    return true;
}

bool ListFile::writeDefaultList()
{
    RecordWriter writer;
    if (writer.open(m_state.ListFilePath) != RecordStatus::Ok)
        return false;
    writer.writeInt16(1);
    writer.writeText(defaultSubject());
    writer.writeInt16(0);
    return commit(writer);
}

void ListFile::keepUnreadableCopy()
{
    const QString path = m_state.ListFilePath;
    if (!QFileInfo(path).isFile())
        return;
    const QString backup = path + QStringLiteral(".bak");
    QFile::remove(backup);
    QFile::copy(path, backup);
}
