#pragma once

#include "core/GeneralValue.h"

#include <QString>

#include <array>
#include <cstdint>

// The run state that all windows share: the header of the test loaded last, the counters of the
// run in progress, the screen order of the answers and the two paths handed between windows.
// It holds data only; every reader and writer is a window.
struct GlobalModul
{
    // Slots of TestSettings. Slots 1 to 12 are the header of the test file loaded last.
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
    QString TestFilePath;
    QString ListFilePath;

    GeneralValue &operator[](Slot s) { return TestSettings[static_cast<size_t>(s)]; }
    const GeneralValue &operator[](Slot s) const { return TestSettings[static_cast<size_t>(s)]; }
};

// The one run state of the program; windows are handed a reference to it.
GlobalModul &globalModul();
