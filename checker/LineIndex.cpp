#include "checker/LineIndex.h"

#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>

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

int FileLines::of(qint64 offset)
{
    if (offset < 0)
        return 0;
    if (!m_index) {
        // The file the loader opened: the path as given, else as the loader looks for it.
        QFile file(QFileInfo(m_path).isFile() ? m_path : Platform::resolveDataPath(m_path));
        m_index.emplace(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return m_index->lineOf(offset);
}
