#include "runner/PictureImage.h"

#include "runner/PictureLimit.h"

#include <QImageReader>

QImage readShownPicture(const QString &path)
{
    // Judged by the checker's rule first, and the reader's limit set rather than taken from
    // Qt's default: the window then goes by what the checker reports whatever Qt's version.
    if (!PictureLimit::fits(PictureLimit::readHeader(path)))
        return QImage();
    QImageReader reader(path);
    reader.setAllocationLimit(PictureLimit::AllocationMb);
    return reader.read();
}
