#pragma once

class QWindow;

// What the program asks of the window system about its windows.
namespace Platform {

// True on an X display where no window manager runs (a kiosk or thin-client session): nobody
// then maximises a window that asks for it. A manager that ended and left its mark on the root
// window counts as missing. False on every other window system, which maximises by itself.
bool windowManagerMissing();

// Activates a top-level window at a request from outside the window system (a second start):
// Qt's own request carries the time of the last X event it saw, and the X server ignores it when
// the focus moved since, to another program. Without a window manager the X focus is then set
// for the present moment as well.
void activateFromOutside(QWindow *window);

} // namespace Platform
