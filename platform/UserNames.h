#pragma once

#include <QString>

#include <optional>

namespace Platform {

// This computer's and this user's names, as the journal names the runs of this login.
QString computerName();
QString loginName();
// The login's full name as the user database keeps it (the first field of the GECOS text on
// Unix, the display name on Windows); empty where none is kept.
QString fullUserName();

// The user id that the user database gives a login, where the system has one (Unix); none for
// a login it does not know.
std::optional<uint> userIdOf(const QString &login);

} // namespace Platform
