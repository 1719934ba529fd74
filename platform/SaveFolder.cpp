#include "platform/SaveFolder.h"

#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace Platform {

namespace {

QString lastFolderKey(SavingProgram program)
{
    return program == SavingProgram::Editor ? QStringLiteral("Editor/LastFolder")
                                            : QStringLiteral("Journal/LastFolder");
}

QSettings userSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("erudan"),
        QStringLiteral("erudan"));
}

} // namespace

bool canCreateFilesIn(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".erudan-probe-XXXXXX")));
    return probe.open();
}

QString firstWritableFolder(const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (canCreateFilesIn(folder))
            return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir::toNativeSeparators(QFileInfo(documents).isDir() ? documents : QDir::homePath());
}

QString sharedTestsFolder()
{
    const TextSetting folder = textSetting(QStringLiteral("Tests/Folder"));
    if (!folder.isText || QDir::isRelativePath(folder.text))
        return QString();
    return QDir::toNativeSeparators(folder.text);
}

QString saveDialogFolder(SavingProgram program)
{
    const QString last = userSettings().value(lastFolderKey(program)).toString();
    if (program == SavingProgram::Editor)
        return firstWritableFolder({ sharedTestsFolder(), last });
    return firstWritableFolder({ last });
}

void rememberSaveFolder(SavingProgram program, const QString &filePath)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(filePath).absolutePath());
    QSettings settings = userSettings();
    if (settings.value(lastFolderKey(program)).toString() != folder)
        settings.setValue(lastFolderKey(program), folder);
}

} // namespace Platform
