#pragma once

// Start-up: the single-copy check, the code page and font set-up, then the main window.
int runErudan(int argc, char *argv[]);
