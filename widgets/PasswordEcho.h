#pragma once

// Keeps what is typed into a password box off the accessibility bus. Qt 6.4's line edit masks
// its text when asked for it, but the text-changed events it sends while typing carry the real
// characters, and a screen reader speaks them one by one. These events of a line edit that does
// not echo normally are dropped; every other event goes on as before. Installed once for the
// whole program; later calls do nothing.
namespace PasswordEcho {

void install();

} // namespace PasswordEcho
