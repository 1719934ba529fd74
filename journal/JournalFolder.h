#pragma once

#include "journal/JournalSink.h"
#include "journal/RunJournal.h"
#include "platform/Settings.h"

#include <QString>
#include <QStringList>

#include <functional>

// The journal's settings, read like the catalogue's folder (Platform::setting), except that a
// machine-wide value (HKEY_LOCAL_MACHINE, $XDG_CONFIG_DIRS) wins over the user's own:
//   [Journal] Enabled=false  records nothing (recording is on by default)
//   [Journal] AskName=true   asks the student's name and class before each run (off by default)
//   [Journal] Classes=5А,5Б  the classes to pick from (blank: typed in)
//   [Journal] Folder=…       where the records go (blank: journalDefaultFolder())
namespace Journal {

struct JournalSettings
{
    bool enabled = true;
    bool askName = false;
    QStringList classes;
    QString folder; // as configured, trimmed; empty when not set
};
// systemFile: the machine's own settings file on Linux (Platform::systemSettingsFile()).
JournalSettings journalSettings(const QString &systemFile = Platform::systemSettingsFile());

// The per-user folder: "erudan/journal" in the user's data folder.
QString journalDefaultFolder();
// The configured folder, or the default one.
QString journalFolder();

// Writes each record to <folder>/<computer>-<login>.csv; when the configured folder cannot take
// it, to the per-user default folder, and the first time that happens it asks for the user to
// be told.
class FolderJournal final : public JournalSink
{
public:
    FolderJournal() = default;
    JournalWrite write(const JournalRecord &record) override;
    // The progress file goes into the folder the record would go to.
    std::unique_ptr<JournalProgress> begin(const JournalRecord &record) override;

private:
    bool m_told = false;
};

// The folders a record may go to: the configured one, then the per-user default one.
QStringList recordFolders();

// Completes as «прерван» the runs of this computer and login that a program left unfinished
// (killed, or the power gone) in the folders the records go to; how many.
int completeLeftRuns(const QString &computer, const QString &login);

// Asks the student's name and class through the dialog it is given, offering the configured
// classes, while the journal records and [Journal] AskName is on; else it names nobody.
class SettingsStudentPrompt final : public StudentPrompt
{
public:
    using Dialog = std::function<std::optional<Student>(const QStringList &classes)>;
    explicit SettingsStudentPrompt(Dialog dialog);
    std::optional<Student> ask() override;

private:
    Dialog m_dialog;
};

} // namespace Journal
