#pragma once

#include <QFont>

class QWidget;

// The look the windows share: the font of their buttons, labels and lists, and the background
// of their client areas.
namespace DesignLook {

// "MS Sans Serif" at 9.75 points, or at the size of a control designed larger.
QFont sansSerif(bool bold = false, double points = 9.75);

// Gives widget a background of the menu colour, which its children show through.
void fillWithMenuColor(QWidget *widget);

} // namespace DesignLook
