#pragma once

#include <QSizeF>

// What the child windows may ask of the main window, and nothing more.
class FrameServices
{
public:
    virtual ~FrameServices() = default;
    Q_DISABLE_COPY_MOVE(FrameServices)

    // The frame's client area (inside its border, below its menu bar) in twips.
    virtual QSizeF clientSizeTwips() const = 0;
    // Arranges every child window, test windows and the catalogue alike, in a cascade.
    virtual void cascade() = 0;
    // Shows the about box, not modal.
    virtual void showAbout() = 0;
    // Creates a further test window for the test named by TestFilePath and shows it
    // (opening a test from the catalogue).
    virtual void openNewTestWindow() = 0;

protected:
    FrameServices() = default;
};
