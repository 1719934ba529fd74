#pragma once

#include "formats/Quiz.h"

#include <QByteArray>

// Moodle XML: <quiz> of <question type="…">; a category question names the category, a
// multichoice question has its text, its answers with their fractions and its files. Pictures
// are embedded: <file name="…" encoding="base64"> referenced from the HTML as
// @@PLUGINFILE@@/name, or the older <image> with <image_base64>.
namespace MoodleXmlFormat {

Quiz read(const QByteArray &xml, FormatNotes &notes);

// The category from the title, single true, fractions 100 and 0, pictures embedded.
QByteArray write(const Quiz &quiz, const QString &title);

} // namespace MoodleXmlFormat
