#pragma once

#include <QMap>
#include <QString>

#include <functional>

// Where the picture of a picture question is looked for, and whether it may be read: the name
// stored in the test, taken relative to the test file's folder (TestDir followed directly by
// the name), found the way files from Windows are named (backslashes, letter case). Only a
// regular file is read: a named pipe would block the window until a writer came, and a device
// such as /dev/zero never ends. A name that leads out of the test's folder is not looked for at
// all: a test handed over by a student must not make the program read, or the editor replace,
// a file of the teacher's. The test window reads the picture from path when state is Found (a
// file it then cannot read shows as an empty picture); the checker reports the other states.
struct PictureFile
{
    enum class State { Found, Missing, NotRegular, OutsideFolder };

    QString path; // the path opened, or the one that was looked for
    State state = State::Missing;
    bool backslashes = false; // found only by turning '\' into '/'
    bool letterCase = false; // found only by ignoring letter case

    static PictureFile locate(const QString &testDir, const QString &name);
    // The picture read from path itself, as one chosen in the editor is.
    static PictureFile at(const QString &path);

    // Whether the name stays inside the test's folder: relative, without a drive letter, and
    // with no ".." among its parts ('/' and '\' alike separate them; "..." and ".. " too climb
    // on Windows).
    static bool staysInFolder(const QString &name);
    // Whether the picture name may be written under folder: it stays inside, and no folder on
    // the way from folder to it is a symbolic link (which could lead anywhere).
    static bool writableUnder(const QString &folder, const QString &name);
};

// Where a check or a conversion finds the picture a test names.
using PictureLookup = std::function<PictureFile(const QString &name)>;

// The pictures of files (name in the test -> the file it is read from) and no others, as the
// editor holds them: a name not among them is missing, one out of the folder is not looked for.
PictureLookup picturesAmong(const QMap<QString, QString> &files);
