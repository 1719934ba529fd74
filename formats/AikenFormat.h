#pragma once

#include "formats/Quiz.h"

// Aiken: one question a block, its text on the first line(s), then the answers "A. …" or
// "A) …" and the line "ANSWER: B". Plain text, no pictures, no title.
namespace AikenFormat {

Quiz read(const QString &text, FormatNotes &notes);
// The text of the questions, lines ended by "\n"; a question's line breaks become blanks.
QString write(const Quiz &quiz);

} // namespace AikenFormat
