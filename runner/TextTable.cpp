/*
 * Keeps the texts of all cells in one buffer, each cell holding only a start and a length. A write
 * asks grow() for room behind m_used, fills it and lets place() point the cell there; the replaced
 * text stays behind as dead space. m_live counts the characters still in use, and compact() drops
 * the rest.
 */
#include "runner/TextTable.h"

#include "core/Cp1251.h"
#include "core/RecordFile.h"

#include <algorithm>

void TextTable::reserve(qsizetype chars)
{
    if (chars > m_chars.size())
        m_chars.resize(chars);
}

// The pointer holds only until the next call, which may move the buffer. With 1000 live
// characters, compaction starts once m_used passes 6096.
inline char16_t *TextTable::grow(qsizetype size)
{
    // Before the text is written, so that what it is written into stays where it is.
    if (m_used > 2 * m_live + 4096)
        compact();
    if (m_chars.size() - m_used < size)
        m_chars.resize(std::max(m_used + size, 2 * m_chars.size()));
    return reinterpret_cast<char16_t *>(m_chars.data()) + m_used;
}

inline void TextTable::place(int row, int column, qsizetype size)
{
    Cell &cell = m_cells[size_t(row)][size_t(column)];
    // Replacing a text of 5 characters by one of 8 adds 3.
    m_live += size - cell.size;
    cell.from = int32_t(m_used);
    cell.size = int32_t(size);
    m_used += size;
}

void TextTable::set(int row, int column, QStringView text)
{
    if (!inTable(row, column))
        return;
    std::copy(text.utf16(), text.utf16() + text.size(), grow(text.size()));
    place(row, column, text.size());
}

RecordStatus TextTable::read(RecordReader &reader, int row, int column, QStringView &text)
{
    QByteArrayView bytes;
    const RecordStatus status = reader.readTextBytes(bytes);
    text = {};
    if (status == RecordStatus::Ok && inTable(row, column)) {
        // Code page 1251 has one byte per character, so the byte count is the room needed.
        char16_t *to = grow(bytes.size());
        Cp1251::decodeInto(bytes, to);
        place(row, column, bytes.size());
        // Shown from here, not read back from the cell just written.
        text = QStringView(to, bytes.size());
    }
    return status;
}

bool TextTable::rowEquals(int row, const TextTable &other) const
{
    for (int c = 0; c < Columns; ++c) {
        if ((*this)(row, c) != other(row, c))
            return false;
    }
    return true;
}

void TextTable::compact()
{
    // A new buffer, because cells are visited in table order and copying in place could overwrite
    // a text not yet moved.
    QString chars(m_live, Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(chars.data());
    qsizetype used = 0;
    for (auto &row : m_cells) {
        for (Cell &cell : row) {
            const char16_t *from
                = reinterpret_cast<const char16_t *>(m_chars.constData()) + cell.from;
            std::copy(from, from + cell.size, to + used);
            cell.from = int32_t(used);
            used += cell.size;
        }
    }
    m_chars = std::move(chars);
    m_used = used;
}
