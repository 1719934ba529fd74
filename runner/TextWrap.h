#pragma once

#include <QStringView>

// How the question and answer boxes wrap a text. They wrap at blanks and break a word that is
// wider than the box anywhere. Qt's word wrap, though, measures the whole rest of such a word
// again for every line it fills, so a long run without a blank costs time with the square of
// its length (a question of 100,000 letters would take seconds). A text holding a run longer than
// LongestWord is therefore wrapped anywhere, which costs time in proportion to its length;
// no real word is that long.
namespace TextWrap {

constexpr qsizetype LongestWord = 40;

// True when the text holds more than LongestWord characters in a row without a blank, tab or
// line end (a no-break space does not break a run).
bool needsWrapAnywhere(QStringView text);

} // namespace TextWrap
