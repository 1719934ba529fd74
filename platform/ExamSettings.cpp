#include "platform/ExamSettings.h"

#include "platform/ExamPassword.h"
#include "platform/Settings.h"

#include <QGuiApplication>
#include <QSettings>

ExamSettings ExamSettings::machine(const QString &systemFile)
{
    constexpr auto machineOnly = Platform::Precedence::MachineOnly;
    ExamSettings settings;
    settings.enabled
        = Platform::flagSetting(QStringLiteral("Exam/Enabled"), false, machineOnly, systemFile);
    settings.password
        = Platform::textSetting(QStringLiteral("Exam/Password"), machineOnly, systemFile).text;
#ifndef Q_OS_WIN
    // The machine-wide folder is found through XDG_CONFIG_DIRS, which a user may set for their
    // own programs: the system's own file is read as well, and what it sets wins, so that no
    // variable of a student's switches the exam off or puts another password in.
    const QSettings system(systemFile, QSettings::IniFormat);
    const QString enabled = QStringLiteral("Exam/Enabled");
    const QString password = QStringLiteral("Exam/Password");
    if (system.contains(enabled)) {
        settings.enabled = Platform::flagValue(system.value(enabled), false);
        settings.password = system.value(password).toString().trimmed();
    }
#endif
    return settings;
}

QString ExamSettings::ownSystemFile()
{
    return Platform::systemSettingsFile();
}

ExamSession ExamSession::current()
{
    ExamSession session;
    session.platformName = QGuiApplication::platformName();
    // An X11 program in a Wayland session (XWayland) may grab the keyboard only from other X11
    // programs: the compositor's own keys and every Wayland program pass it by.
    session.waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE")
                .compare(QLatin1String("wayland"), Qt::CaseInsensitive)
            == 0;
    return session;
}

namespace {

// The window systems a student's desktop is drawn by, where the exam holds the keyboard.
bool onDesktop(const QString &platformName)
{
    return platformName == QLatin1String("xcb") || platformName == QLatin1String("windows")
        || platformName == QLatin1String("direct2d");
}

} // namespace

QString examRefusal(const ExamSettings &settings, const ExamSession &session)
{
    if (!settings.enabled)
        return {};
    if (!ExamPassword::isWellFormed(settings.password))
        return QStringLiteral(
            "Включён режим контрольной, но пароль учителя не задан или записан неверно: "
            "контрольную никто не смог бы остановить.\n"
            "Администратор записывает пароль в общие настройки компьютера ([Exam] Password=); "
            "значение даёт команда erudan-journal --hash-password.");
    if (session.platformName == QLatin1String("wayland") || session.waylandSession)
        return QStringLiteral(
            "Для режима контрольной нужен сеанс X11: в сеансе Wayland программа не может "
            "удержать клавиатуру.\n"
            "Войдите в сеанс X11 (например, «Эрудан — контрольная») и запустите программу снова.");
    // "-platform offscreen", "vnc", "minimal" and the like would hold no keyboard of the
    // desktop's: the exam would run unseen, or on a screen beside the rest of the desktop.
    if (!onDesktop(session.platformName))
        return QStringLiteral(
            "Режим контрольной идёт только на экране компьютера, а программа запущена "
            "с оконной системой «%1».\n"
            "Запустите программу снова без ключа -platform и без переменной QT_QPA_PLATFORM.")
            .arg(session.platformName);
    return {};
}
