#pragma once

// Start-up: the single-copy check, the code page and font set-up, then the main window.
// Command-line arguments are not read (Qt's own, such as -platform, still work).
int runErudan(int argc, char *argv[]);

// The fonts test files and windows name are mapped to the Liberation fonts, which have the same
// metrics and carry Cyrillic: "Arial Cyr", "MS Sans Serif" and Arial to Liberation Sans,
// "Times New Roman" to Liberation Serif.
void installFontSubstitutions();
