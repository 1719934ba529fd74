#pragma once

#include <functional>
#include <random>

// The program's uniform pseudo-random generator in [0, 1), reseeded from the time of day
// (seconds since midnight, with fractions) at the start of each run and before each answer
// shuffle. Tests replace the clock or the whole draw to make shuffles predictable.
class RandomSource
{
public:
    using Clock = std::function<double()>;
    using Draw = std::function<double()>;

    void reseedFromTimeOfDay();
    double next();

    void setClock(Clock clock) { m_clock = std::move(clock); }
    // A scripted draw replaces the generator until cleared with an empty function.
    void setDraw(Draw draw) { m_draw = std::move(draw); }

    // j = floor(r * m) + 1, the 1-based pick of a top-down Fisher-Yates pass over m elements.
    int pick(int m);

private:
    Clock m_clock;
    Draw m_draw;
    std::mt19937_64 m_engine { 0x5eed };
};
