#pragma once

#include <QImage>
#include <QString>

// The picture the test window shows from a file: null (an empty frame) when the file cannot be
// read as a picture or PictureLimit finds it too large, the rule erudan-check reports by.
QImage readShownPicture(const QString &path);
