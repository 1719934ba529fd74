#pragma once

#include <QSize>
#include <QString>

// How large a picture the test window shows. Decoding a picture costs memory by its size in
// pixels, whatever the size of its file: a PNG of a few bytes may claim 30000 × 30000 pixels.
// Qt's image reader refuses to allocate more than a limit (256 MB by default in Qt 6), counting
// at least four bytes a pixel whatever the file holds (a picture of one bit a pixel as well).
// The window sets that limit itself and first judges the picture by its header with the rule
// below, and erudan-check judges it with the same rule, so that a picture the checker passes
// is one the window shows and one it reports is shown as an empty grey frame.
namespace PictureLimit {

// What the window lets its image reader allocate for one picture, in megabytes.
constexpr int AllocationMb = 256;

struct Header
{
    QSize size; // invalid when the header does not say
    // Bytes of one pixel as Qt holds it decoded: four, eight for a PNG of 16 bits a channel.
    int bytesPerPixel = 4;
};

// The size a picture file's first bytes give: PNG, BMP, GIF and JPEG. An invalid size for
// other formats, for a header cut short, and for anything but a regular file (or a link to one).
Header readHeader(const QString &path);

// Whether a picture of that header is shown: its decoded bytes within AllocationMb. A picture
// whose size the header does not say is left to the reader.
bool fits(const Header &header);

} // namespace PictureLimit
