#pragma once

#include <QString>

// Where the picture of a picture question is looked for, and whether it may be read: the name
// stored in the test, taken relative to the test file's folder (TestDir followed directly by
// the name), found the way files from Windows are named (backslashes, letter case). Only a
// regular file is read: a named pipe would block the window until a writer came, and a device
// such as /dev/zero never ends. The test window reads the picture from path when state is
// Found (a file it then cannot read shows as an empty picture); the checker reports the other
// states.
struct PictureFile
{
    enum class State { Found, Missing, NotRegular };

    QString path; // the path opened, or the one that was looked for
    State state = State::Missing;
    bool backslashes = false; // found only by turning '\' into '/'
    bool letterCase = false; // found only by ignoring letter case

    static PictureFile locate(const QString &testDir, const QString &name);
};
