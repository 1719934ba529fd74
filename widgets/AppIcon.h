#pragma once

#include <QIcon>

// The program's icon, carried as a Qt resource.
QIcon appIcon();
