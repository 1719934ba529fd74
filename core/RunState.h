#pragma once

#include "core/GeneralValue.h"

#include <array>
#include <cstdint>

// The state of one test window's run: the header of its test, the counters of its run and the
// screen order of the answers of its question on screen. Every test window keeps its own, so a
// test loaded, run or closed in one window never changes the count, the timer, the layout or the
// password of another.
struct RunState
{
    // Slots of TestSettings. Slots 1 to 12 are the header of the window's test file.
    enum Slot : int {
        QuestionCount = 2,
        TimeLimit = 4,
        PasswordOn = 5,
        PasswordCodes = 6, // 6 to 10: codes of password characters 1 to 5
        AskCount = 11,
        CurrentRow = 12,
        TimeLeft = 13,
        QuestionNumber = 14,
        RightCount = 15,
    };
    static constexpr int SettingCount = 16;
    static constexpr int PasswordLength = 5;
    // AnswerOrder[0] while no run is in progress.
    static constexpr int16_t NoRunMark = 10;

    std::array<GeneralValue, SettingCount> TestSettings {};
    // [0]: screen row (0 to 4) of the right answer, or NoRunMark; [1..5]: the stored answer
    // (1 to 5) shown in screen row r - 1.
    std::array<int16_t, 6> AnswerOrder {};

    GeneralValue &operator[](Slot s) { return TestSettings[static_cast<size_t>(s)]; }
    const GeneralValue &operator[](Slot s) const { return TestSettings[static_cast<size_t>(s)]; }
};
