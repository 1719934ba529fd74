#include "platform/CatalogueFolder.h"

#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

namespace Platform {

namespace {

struct Setting
{
    QString text;
    bool isText = true;
};

Setting folderSetting()
{
    // User scope falls back to the machine-wide file for a key it does not set.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
        QStringLiteral("erudan"), QStringLiteral("erudan"));
    const QVariant value = settings.value(QStringLiteral("Catalogue/Folder"));
    Setting setting;
    if (!value.isValid())
        return setting;
    setting.isText = value.typeId() == QMetaType::QString;
    if (value.typeId() == QMetaType::QStringList)
        setting.text = value.toStringList().join(QStringLiteral(", "));
    else if (value.canConvert<QString>())
        setting.text = value.toString();
    if (!setting.isText && setting.text.trimmed().isEmpty())
        setting.text = QLatin1Char('@') + QString::fromLatin1(value.metaType().name());
    setting.text = setting.text.trimmed();
    return setting;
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
    return QString();
}

CatalogueFolder catalogueFolder(MakeFolder make)
{
    CatalogueFolder result;
    const Setting setting = folderSetting();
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
    result.path = windowsDirectory(make);
    return result;
}

} // namespace Platform
