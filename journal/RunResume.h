#pragma once

#include "journal/RunProgress.h"

#include <QString>

#include <vector>

// Runs that a program left when it died (a kill, a power cut), offered at the next start on the
// same computer for the same login to go on where they stopped.
namespace RunResume {

// Takes over (holds) the runs of this computer and login that could go on, in the folders the
// records go to, newest first; the others are left to Journal::completeLeftRuns().
std::vector<RunProgress::LeftRun> takeLeftRuns(const QString &computer, const QString &login);

// Whether the test file the record names still holds the bytes the run was of (its SHA-256): a
// changed test is never continued. Read as the test window reads it, within its cap.
bool testUnchanged(const JournalRecord &record);

// The question put to the student: «Продолжить незавершённый тест «…»?».
QString question(const JournalRecord &record);

} // namespace RunResume
