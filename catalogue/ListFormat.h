#pragma once

#include "core/LoadFinding.h"

#include <QList>
#include <QString>

class RecordReader;
class RecordWriter;
struct CatalogueModel;

// The list file's bytes and the catalogue model: the subject count, the subject names, the
// test count n, then n times title, path and subject position; one value per line, texts
// quoted, code page 1251 (the record syntax of RecordReader and RecordWriter). Nothing here
// knows where the file is or looks at the test files it names.
namespace ListFormat {

inline QString defaultSubject()
{
    return QStringLiteral("Основной раздел");
}

// Where the fields of a read began, in bytes from the start of the file: element k for
// subject k and record i (element 0 unused).
struct FieldOffsets
{
    QList<qint64> subjects { 0 };
    QList<qint64> paths { 0 };
    QList<qint64> positions { 0 };
};

struct Read
{
    bool ok = false;
    // Why the read failed (ReadFailed, ListPathTooDeep, ListNoSubject); empty when it did not.
    LoadFindings findings;
    FieldOffsets offsets;
};

// Reads the fields into model, whose contents are replaced. A failed read leaves what was read
// before the failure. A list without a subject fails only after all its records were read.
Read read(RecordReader &reader, CatalogueModel &model);

// Writes the whole model; the writer's result is the caller's to look at.
void write(RecordWriter &writer, const CatalogueModel &model);

// The list that replaces a file that cannot be read: one subject, no tests.
void writeDefault(RecordWriter &writer);

} // namespace ListFormat
