#pragma once

#include <QtGlobal>

namespace Paths {

// The longest path the system opens (PATH_MAX on Linux; Windows' long paths stay within it).
// A longer one names no file, and is not even looked up.
constexpr qsizetype MaxLength = 4096;

} // namespace Paths
