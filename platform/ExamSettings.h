#pragma once

#include <QString>

// The exam mode as an administrator sets it for the whole machine: [Exam] Enabled and Password
// in the machine-wide settings (the system configuration folder on Linux, HKEY_LOCAL_MACHINE on
// Windows). A user's own settings are never read for it: a student could switch it off there.
struct ExamSettings
{
    bool enabled = false;
    QString password; // the stored hash (ExamPassword), never the password itself

    // On Linux the system's own file (systemFile) is read too, whatever XDG_CONFIG_DIRS says,
    // and what it sets wins.
    static ExamSettings machine(const QString &systemFile = ownSystemFile());
    static QString ownSystemFile();
};

// What the window system is, as far as the exam mode cares.
struct ExamSession
{
    QString platformName; // QGuiApplication::platformName()
    bool waylandSession = false; // WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland

    static ExamSession current();
};

// Why the exam mode cannot run here, as the user is told, or the empty text when it can (or is
// off). An exam that nobody could stop (no valid password) or that another window could take
// the keyboard from (Wayland, where no program may hold it) does not start at all.
QString examRefusal(const ExamSettings &settings, const ExamSession &session);
