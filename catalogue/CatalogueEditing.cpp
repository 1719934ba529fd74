#include "catalogue/CatalogueEditing.h"

#include "catalogue/CatalogueModel.h"
#include "catalogue/ListText.h"
#include "core/RecordFile.h"
#include "runner/TestFile.h"

namespace CatalogueEditing {

namespace {

const QString AddSubjectTitle = QStringLiteral("Добавление предмета");
const QString RenameSubjectTitle = QStringLiteral("Переименование предмета");
const QString OpenFileTitle = QStringLiteral("Открытие файла");

// A refusal when the list file could not hold name exactly.
CatalogueReport unstorableName(const QString &name, const QString &title)
{
    if (ListText::canStore(name))
        return {};
    return { QStringLiteral("Название предмета '") + name
            + QStringLiteral("' содержит знаки, которые нельзя сохранить в списке (")
            + ListText::unstorable(name)
            + QStringLiteral("). Введите название русскими или латинскими буквами."),
        title };
}

} // namespace

CatalogueReport subjectsFull(const CatalogueModel &model)
{
    if (!model.subjectsFull())
        return {};
    return { QStringLiteral("Предмет не может быть добавлен: в списке уже %1 предметов!")
                 .arg(CatalogueModel::MaxCount),
        AddSubjectTitle };
}

Outcome addSubject(CatalogueModel &model, const QString &answer)
{
    const QString name = CatalogueModel::storedName(answer);
    Outcome outcome { subjectsFull(model) };
    if (outcome.refusal.isEmpty())
        outcome.refusal = unstorableName(name, AddSubjectTitle);
    if (outcome)
        model.appendSubject(name);
    return outcome;
}

Outcome renameSubject(CatalogueModel &model, int position, const QString &answer)
{
    const QString name = CatalogueModel::storedName(answer);
    Outcome outcome { unstorableName(name, RenameSubjectTitle) };
    if (outcome)
        model.renameSubject(position, name);
    return outcome;
}

CatalogueReport keepsSubject(const CatalogueModel &model, int position)
{
    if (!model.subjectHasTests(position))
        return {};
    return { QStringLiteral("Предмет '") + model.subjectName(position)
            + QStringLiteral("' не может быть удален, так как он содержит один или более "
                             "тестов!"),
        QStringLiteral("Ошибка удаления") };
}

CatalogueReport testsFull(const CatalogueModel &model)
{
    if (!model.testsFull())
        return {};
    return { QStringLiteral("Тест не может быть добавлен в список: в нём уже %1 тестов!")
                 .arg(CatalogueModel::MaxCount),
        QStringLiteral("Добавление теста") };
}

Outcome addTest(CatalogueModel &model, const QString &path, int position)
{
    Outcome outcome { testsFull(model) };
    if (!outcome)
        return outcome;
    if (!ListText::canStore(path)) {
        outcome.refusal = { QStringLiteral("Тест не может быть добавлен в список: путь к файлу '")
                + path + QStringLiteral("' содержит знаки, которые нельзя сохранить в списке (")
                + ListText::unstorable(path)
                + QStringLiteral("). Переименуйте файл или папку, используя русские или "
                                 "латинские буквы, цифры и обычные знаки препинания."),
            OpenFileTitle };
        return outcome;
    }
    RecordReader reader;
    QString title;
    // A path the list file could not read back is refused like a file that cannot be opened.
    if (!CatalogueModel::pathFits(path) || TestFile::openReader(reader, path) != RecordStatus::Ok
        || reader.readText(title) != RecordStatus::Ok) {
        outcome.refusal = { QStringLiteral("Ошибка открытия Файла: ") + path, OpenFileTitle };
        return outcome;
    }
    reader.close();
    model.appendTest(CatalogueModel::storedName(title), path, static_cast<int16_t>(position));
    return outcome;
}

} // namespace CatalogueEditing
