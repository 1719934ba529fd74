#pragma once

#include "runner/EditableTest.h"

#include <QByteArray>

#include <optional>

// The form of the autosave copy: the test as the editor holds it, field for field, in JSON
// (UTF-8). It is the editor's own, not a test file, so that a test holding characters code page
// 1251 lacks (Ω, ≤, ×, é), or anything else the test-file writer would refuse as it stands, is
// still kept while the teacher works on it. The first member names the form, so that a copy is
// told from the test files older editors left as copies.
namespace AutosaveFormat {

QByteArray bytes(const EditableTest &test);

// The test of a copy in this form; nothing when the bytes are not one (an older copy, a test
// file) or hold values the editor could not work with (an answer count out of range).
std::optional<EditableTest> read(const QByteArray &bytes);

// The copy at path: a regular file itself, read whole when not beyond the size a copy can
// reach. Nothing as for read, or when it cannot be read.
std::optional<EditableTest> readFile(const QString &path);

} // namespace AutosaveFormat
