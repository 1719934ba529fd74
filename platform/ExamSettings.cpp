#include "platform/ExamSettings.h"

#include "platform/ExamPassword.h"
#include "platform/Settings.h"

#include <QGuiApplication>

ExamSettings ExamSettings::machine()
{
    constexpr auto machineOnly = Platform::Precedence::MachineOnly;
    ExamSettings settings;
    settings.enabled = Platform::flagSetting(QStringLiteral("Exam/Enabled"), false, machineOnly);
    settings.password = Platform::textSetting(QStringLiteral("Exam/Password"), machineOnly).text;
    return settings;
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
    return {};
}
