#pragma once

#include "journal/JournalSink.h"

#include <QString>
#include <QStringList>

#include <optional>

class LiveStatusWriter;

// Who takes a test, as the journal records it.
struct Student
{
    QString name;
    QString className;
};

// Asked before each run who takes it.
class StudentPrompt
{
public:
    virtual ~StudentPrompt() = default;
    Q_DISABLE_COPY_MOVE(StudentPrompt)
    // Nothing cancels the run; a student without a name is a run that names nobody.
    virtual std::optional<Student> ask() = 0;

protected:
    StudentPrompt() = default;
};

// What a test window records its runs with: where the records go and who is asked the student's
// name. A window given neither records nothing and asks no one (the editor's preview of a test
// must never reach the class journal).
struct RunJournal
{
    JournalSink *sink = nullptr;
    StudentPrompt *student = nullptr;
    LiveStatusWriter *status = nullptr; // what the class's live view is told, when it is
};
