#pragma once

#include "core/FrameServices.h"

#include <QSizeF>
#include <QStringList>

class QMdiArea;

// A frame for tests and benchmarks. Its client size is the viewport of `area` when one is set,
// else `clientSize`; it counts the cascades and about boxes asked of it and, for every new test
// window asked for, keeps the test file named in the shared state at that moment.
class StubFrame final : public FrameServices
{
public:
    QSizeF clientSizeTwips() const override;
    void cascade() override { ++cascades; }
    void showAbout() override { ++abouts; }
    void openNewTestWindow() override;

    QMdiArea *area = nullptr;
    QSizeF clientSize { 12000, 9000 };
    int cascades = 0;
    int abouts = 0;
    QStringList opened;
};
