#pragma once

#include <QString>

// What one window hands to another: the test the next test window opens and the catalogue
// file. It holds data only; every reader and writer is a window. The header and the counters of
// a run are not here: each test window keeps its own (RunState).
struct GlobalModul
{
    QString TestFilePath;
    QString ListFilePath;
};

// The one shared state of the program; windows are handed a reference to it.
GlobalModul &globalModul();
