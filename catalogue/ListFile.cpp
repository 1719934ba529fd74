#include "catalogue/ListFile.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/ListLock.h"
#include "core/DialogServices.h"
#include "core/GlobalModul.h"
#include "core/RecordFile.h"
#include "platform/CatalogueFolder.h"
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString OpenTitle = QStringLiteral("Ошибка открытия списка");

// The path as stored first; only when that fails, the path with its separators and letter case
// matched to the disk (a catalogue made on Windows), which costs a look at every folder.
bool openTestFile(RecordReader &reader, const QString &path)
{
    if (reader.open(path) == RecordStatus::Ok)
        return true;
    const QString resolved = Platform::resolveDataPath(path);
    return resolved != path && reader.open(resolved) == RecordStatus::Ok;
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
    m_state.ListFilePath = folder.path + Platform::pathSeparator() + QStringLiteral("spisok.dat");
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

bool ListFile::readBytes(const QByteArray &bytes)
{
    m_model.clearContents();
    RecordReader reader;
    reader.openBytes(bytes);
    const bool read = readFrom(reader);
    verifyRecords();
    return read;
}

void ListFile::verifyRecords()
{
    for (int16_t i = 1; i <= m_model.testCount(); ++i) {
        VerifyData(i);
        if (i == m_model.testCount())
            break; // i would wrap at the largest count
    }
}

bool ListFile::readFrom(RecordReader &reader)
{
    // Arrays grow with the records actually read, so no count can make the read allocate
    // beyond the file's content.
    int16_t subjects = 0;
    if (reader.readInt16(subjects) != RecordStatus::Ok || subjects < 0)
        return false;
    for (int k = 1; k <= subjects; ++k) {
        QString name;
        if (reader.readText(name) != RecordStatus::Ok || !CatalogueModel::nameFits(name))
            return false;
        m_model.appendSubject(name);
    }

    int16_t tests = 0;
    if (reader.readInt16(tests) != RecordStatus::Ok || tests < 0)
        return false;
    for (int16_t i = 1; i <= tests; ++i) {
        QString title;
        QString path;
        int16_t position = 0;
        if (reader.readText(title) != RecordStatus::Ok || !CatalogueModel::nameFits(title)
            || reader.readText(path) != RecordStatus::Ok || !CatalogueModel::pathFits(path)
            || reader.readInt16(position) != RecordStatus::Ok)
            return false;
        m_model.appendTest(title, path, position);
        if (i == tests)
            break; // i would wrap at the largest count
    }
    reader.close();

    // A list without a subject fails only after all its records were read; their warnings
    // still come (verifyRecords).
    return m_model.SubjectCount >= 1;
}

void ListFile::VerifyData(int16_t &index)
{
    const int i = index;
    if (i < 1 || i > m_model.testCount())
        return;
    RecordReader reader;
    QString title;
    if (!openTestFile(reader, m_model.TestPaths.at(i))
        || reader.readText(title) != RecordStatus::Ok) {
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
    title = CatalogueModel::storedName(title);
    if (title != m_model.TestNames.at(i)) {
        m_model.TestNames[i] = title;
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
