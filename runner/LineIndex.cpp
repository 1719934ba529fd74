#include "runner/LineIndex.h"

#include "platform/Platform.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {

constexpr qint64 PieceSize = 64 * 1024;

} // namespace

int LineCounter::peek()
{
    const qint64 at = m_pos - m_pieceAt;
    if (at < m_piece.size())
        return static_cast<unsigned char>(m_piece.at(at));
    m_pieceAt += m_piece.size();
    m_piece = m_data.read(PieceSize);
    return m_piece.isEmpty() ? -1 : static_cast<unsigned char>(m_piece.at(0));
}

int LineCounter::lineOf(qint64 offset)
{
    while (m_pos < offset && peek() >= 0) {
        const char *data = m_piece.constData();
        const qint64 end = qMin<qint64>(m_piece.size(), offset - m_pieceAt);
        for (qint64 i = m_pos - m_pieceAt; i < end; ++i) {
            const char c = data[i];
            // A CR before anything but an LF ended a line by itself.
            if (m_afterCr && c != '\n')
                ++m_line;
            m_afterCr = c == '\r';
            if (c == '\n')
                ++m_line;
        }
        m_pos = m_pieceAt + end;
    }
    // A CR just before the offset (or before the end of the data) ended a line unless an LF
    // follows it.
    if (m_afterCr && peek() != '\n')
        return m_line + 1;
    return m_line;
}

namespace {

void numberLines(FileReport &report, const std::function<bool(QIODevice *&)> &open)
{
    QList<Finding *> placed;
    for (Finding &f : report.findings) {
        if (f.offset >= 0)
            placed.append(&f);
    }
    if (placed.isEmpty())
        return;
    std::stable_sort(placed.begin(), placed.end(),
        [](const Finding *a, const Finding *b) { return a->offset < b->offset; });
    QIODevice *data = nullptr;
    if (!open(data))
        return;
    LineCounter lines(*data);
    for (Finding *f : placed)
        f->line = lines.lineOf(f->offset);
}

} // namespace

void numberLines(FileReport &report, const QString &path)
{
    QFile file(QFileInfo(path).isFile() ? path : Platform::resolveDataPath(path));
    numberLines(report, [&file](QIODevice *&data) {
        data = &file;
        return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    });
}

void numberLines(FileReport &report, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    numberLines(report, [&buffer](QIODevice *&data) {
        data = &buffer;
        return buffer.open(QIODevice::ReadOnly);
    });
}
