/*
 * Answers the frame's size question in twips, from a live MDI viewport or a fixed size, and logs
 * requested test files.
 */
#include "support/StubFrame.h"

#include "core/GlobalModul.h"
#include "core/Twips.h"

#include <QMdiArea>

QSizeF StubFrame::clientSizeTwips() const
{
    if (!area)
        return clientSize;
    const QWidget *viewport = area->viewport();
    return Twips::sizeFromPixels(
        QSizeF(viewport->size()), viewport->logicalDpiX(), viewport->logicalDpiY());
}

void StubFrame::openNewTestWindow()
{
    opened.append(globalModul().TestFilePath);
}
