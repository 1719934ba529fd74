#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// What the converter needs to know of a picture without Qt Gui: its size in pixels and the file
// name extension its bytes call for (PNG, JPEG, GIF and BMP, the formats the program shows).
namespace PictureSize {

// The size in pixels; an invalid size for bytes of no known format or a damaged header.
QSize pixels(const QByteArray &bytes);

// "png", "jpg", "gif" or "bmp" by the first bytes; empty for anything else.
QString extension(const QByteArray &bytes);

} // namespace PictureSize
