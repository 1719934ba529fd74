/*
 * Hands out copies of one lazily built icon.
 */
#include "app/AppIcon.h"

QIcon appIcon()
{
    // Built on the first call, which needs a live QApplication.
    static const QIcon icon(QStringLiteral(":/icons/erudan.png"));
    return icon;
}
