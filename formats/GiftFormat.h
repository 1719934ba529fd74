#pragma once

#include "formats/Quiz.h"

#include <QString>

// GIFT: questions separated by blank lines, "// comments", "$CATEGORY: path", an optional
// "::name::" and "[format]", the text, and the answers in braces ("=right ~wrong", "%50%"
// weights, "#feedback", "####general feedback"). ~ = # { } : and \ are escaped with a backslash,
// "\n" is a line break. The text is HTML unless the format says [plain] or [markdown]; its
// <img src> pictures are read from pictureFolder (the input's folder), and only from inside it
// (PictureSource).
namespace GiftFormat {

Quiz read(const QString &text, const QString &pictureFolder, FormatNotes &notes);

// Every question gets the name "title N", the file "$CATEGORY:" with the title; texts are
// written as [html], a question's pictures as <img src="pictureFolder/name"> (the caller writes
// the files), so that the file's own folder is where they are found again.
QString write(const Quiz &quiz, const QString &title, const QString &pictureFolder);

// A text with ~ = # { } : and \ escaped and line breaks as "\n".
QString escaped(const QString &text);

} // namespace GiftFormat
