#pragma once

#include <QSettings>
#include <QTest>

// Writes one of the programs' settings where they read it: HKEY_LOCAL_MACHINE (SystemScope) or
// HKEY_CURRENT_USER (UserScope) on Windows; elsewhere the scratch folder's etc-xdg/erudan/
// erudan.conf or config/erudan/erudan.conf. An invalid value removes the key.
inline void writeProgramSetting(QSettings::Scope scope, const QString &key, const QVariant &value)
{
    QSettings s(QSettings::NativeFormat, scope, QStringLiteral("erudan"), QStringLiteral("erudan"));
    s.setFallbacksEnabled(false);
    if (value.isValid())
        s.setValue(key, value);
    else
        s.remove(key);
    s.sync();
    QCOMPARE(s.status(), QSettings::NoError);
}
