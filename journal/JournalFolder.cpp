#include "journal/JournalFolder.h"

#include "journal/JournalFile.h"
#include "journal/RunProgress.h"
#include "platform/Settings.h"

#include <QDir>
#include <QStandardPaths>

#include <utility>

namespace Journal {

JournalSettings journalSettings(const QString &systemFile)
{
    // What the administrator set for the computer is what counts: a student's own settings
    // (HKEY_CURRENT_USER, ~/.config) are used only for a key the machine leaves unset.
    constexpr auto machine = Platform::Precedence::Machine;
    JournalSettings s;
    s.enabled = Platform::flagSetting(QStringLiteral("Journal/Enabled"), true, machine, systemFile);
    s.askName
        = Platform::flagSetting(QStringLiteral("Journal/AskName"), false, machine, systemFile);
    // QSettings reads an unquoted list with commas as a list of texts.
    const QVariant classes
        = Platform::setting(QStringLiteral("Journal/Classes"), machine, systemFile);
    const QStringList parts = classes.typeId() == QMetaType::QStringList
        ? classes.toStringList()
        : classes.toString().split(QLatin1Char(','));
    for (const QString &c : parts) {
        const QString trimmed = normalClassName(c);
        if (!trimmed.isEmpty() && !s.classes.contains(trimmed))
            s.classes.append(trimmed);
    }
    s.folder = Platform::textSetting(QStringLiteral("Journal/Folder"), machine, systemFile).text;
    return s;
}

QString journalDefaultFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QString() : QDir::cleanPath(base + QStringLiteral("/erudan/journal"));
}

QString journalFolder()
{
    const QString configured = journalSettings().folder;
    return configured.isEmpty() ? journalDefaultFolder() : configured;
}

JournalWrite FolderJournal::write(const JournalRecord &record)
{
    JournalWrite result;
    const JournalSettings settings = journalSettings();
    if (!settings.enabled)
        return result;
    const QString name = JournalFile::fileName(record.computer, record.login);
    const QString fallback = journalDefaultFolder();
    const QString first = settings.folder.isEmpty() ? fallback : settings.folder;
    // Only the per-user folder is made when missing, never a configured one.
    if (!fallback.isEmpty())
        QDir().mkpath(fallback);
    QString reason;
    if (!first.isEmpty()) {
        const QString path = QDir(first).filePath(name);
        if (JournalFile::append(path, record, &reason)) {
            result.written = true;
            result.file = path;
            return result;
        }
    } else {
        reason = QStringLiteral("нет папки данных пользователя");
    }
    result.refusedFolder = first;
    result.reason = reason;
    if (first != fallback && !fallback.isEmpty()) {
        const QString path = QDir(fallback).filePath(name);
        if (JournalFile::append(path, record)) {
            result.written = true;
            result.file = path;
        }
    }
    result.tellUser = !m_told;
    m_told = true;
    return result;
}

std::unique_ptr<JournalProgress> FolderJournal::begin(const JournalRecord &record)
{
    const JournalSettings settings = journalSettings();
    if (!settings.enabled)
        return nullptr;
    const QString fallback = journalDefaultFolder();
    const QString first = settings.folder.isEmpty() ? fallback : settings.folder;
    if (!fallback.isEmpty())
        QDir().mkpath(fallback);
    for (const QString &folder : { first, fallback }) {
        if (folder.isEmpty())
            continue;
        if (std::unique_ptr<JournalProgress> progress = RunProgress::begin(folder, record))
            return progress;
    }
    return nullptr;
}

QStringList recordFolders()
{
    const JournalSettings settings = journalSettings();
    QStringList folders;
    if (!settings.folder.isEmpty())
        folders.append(settings.folder);
    const QString fallback = journalDefaultFolder();
    if (!fallback.isEmpty() && !folders.contains(fallback))
        folders.append(fallback);
    return folders;
}

int completeLeftRuns(const QString &computer, const QString &login)
{
    const QString name = JournalFile::fileName(computer, login);
    int completed = 0;
    for (const QString &folder : recordFolders())
        completed += RunProgress::completeLeft(folder, name, 0);
    return completed;
}

SettingsStudentPrompt::SettingsStudentPrompt(Dialog dialog)
    : m_dialog(std::move(dialog))
{ }

std::optional<Student> SettingsStudentPrompt::ask()
{
    const JournalSettings settings = journalSettings();
    if (!settings.enabled || !settings.askName)
        return Student();
    return m_dialog(settings.classes);
}

} // namespace Journal
