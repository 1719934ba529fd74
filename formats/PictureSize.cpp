/*
 * Recognises a picture by its leading bytes and reads its size straight from the header, without
 * decoding the image. pixels asks extension for the kind, then reads width and height at fixed
 * offsets, or for JPEG lets jpegSize walk the segments. Every size read passes through checked,
 * and input that fails a test gives an invalid QSize.
 */
#include "formats/PictureSize.h"

namespace {

quint32 bigEndian(const QByteArray &b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

quint32 littleEndian(const QByteArray &b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// Takes 64-bit values so that a four-byte field of 3000000000 is rejected here instead of wrapping
// to a negative int. The upper limit also keeps the multiplication by 15 in QuizTest::toTest
// within an int.
QSize checked(qint64 w, qint64 h)
{
    if (w <= 0 || h <= 0 || w > 100000 || h > 100000)
        return QSize();
    return QSize(int(w), int(h));
}

QSize jpegSize(const QByteArray &b)
{
    qsizetype at = 2;
    while (at + 9 < b.size()) {
        if (quint8(b.at(at)) != 0xFF)
            return QSize();
        const quint8 marker = quint8(b.at(at + 1));
        // 0xFF may be repeated as padding before a marker, so move one byte and look again.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // C4, C8 and CC lie inside the range but do not begin a frame header.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
            && marker != 0xCC;
        if (frame)
            return checked(bigEndian(b, at + 7, 2), bigEndian(b, at + 5, 2));
        // The length counts its own two bytes but not the marker: a length of 16 moves on by 18.
        at += 2 + qsizetype(bigEndian(b, at + 2, 2));
    }
    return QSize();
}

} // namespace

namespace PictureSize {

QString extension(const QByteArray &b)
{
    if (b.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("png");
    if (b.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpg");
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a"))
        return QStringLiteral("gif");
    if (b.startsWith("BM"))
        return QStringLiteral("bmp");
    return QString();
}

QSize pixels(const QByteArray &b)
{
    const QString kind = extension(b);
    if (kind == QLatin1String("png") && b.size() >= 24)
        return checked(bigEndian(b, 16, 4), bigEndian(b, 20, 4));
    if (kind == QLatin1String("gif") && b.size() >= 10)
        return checked(littleEndian(b, 6, 2), littleEndian(b, 8, 2));
    if (kind == QLatin1String("bmp") && b.size() >= 26) {
        // A negative height is a picture stored top down.
        const qint32 h = qint32(littleEndian(b, 22, 4));
        return checked(qint32(littleEndian(b, 18, 4)), h < 0 ? -qint64(h) : h);
    }
    if (kind == QLatin1String("jpg"))
        return jpegSize(b);
    return QSize();
}

} // namespace PictureSize
