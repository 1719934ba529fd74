#include "catalogue/ListFile.h"

#include "catalogue/CatalogueModel.h"
#include "core/DialogServices.h"
#include "core/GlobalModul.h"
#include "core/RecordFile.h"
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

} // namespace

ListFile::ListFile(CatalogueModel &model, GlobalModul &state, DialogServices &dialogs)
    : m_model(model)
    , m_state(state)
    , m_dialogs(dialogs)
{ }

bool ListFile::LoadSpisok()
{
    m_titlesUnsaved = false;
    return load(Attempt::First);
}

bool ListFile::load(Attempt attempt)
{
    m_model.clearContents();
    const QString folder = Platform::windowsDirectory();
    if (folder.isEmpty()) {
        m_dialogs.message(QStringLiteral("Невозможно определить расположение Windows"),
            DialogServices::Icon::Error, DialogServices::Buttons::Ok, OpenTitle);
        return false;
    }
    m_state.ListFilePath = folder + Platform::pathSeparator() + QStringLiteral("spisok.dat");

    if (readList()) {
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
    if (attempt == Attempt::First) {
        keepUnreadableCopy();
        if (writeDefaultList())
            return load(Attempt::AfterDefault);
    }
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
    return readFrom(reader);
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
        VerifyData(i);
        if (i == tests)
            break; // i would wrap at the largest count
    }
    reader.close();

    // Checked only now, after every record was read and verified.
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
    RecordWriter writer;
    bool ok = writer.open(m_state.ListFilePath) == RecordStatus::Ok;
    if (ok) {
        writer.writeInt16(m_model.SubjectCount);
        for (int k = 1; k <= m_model.SubjectCount; ++k)
            writer.writeText(m_model.SubjectNames.at(k));
        writer.writeInt16(m_model.testCount());
        for (int i = 1; i <= m_model.testCount(); ++i) {
            writer.writeText(m_model.TestNames.at(i));
            writer.writeText(m_model.TestPaths.at(i));
            writer.writeInt16(m_model.TestSubjects.at(i));
        }
        ok = writer.close() == RecordStatus::Ok;
    }
    if (!ok) {
        writer.cancel();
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
    if (writer.close() != RecordStatus::Ok) {
        writer.cancel();
        return false;
    }
    return true;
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
