#include "checker/LineIndex.h"

#include <algorithm>

LineIndex::LineIndex(const QByteArray &bytes)
{
    m_starts.append(0);
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes.at(i);
        if (c == '\r') {
            if (i + 1 < size && bytes.at(i + 1) == '\n')
                ++i;
            m_starts.append(i + 1);
        } else if (c == '\n') {
            m_starts.append(i + 1);
        }
    }
}

int LineIndex::lineOf(qint64 offset) const
{
    const auto after
        = std::upper_bound(m_starts.cbegin(), m_starts.cend(), qMax<qint64>(0, offset));
    return int(after - m_starts.cbegin());
}
