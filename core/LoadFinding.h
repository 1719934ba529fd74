#pragma once

#include "core/RecordFile.h"

#include <QList>
#include <QString>

// One thing a loader met in a data file that is not as a careful writer leaves it: why the file
// was refused, or a value it took other than as written. The loaders collect these beside their
// result; the program does not look at them, erudan-check turns them into its report. Where a
// finding concerns a field, offset is where that field begins in the file.
struct LoadFinding
{
    enum class Kind {
        // The file is refused.
        CannotOpen, // missing or not readable; notRegular tells a folder, pipe or device
        // A field the record syntax rejects or the data ending early: see status. A text the
        // syntax takes but longer than the loader holds is FieldTooLong too, used its limit.
        ReadFailed,
        TooManyQuestions,
        RightAnswerNoRow,
        PasswordCodeUntypable,
        ListNoSubject,
        ListPathTooDeep, // more components than the list holds, used its limit
        // The file is taken, but not as written.
        BroughtIntoRange, // found became used
        NumberAsText, // an unquoted number read where a text is due
        RightAnswerHidden,
        PictureOutsideFolder, // a picture question's picture named out of the test's folder
        ListTestUnreadable,
        ListTitleDiffers,
    };

    // The field a finding concerns.
    enum class Field {
        None,
        Title, // test file title
        Header, // test file header value `index` (1 to 12)
        Text, // test file question text column `index` (0 to 6) of row `question`
        Param, // test file question parameter column `index` (1 to 11) of row `question`
        SubjectCount, // list file
        SubjectName, // list file, subject `index`
        TestCount, // list file
        TestTitle, // list file, record `index`
        TestPath, // list file, record `index`
        TestSubject, // list file, record `index`
    };

    Kind kind = Kind::ReadFailed;
    Field field = Field::None;
    int index = 0;
    int question = 0; // question row (1-based) of a test file, 0 outside the rows
    qint64 offset = -1; // -1 where no field applies
    RecordStatus status = RecordStatus::Ok;
    bool notRegular = false;
    bool missing = false; // no such file, not even by letter case
    double found = 0;
    double used = 0;
    QString text; // the path or the stored title the finding names
};

using LoadFindings = QList<LoadFinding>;
