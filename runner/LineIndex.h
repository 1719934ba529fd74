#pragma once

#include "core/Finding.h"

#include <QByteArray>
#include <QIODevice>

// Turns byte offsets of a data file into 1-based line numbers in one pass over the data, read
// only as far as the last offset asked for; it keeps no more than one piece of the data. A line
// ends as the record reader ends one: CR LF, a lone CR or a lone LF.
class LineCounter
{
public:
    explicit LineCounter(QIODevice &data)
        : m_data(data)
    { }

    // The line on which the byte at offset stands; an offset at the very end of the data, after
    // a final line end, is on the line that would follow. Offsets are asked for in ascending
    // order.
    int lineOf(qint64 offset);

private:
    // The byte at the current position, or -1 at the end of the data.
    int peek();

    QIODevice &m_data;
    QByteArray m_piece; // the data from m_pieceAt on
    qint64 m_pieceAt = 0;
    qint64 m_pos = 0; // the bytes before this one are counted
    int m_line = 1;
    bool m_afterCr = false; // the byte before m_pos is a CR, counted only once the next is seen
};

// Numbers the lines of the report's findings from their offsets, reading the file at path as the
// loader opened it (the path as given, else as the loader looks for it).
void numberLines(FileReport &report, const QString &path);
// The same for a file held in memory.
void numberLines(FileReport &report, const QByteArray &bytes);
