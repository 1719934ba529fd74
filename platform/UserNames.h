#pragma once

#include <QString>

namespace Platform {

// This computer's and this user's names, as the journal names the runs of this login.
QString computerName();
QString loginName();

} // namespace Platform
