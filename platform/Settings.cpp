#include "platform/Settings.h"

#include <QSettings>

#include <memory>

namespace Platform {

namespace {

std::unique_ptr<const QSettings> programSettings(QSettings::Scope scope)
{
    return std::make_unique<const QSettings>(
        QSettings::NativeFormat, scope, QStringLiteral("erudan"), QStringLiteral("erudan"));
}

// The settings that hold the key's value: the machine's when they set it and win; else the
// user's, which fall back to the machine-wide ones for a key they do not set.
std::unique_ptr<const QSettings> programSettings(
    const QString &key, Precedence precedence, const QString &systemFile)
{
    if (precedence != Precedence::User && !systemFile.isEmpty()) {
        auto system = std::make_unique<const QSettings>(systemFile, QSettings::IniFormat);
        if (system->contains(key))
            return system;
    }
    if (precedence == Precedence::MachineOnly)
        return programSettings(QSettings::SystemScope);
    if (precedence == Precedence::Machine) {
        std::unique_ptr<const QSettings> machine = programSettings(QSettings::SystemScope);
        if (machine->contains(key))
            return machine;
    }
    return programSettings(QSettings::UserScope);
}

} // namespace

QString systemSettingsFile()
{
#ifdef Q_OS_WIN
    return {};
#else
    return QStringLiteral("/etc/xdg/erudan/erudan.conf");
#endif
}

QVariant setting(const QString &key, Precedence precedence, const QString &systemFile)
{
    return programSettings(key, precedence, systemFile)->value(key);
}

TextSetting textSetting(const QString &key, Precedence precedence, const QString &systemFile)
{
    const std::unique_ptr<const QSettings> settings = programSettings(key, precedence, systemFile);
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

bool flagSetting(
    const QString &key, bool fallback, Precedence precedence, const QString &systemFile)
{
    return flagValue(setting(key, precedence, systemFile), fallback);
}

bool flagValue(const QVariant &value, bool fallback)
{
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("on")
        || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("no")
        || text == QLatin1String("off") || text == QLatin1String("0"))
        return false;
    return fallback;
}

} // namespace Platform
