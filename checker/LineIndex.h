#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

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

// Line numbers from offsets in a data file; the file is read again only when a finding needs a
// line.
class FileLines
{
public:
    explicit FileLines(const QString &path)
        : m_path(path)
    { }

    // 0 for an offset below 0 (a finding that names no field).
    int of(qint64 offset);

private:
    QString m_path;
    std::optional<LineIndex> m_index;
};
