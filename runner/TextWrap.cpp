/*
 * Scans a text once for an overlong run, stopping at the first one found.
 */
#include "runner/TextWrap.h"

namespace TextWrap {

bool needsWrapAnywhere(QStringView text)
{
    qsizetype run = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'\t' || u == u'\n' || u == u'\r') {
            // 40 characters in a row pass; the 41st returns true.
            run = 0;
        } else if (++run > LongestWord) {
            return true;
        }
    }
    return false;
}

} // namespace TextWrap
