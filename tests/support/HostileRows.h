#pragma once

#include <QString>

namespace Fixtures {

// Data rows for the inputs stored in tests/data/hostile matching pattern (those kept from fuzzing
// and crafted by hand): the columns "path" and expectColumn, true for names starting "load-".
// False when no stored input matches.
bool addStoredHostileRows(const QString &pattern, const char *expectColumn);

} // namespace Fixtures
