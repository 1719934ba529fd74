#include "runner/PictureLimit.h"

#include "platform/FileEntry.h"

#include <QtEndian>

#include <limits>

#include <cstdlib>

namespace PictureLimit {

namespace {

// JPEG keeps its size in the frame header, after segments of any kind: these are skipped by
// their lengths, at most this many.
constexpr int JpegSegmentsLooked = 64;

quint32 be32(const QByteArray &b, int at)
{
    return qFromBigEndian<quint32>(b.constData() + at);
}

quint16 be16(const QByteArray &b, int at)
{
    return qFromBigEndian<quint16>(b.constData() + at);
}

quint16 le16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

qint32 le32(const QByteArray &b, int at)
{
    return qFromLittleEndian<qint32>(b.constData() + at);
}

// A side larger than a QSize holds is kept as the largest it holds: still far beyond the limit.
int side(qint64 pixels)
{
    return int(qMin<qint64>(pixels, std::numeric_limits<int>::max()));
}

Header jpegHeader(QIODevice &file)
{
    Header header;
    qint64 at = 2;
    for (int segment = 0; segment < JpegSegmentsLooked; ++segment) {
        if (!file.seek(at))
            return header;
        const QByteArray marker = file.read(9);
        if (marker.size() < 4 || uchar(marker[0]) != 0xff)
            return header;
        const uchar kind = uchar(marker[1]);
        if (kind == 0xff) { // a fill byte before the marker
            ++at;
            continue;
        }
        // The frame headers (SOF0 to SOF15) but for DHT, JPG and DAC, which share the range.
        const bool frame
            = kind >= 0xc0 && kind <= 0xcf && kind != 0xc4 && kind != 0xc8 && kind != 0xcc;
        if (frame) {
            if (marker.size() < 9)
                return header;
            header.size = QSize(be16(marker, 7), be16(marker, 5));
            return header;
        }
        if (kind == 0xd9 || kind == 0xda) // the end, or the data before any frame header
            return header;
        at += 2 + be16(marker, 2);
    }
    return header;
}

} // namespace

Header readHeader(const QString &path)
{
    Header header;
    const std::unique_ptr<QFile> file = Platform::openFileToRead(path);
    if (!file)
        return header;
    const QByteArray head = file->read(32);
    if (head.startsWith("\x89PNG\r\n\x1a\n") && head.size() >= 26 && head.mid(12, 4) == "IHDR") {
        header.size = QSize(side(be32(head, 16)), side(be32(head, 20)));
        if (uchar(head[24]) == 16)
            header.bytesPerPixel = 8;
    } else if (head.startsWith("GIF8") && head.size() >= 10) {
        header.size = QSize(le16(head, 6), le16(head, 8));
    } else if (head.startsWith("BM") && head.size() >= 26) {
        // The core header of OS/2 holds 16-bit sides; every later one 32-bit, the height
        // negative for rows stored top down.
        if (le32(head, 14) == 12)
            header.size = QSize(le16(head, 18), le16(head, 20));
        else
            header.size = QSize(
                side(std::abs(qint64(le32(head, 18)))), side(std::abs(qint64(le32(head, 22)))));
    } else if (head.startsWith("\xff\xd8")) {
        header = jpegHeader(*file);
    }
    return header;
}

bool fits(const Header &header)
{
    if (header.size.width() <= 0 || header.size.height() <= 0)
        return true;
    // Both sides below 2^31: their product fits 64 bits.
    const qint64 pixels = qint64(header.size.width()) * header.size.height();
    return pixels <= (qint64(AllocationMb) << 20) / qMax(1, header.bytesPerPixel);
}

} // namespace PictureLimit
