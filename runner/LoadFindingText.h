#pragma once

#include "core/Finding.h"
#include "core/LoadFinding.h"

// The report line for what a loader met: severity, stable code and the Russian message (the
// line is filled in by the caller). Password codes are never put into words.
Finding describeLoadFinding(const LoadFinding &found, FileReport::Kind file);

// A number as a teacher reads it: whole numbers without a fraction, others in short form.
QString numberText(double value);
