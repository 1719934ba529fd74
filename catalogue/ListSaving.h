#pragma once

class DialogServices;
class ListFile;

// The save command as a window runs it: a list another copy changed since it was read here is
// not written before the user says so. Yes writes this list over the other copy's, No reads
// the list again (the changes made here are lost), Cancel saves nothing. True when the list
// was written.
namespace ListSaving {

bool save(ListFile &list, DialogServices &dialogs);

} // namespace ListSaving
