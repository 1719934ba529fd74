#pragma once

#include "widgets/ProgramStart.h"

// Start-up: the toolkit's Russian texts, the single-copy check, the code page and font set-up,
// then the main window. Command-line arguments are not read (Qt's own, such as -platform, still
// work).
int runErudan(int argc, char *argv[]);
