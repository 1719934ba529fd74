#pragma once

#include "core/RunState.h"
#include "runner/TestRun.h"

// A view of a run that shows nothing: the engine's own cost, and a base for a view that shows
// only the result or shuffles the answers as the window does (the helper the tests kill
// mid-run). Option 1 always counts as selected.
class NullRunView : public TestRunView
{
public:
    explicit NullRunView(RunState &state)
        : m_state(state)
    { }
    void RefreshQuest() override { m_state.AnswerOrder[0] = 0; }
    void ClsForm() override { }
    bool isOptionSelected(int row) const override { return row == 0; }
    void focusFirstOptionUnselected() override { }
    void setRunCommands(bool, bool, bool) override { }
    void setTimerInterval(int) override { }
    void setProgressMaximum(int) override { }
    void setProgressValue(double) override { }
    void showResultModal() override { }
    void reportNothingToAsk() override { }

protected:
    RunState &m_state;
};
