#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

class RecordReader;
enum class RecordStatus;

// A test's table of texts, rows 0 to 50 and columns 0 to 6, read as table(row, column).
// Every text lives in one buffer, each after the last: a loaded test of 50 questions costs one
// allocation instead of one per text, which was the larger part of a load.
class TextTable
{
public:
    static constexpr int Rows = 51;
    static constexpr int Columns = 7;

    // The text at (row, column); empty outside the table. The view lasts until the table next
    // changes.
    QStringView operator()(int row, int column) const
    {
        if (!inTable(row, column))
            return {};
        const Cell cell = m_cells[size_t(row)][size_t(column)];
        return QStringView(m_chars.constData() + cell.from, cell.size);
    }
    QString text(int row, int column) const { return (*this)(row, column).toString(); }

    // Outside the table nothing changes.
    void set(int row, int column, QStringView text);
    // Reads the reader's next field as the text at (row, column), decoded straight into the
    // buffer, and shows it in text; on failure the cell is left as it was.
    [[nodiscard]] RecordStatus read(RecordReader &reader, int row, int column, QStringView &text);
    // Room for this many characters, so that a load grows the buffer once.
    void reserve(qsizetype chars);

    bool rowEquals(int row, const TextTable &other) const;

private:
    // A cell's place in m_chars. Offsets fit 32 bits: the reader refuses any field over a
    // million characters, the writers' texts are far shorter, and the buffer is compacted
    // before the texts replaced in it reach the size of those still shown.
    struct Cell
    {
        int32_t from = 0;
        int32_t size = 0;
    };
    static bool inTable(int row, int column)
    {
        return row >= 0 && row < Rows && column >= 0 && column < Columns;
    }
    // Room for size more characters after the used ones, the buffer compacted first when the
    // texts replaced in it outweigh those shown; where they go.
    char16_t *grow(qsizetype size);
    // The size characters after the used ones become the text at (row, column).
    void place(int row, int column, qsizetype size);
    // Copies only the cells' texts into a new buffer.
    void compact();

    // Characters 0 to m_used - 1 are the texts, set or replaced; the rest is room to grow into,
    // so that each text is written straight after the last.
    QString m_chars;
    qsizetype m_used = 0;
    qsizetype m_live = 0; // characters that some cell shows
    std::array<std::array<Cell, Columns>, Rows> m_cells {};
};
