#include "platform/Settings.h"

#include <QSettings>

#include <memory>

namespace Platform {

namespace {

// User scope falls back to the machine-wide file for a key it does not set.
std::unique_ptr<const QSettings> programSettings()
{
    return std::make_unique<const QSettings>(QSettings::NativeFormat, QSettings::UserScope,
        QStringLiteral("erudan"), QStringLiteral("erudan"));
}

} // namespace

QVariant setting(const QString &key)
{
    return programSettings()->value(key);
}

TextSetting textSetting(const QString &key)
{
    const std::unique_ptr<const QSettings> settings = programSettings();
    const QVariant value = settings->value(key);
    TextSetting result;
    if (!value.isValid()) {
        // "@Invalid()" (or serialised data that does not read back) gives no value at all,
        // as if the key were not there; that it is there shows that something was written.
        if (settings->contains(key)) {
            result.isText = false;
            result.text = QStringLiteral("@Invalid()");
        }
        return result;
    }
    result.isText = value.typeId() == QMetaType::QString;
    if (value.typeId() == QMetaType::QStringList)
        result.text = value.toStringList().join(QStringLiteral(", "));
    else if (value.canConvert<QString>())
        result.text = value.toString();
    if (!result.isText && result.text.trimmed().isEmpty())
        result.text = QLatin1Char('@') + QString::fromLatin1(value.metaType().name());
    result.text = result.text.trimmed();
    return result;
}

bool flagSetting(const QString &key, bool fallback)
{
    const QString text = setting(key).toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("on")
        || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("no")
        || text == QLatin1String("off") || text == QLatin1String("0"))
        return false;
    return fallback;
}

} // namespace Platform
