#pragma once

#include "core/FrameServices.h"

// A frame that answers with a fixed client size and ignores every request.
class StubFrame final : public FrameServices
{
public:
    QSizeF clientSizeTwips() const override { return { 12000, 9000 }; }
    void cascade() override { }
    void showAbout() override { }
    void openNewTestWindow() override { }
};
