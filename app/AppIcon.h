#pragma once

#include <QIcon>

// The program's icon, drawn at the sizes a desktop asks for: a white tick on a blue square.
QIcon appIcon();
