#include "widgets/AppIcon.h"

QIcon appIcon()
{
    // Each picture is decoded as it is added, and a window hands every size its icon has to the
    // window system at once: only the sizes a title bar, a task bar and a window switcher show.
    // The 256 px picture, eight times the pixels of these together, is the launcher's (the
    // installed theme icons).
    static const QIcon icon = [] {
        QIcon sizes;
        for (const int side : { 16, 32, 48, 64 })
            sizes.addFile(QStringLiteral(":/icons/erudan-%1.png").arg(side), QSize(side, side));
        return sizes;
    }();
    return icon;
}
