#pragma once

#include <QString>
#include <QVariant>

namespace Platform {

// Which settings win where both set a key: the user's (most settings: a user may arrange the
// program for themselves), or the machine's, for what an administrator sets for everyone and a
// user must not undo (the journal: a student must not switch it off or send it elsewhere).
// MachineOnly reads the machine's settings alone, for what a user must not set at all (the exam
// mode and its password).
enum class Precedence { User, Machine, MachineOnly };

// On Linux the system's own file of the machine's settings (/etc/xdg/erudan/erudan.conf), read
// for Machine and MachineOnly whatever $XDG_CONFIG_DIRS says, and winning where it sets a key:
// that variable is the user's to set, and would otherwise send a student's program to settings
// of their own. Empty on Windows, where HKEY_LOCAL_MACHINE is no user's to point elsewhere.
QString systemSettingsFile();

// A value of the program's settings: on Linux the user's $XDG_CONFIG_HOME/erudan/erudan.conf,
// falling back to the machine-wide $XDG_CONFIG_DIRS/erudan/erudan.conf (usually /etc/xdg) for a
// key it does not set; on Windows the same key under HKEY_CURRENT_USER, then
// HKEY_LOCAL_MACHINE, \Software\erudan\erudan. With Precedence::Machine the machine-wide value
// is taken whenever there is one, and the user's only for a key the machine does not set. key
// is "Group/Name".
QVariant setting(const QString &key, Precedence precedence = Precedence::User,
    const QString &systemFile = systemSettingsFile());

// A setting meant as one text, such as a folder. QSettings reads an unquoted comma as a list and
// "@Rect(…)" or "@Variant(…)" as other types: such a value is still given as text (a list joined
// by ", ", else its type's name after "@"), with isText false, so that it can be named in a
// warning rather than silently ignored; "@Invalid()", which QSettings reads as no value, is given
// as written. Blanks around the text are dropped.
struct TextSetting
{
    QString text;
    bool isText = true;
};
TextSetting textSetting(const QString &key, Precedence precedence = Precedence::User,
    const QString &systemFile = systemSettingsFile());

// A yes-or-no setting: true, yes, on or 1 (any case) and false, no, off or 0; anything else,
// or no value, gives fallback.
bool flagSetting(const QString &key, bool fallback, Precedence precedence = Precedence::User,
    const QString &systemFile = systemSettingsFile());
// The same reading of a value already at hand.
bool flagValue(const QVariant &value, bool fallback);

} // namespace Platform
