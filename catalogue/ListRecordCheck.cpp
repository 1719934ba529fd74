#include "catalogue/ListRecordCheck.h"

#include "catalogue/CatalogueModel.h"
#include "core/RecordFile.h"
#include "runner/TestFile.h"

const ListRecordCheck::Seen &ListRecordCheck::testFile(const QString &path)
{
    auto known = m_seen.constFind(path);
    if (known != m_seen.cend())
        return known.value();
    Seen now;
    RecordReader reader;
    QString title;
    now.readable = TestFile::openReader(reader, path, &m_lookup) == RecordStatus::Ok
        && reader.readText(title) == RecordStatus::Ok;
    if (now.readable)
        now.title = CatalogueModel::storedName(title);
    return m_seen.insert(path, now).value();
}

ListRecordCheck::Result ListRecordCheck::check(
    CatalogueModel &model, int i, const ListFormat::FieldOffsets &offsets, LoadFindings &findings)
{
    if (i < 1 || i > model.testCount())
        return Result::Fine;
    LoadFinding found;
    found.field = LoadFinding::Field::TestPath;
    found.index = i;
    found.offset = i < offsets.paths.size() ? offsets.paths.at(i) : -1;
    found.text = model.TestPaths.at(i);
    const Seen &file = testFile(model.TestPaths.at(i));
    if (!file.readable) {
        found.kind = LoadFinding::Kind::ListTestUnreadable;
        findings.append(found);
        return Result::Unreadable;
    }
    if (file.title == model.TestNames.at(i))
        return Result::Fine;
    found.kind = LoadFinding::Kind::ListTitleDiffers;
    found.text = model.TestNames.at(i);
    findings.append(found);
    model.TestNames[i] = file.title;
    model.TitlesUpdated = QStringLiteral("1");
    return Result::TitleTaken;
}

QList<CatalogueReport> ListRecordCheck::checkAll(
    CatalogueModel &model, const ListFormat::FieldOffsets &offsets, LoadFindings &findings)
{
    QList<CatalogueReport> reports;
    for (int i = 1; i <= model.testCount(); ++i) {
        if (check(model, i, offsets, findings) == Result::Unreadable)
            reports.append(unreadable(model, i));
    }
    return reports;
}

CatalogueReport ListRecordCheck::unreadable(const CatalogueModel &model, int i)
{
    return { QStringLiteral("Файл '") + model.TestPaths.at(i)
            + QStringLiteral("' отсутствует в данном каталоге. Ссылка на 'Предмет: ")
            + model.subjectName(model.TestSubjects.at(i)) + QStringLiteral(", Тест: ")
            + model.TestNames.at(i)
            + QStringLiteral("' не работает! Ее можно удалить либо поместить файл теста в "
                             "вышеуказанный каталог."),
        QStringLiteral("Файл теста отсутствует") };
}
