#pragma once

// What the program asks of the window system about its windows.
namespace Platform {

// True on an X display where no window manager runs (a kiosk or thin-client session): nobody
// then maximises a window that asks for it. A manager that ended and left its mark on the root
// window counts as missing. False on every other window system, which maximises by itself.
bool windowManagerMissing();

} // namespace Platform
