#pragma once

#include <QByteArray>
#include <QList>

// Turns byte offsets of a data file into 1-based line numbers. A line ends as the record
// reader ends one: CR LF, a lone CR or a lone LF.
class LineIndex
{
public:
    explicit LineIndex(const QByteArray &bytes);

    // The line on which the byte at offset stands; an offset at the very end of the data, after
    // a final line end, is on the line that would follow.
    int lineOf(qint64 offset) const;

private:
    QList<qint64> m_starts; // offset of the first byte of each line
};
