#pragma once

#include "core/Finding.h"
#include "runner/PictureFile.h"
#include "runner/TestFile.h"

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
    // The file opened at open, named shown in the report, its pictures looked for in folder
    // (ending in '/'): a file named by bytes that are no text is reached by another path.
    FileReport check(const QString &open, const QString &shown, const QString &folder);
    // A test held in memory, as the bytes of its file, checked as the file would be: the report
    // names it shown, and its pictures are those pictures finds. Nothing is written anywhere.
    FileReport check(const QByteArray &bytes, const QString &shown, const PictureLookup &pictures);
    // Whether the program loads the file last checked.
    bool loaded() const { return m_loaded; }

private:
    // The loader's findings, then the test as the window would show it.
    void inspect(FileReport &report, const TestFile::LoadResult &result, const TestFile &test,
        const RunState &state, const PictureLookup &pictures);

    InstalledFonts &m_fonts;
    bool m_loaded = false;
};
