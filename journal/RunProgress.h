#pragma once

#include "journal/JournalSink.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

// A run's progress file, beside the journal file its record goes to: made and held (locked) by
// the program while the run goes on, its first line the run's record as begun (a journal line),
// then a line for each question shown and each answer given, each written whole. The run's own
// record, once written, removes it; one that nobody holds any more is the run of a program that
// died, and is completed as «прерван» with what it had.
namespace RunProgress {

// "<journal file's name without .csv>~<start in ms>-<process>.run": never a journal file, and
// told apart by the journal file's name before the '~'.
QString fileName(const QString &journalFileName, const QDateTime &started, qint64 process);

// Begins a progress file in the folder for the run whose record begins so; nothing (with a
// reason) when the folder cannot take it.
std::unique_ptr<JournalProgress> begin(
    const QString &folder, const JournalRecord &record, QString *error = nullptr);

// The record of a run whose progress file holds these bytes, last written then: «прерван», with
// the answers given and the question on screen as asked and not answered. False when the bytes
// begin with no whole record.
bool recordOf(const QByteArray &bytes, const QDateTime &lastWritten, JournalRecord &out);

// Completes every progress file in the folder whose journal file's name is journalFileName (any
// when empty), that nobody holds and that was last written at least minAgeSeconds ago: its
// record is appended to its journal file unless already there, and the progress file goes.
// Returns how many records were appended.
int completeLeft(const QString &folder, const QString &journalFileName, qint64 minAgeSeconds);

} // namespace RunProgress
