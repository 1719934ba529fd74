/*
 * Looks settings up in one place and turns the raw variant into what a caller can use.
 * textSetting() and flagSetting() both start from setting(), which builds its QSettings anew on
 * each call, so no state is kept here between calls.
 */
#include "platform/Settings.h"

#include <QSettings>

namespace Platform {

QVariant setting(const QString &key)
{
    // User scope falls back to the machine-wide file for a key it does not set.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
        QStringLiteral("erudan"), QStringLiteral("erudan"));
    return settings.value(key);
}

TextSetting textSetting(const QString &key)
{
    const QVariant value = setting(key);
    TextSetting result;
    if (!value.isValid())
        return result;
    result.isText = value.typeId() == QMetaType::QString;
    // The list "a", "b" becomes "a, b"; isText is already false by then.
    if (value.typeId() == QMetaType::QStringList)
        result.text = value.toStringList().join(QStringLiteral(", "));
    else if (value.canConvert<QString>())
        result.text = value.toString();
    // A QRect, for example, has no string form, so its text is still empty here and becomes
    // "@QRect". An empty string stays empty, because isText is true for it.
    if (!result.isText && result.text.trimmed().isEmpty())
        result.text = QLatin1Char('@') + QString::fromLatin1(value.metaType().name());
    result.text = result.text.trimmed();
    return result;
}

bool flagSetting(const QString &key, bool fallback)
{
    // A missing key gives an invalid variant, whose string is empty; it matches neither group and
    // ends at fallback.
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
