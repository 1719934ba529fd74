#include "platform/CatalogueFolder.h"

#include "platform/Platform.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace Platform {

namespace {

TextSetting folderSetting()
{
    return textSetting(QStringLiteral("Catalogue/Folder"));
}

} // namespace

QString configuredCatalogueFolder()
{
    return folderSetting().text;
}

QString whyFolderUnusable(CatalogueFolder::Problem problem)
{
    switch (problem) {
    case CatalogueFolder::Problem::None:
        break;
    case CatalogueFolder::Problem::Missing:
        return QStringLiteral("отсутствует или недоступна");
    case CatalogueFolder::Problem::NotAText:
        return QStringLiteral("прочитана не как путь к папке (запятая без кавычек делит значение "
                              "на части, а значение, начинающееся с @, читается как данные); "
                              "заключите путь в двойные кавычки, например "
                              "Folder=\"/srv/klass/Тесты, 5 класс\"");
    case CatalogueFolder::Problem::Relative:
        return QStringLiteral("задана не полным путем; укажите полный путь к папке, например "
                              "Folder=/srv/klass/testy");
    }
    // Reached for Problem::None, which has nothing to explain.
    return QString();
}

CatalogueFolder catalogueFolder(MakeFolder make)
{
    CatalogueFolder result;
    const TextSetting setting = folderSetting();
    const QString &configured = setting.text;
    if (!setting.isText) {
        result.unusable = configured;
        result.problem = CatalogueFolder::Problem::NotAText;
    } else if (!configured.isEmpty() && QDir::isRelativePath(configured)) {
        result.unusable = configured;
        result.problem = CatalogueFolder::Problem::Relative;
    } else if (!configured.isEmpty()) {
        const QFileInfo folder(configured);
        bool usable = folder.isDir() && folder.isReadable();
#ifndef Q_OS_WIN
        // Files in a folder can be opened only with the right to pass through it.
        usable = usable && folder.isExecutable();
#endif
        if (usable) {
            result.path = QDir::toNativeSeparators(QDir::cleanPath(folder.absoluteFilePath()));
            return result;
        }
        result.unusable = configured;
        result.problem = CatalogueFolder::Problem::Missing;
    }
    result.path = defaultCatalogueFolder(make);
    return result;
}

} // namespace Platform
