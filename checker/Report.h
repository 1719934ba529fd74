#pragma once

#include "core/Finding.h"

#include <QByteArray>

// The report of a whole run, for people (one line per finding in the form compilers use, so
// that editors jump to the line, then a summary line per file) or for scripts (one JSON
// document). Both are UTF-8.
namespace Report {

QByteArray text(const QList<FileReport> &files);
QByteArray json(const QList<FileReport> &files);

// 0 when nothing worse than notes was found, 1 for warnings, 2 for any error.
int exitStatus(const QList<FileReport> &files);

} // namespace Report
