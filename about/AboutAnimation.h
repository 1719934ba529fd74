#pragma once

#include <array>

// The opening animation of the about box as data: nine phases that run one after another
// inside one timer tick. Kept free of widgets so that its arithmetic can be followed alone.
namespace AboutAnimation {

// The items that take part; None where a phase shows nothing new.
enum class Item { None, Lbl1, Lbl11, Lbl2, Lbl3, Lbl4, Lbl5, FraDesign, Lbl7, Lbl8 };

// Drift: lbl1 goes one twip right and down, then lbl11 one twip left and up, per loop value.
enum class Coordinate { Left, Top, Width, Drift };

struct Phase
{
    Item shownFirst; // made visible where it stands before the loop begins
    Item moved;
    Coordinate coordinate;
    float start;
    float end;
    float step;
};

inline constexpr std::array<Phase, 9> Phases { {
    { Item::None, Item::Lbl1, Coordinate::Top, -615.0f, 200.0f, 1.0f },
    { Item::Lbl11, Item::Lbl1, Coordinate::Drift, 1.0f, 45.0f, 1.0f },
    { Item::Lbl2, Item::Lbl2, Coordinate::Left, -2805.0f, 360.0f, 1.0f },
    { Item::Lbl3, Item::Lbl3, Coordinate::Left, 6135.0f, 360.0f, -1.0f },
    { Item::Lbl4, Item::Lbl4, Coordinate::Top, 5000.0f, 1920.0f, -1.0f },
    { Item::Lbl5, Item::Lbl5, Coordinate::Left, -1965.0f, 360.0f, 1.0f },
    { Item::FraDesign, Item::FraDesign, Coordinate::Width, 100.0f, 5780.0f, 10.0f },
    { Item::Lbl7, Item::Lbl7, Coordinate::Top, 4110.0f, 3500.0f, -1.0f },
    { Item::Lbl8, Item::Lbl8, Coordinate::Left, -720.0f, 3120.0f, 1.0f },
} };

// Runs the loop value from start to end, both included, as a 32-bit float (every value is a
// whole number, so the float counts exactly).
template<typename F> void forEachValue(const Phase &phase, F &&f)
{
    for (float v = phase.start; phase.step > 0 ? v <= phase.end : v >= phase.end; v += phase.step)
        f(v);
}

} // namespace AboutAnimation
