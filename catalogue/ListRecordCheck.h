#pragma once

#include "catalogue/CatalogueReport.h"
#include "catalogue/ListFormat.h"
#include "core/LoadFinding.h"
#include "platform/Platform.h"

#include <QHash>
#include <QString>

struct CatalogueModel;

// The look at the test files of a list: each record's file must open and begin with the
// record's title. One check serves a whole list: a path named by many records is read once,
// and so is each folder the letter-case lookup lists.
class ListRecordCheck
{
public:
    enum class Result { Fine, Unreadable, TitleTaken };

    // Checks record i (1-based): a file that cannot be read is reported (the record stays as
    // it is); a title that differs from its file's is replaced by the file's and TitlesUpdated
    // set. Each adds its finding, at the record's path in offsets.
    Result check(CatalogueModel &model, int i, const ListFormat::FieldOffsets &offsets,
        LoadFindings &findings);
    // Every record in order; the reports of the unreadable ones, in the same order.
    QList<CatalogueReport> checkAll(
        CatalogueModel &model, const ListFormat::FieldOffsets &offsets, LoadFindings &findings);

    // What the catalogue says of record i whose test file cannot be read.
    static CatalogueReport unreadable(const CatalogueModel &model, int i);

private:
    struct Seen
    {
        bool readable = false;
        QString title; // as the list stores it
    };
    const Seen &testFile(const QString &path);

    Platform::DataPathLookup m_lookup;
    QHash<QString, Seen> m_seen;
};
