#pragma once

#include "checker/ByteName.h"
#include "checker/Finding.h"

#include <QSizeF>

class InstalledFonts;

// Checks one test file the way the program takes it: the program's loader reads it (its
// findings say why a file is refused and which values it took other than as written), then
// the loaded test is looked at as the test window would show it: answers, pictures, fonts,
// the number of questions asked.
class TestFileCheck
{
public:
    // The test window's client area the picture frames are measured in: a window maximised
    // on a 1024 x 768 screen at 96 dpi, about 1024 x 672 pixels below the menu bars.
    static constexpr QSizeF ReferenceInner { 15360, 10080 };

    explicit TestFileCheck(InstalledFonts &fonts);

    FileReport check(const QString &path);
    // A file named by bytes that are no text: opened and shown as name says.
    FileReport check(const ByteName &name);
    // Whether the program loads the file last checked.
    bool loaded() const { return m_loaded; }

private:
    InstalledFonts &m_fonts;
    bool m_loaded = false;
};
