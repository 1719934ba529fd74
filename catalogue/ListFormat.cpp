#include "catalogue/ListFormat.h"

#include "catalogue/CatalogueModel.h"
#include "core/PathLimit.h"
#include "core/RecordFile.h"

namespace ListFormat {

Read read(RecordReader &reader, CatalogueModel &model)
{
    using Field = LoadFinding::Field;
    model.clearContents();
    Read result;
    // longest: the limit of a text the record syntax takes but the list may not hold.
    auto failed = [&](RecordStatus status, Field field, int index, qsizetype longest = 0) {
        LoadFinding why;
        why.kind = LoadFinding::Kind::ReadFailed;
        why.status = status;
        why.field = field;
        why.index = index;
        why.offset = reader.fieldOffset();
        why.used = double(longest);
        result.findings.append(why);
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
        return result;
    for (int k = 1; k <= subjects; ++k) {
        QString name;
        const RecordStatus status = reader.readText(name);
        if (status != RecordStatus::Ok) {
            failed(status, Field::SubjectName, k);
            return result;
        }
        if (!CatalogueModel::nameFits(name)) {
            failed(
                RecordStatus::FieldTooLong, Field::SubjectName, k, CatalogueModel::MaxNameLength);
            return result;
        }
        result.offsets.subjects.append(reader.fieldOffset());
        model.appendSubject(name);
    }

    int16_t tests = 0;
    if (!count(tests, Field::TestCount))
        return result;
    for (int16_t i = 1; i <= tests; ++i) {
        QString title;
        QString path;
        int16_t position = 0;
        RecordStatus status = reader.readText(title);
        if (status != RecordStatus::Ok) {
            failed(status, Field::TestTitle, i);
            return result;
        }
        if (!CatalogueModel::nameFits(title)) {
            failed(RecordStatus::FieldTooLong, Field::TestTitle, i, CatalogueModel::MaxNameLength);
            return result;
        }
        status = reader.readText(path);
        if (status != RecordStatus::Ok) {
            failed(status, Field::TestPath, i);
            return result;
        }
        if (!CatalogueModel::pathFits(path)) {
            if (path.size() > Paths::MaxLength) {
                failed(RecordStatus::FieldTooLong, Field::TestPath, i, Paths::MaxLength);
                return result;
            }
            failed(RecordStatus::FieldTooLong, Field::TestPath, i, CatalogueModel::MaxPathDepth);
            result.findings.last().kind = LoadFinding::Kind::ListPathTooDeep;
            return result;
        }
        result.offsets.paths.append(reader.fieldOffset());
        status = reader.readInt16(position);
        if (status != RecordStatus::Ok) {
            failed(status, Field::TestSubject, i);
            return result;
        }
        result.offsets.positions.append(reader.fieldOffset());
        model.appendTest(title, path, position);
        if (i == tests)
            break; // i would wrap at the largest count
    }
    reader.close();

    if (model.SubjectCount < 1) {
        LoadFinding why;
        why.kind = LoadFinding::Kind::ListNoSubject;
        why.field = Field::SubjectCount;
        why.offset = 0;
        result.findings.append(why);
        return result;
    }
    result.ok = true;
    return result;
}

void write(RecordWriter &writer, const CatalogueModel &model)
{
    writer.writeInt16(model.SubjectCount);
    for (int k = 1; k <= model.SubjectCount; ++k)
        writer.writeText(model.SubjectNames.at(k));
    writer.writeInt16(model.testCount());
    for (int i = 1; i <= model.testCount(); ++i) {
        writer.writeText(model.TestNames.at(i));
        writer.writeText(model.TestPaths.at(i));
        writer.writeInt16(model.TestSubjects.at(i));
    }
}

void writeDefault(RecordWriter &writer)
{
    CatalogueModel model;
    model.appendSubject(defaultSubject());
    write(writer, model);
}

} // namespace ListFormat
