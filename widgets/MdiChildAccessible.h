#pragma once

// What a screen reader is told of a child window of the frame: Qt's own account of a
// multiple-document child drops every "[*]" from its title, though the caption shows the title
// as written (WindowTitle::literal); this one names the child by the title as shown and
// otherwise tells what Qt's does (a window with its one inner widget, focused while it holds
// the focus). Installed once for the whole program; later calls do nothing.
namespace MdiChildAccessible {

void install();

} // namespace MdiChildAccessible
