#pragma once

class RandomSource;
class TestFile;
struct GlobalModul;

// What the run engine needs of the test window that shows the run.
class TestRunView
{
public:
    virtual ~TestRunView() = default;
    virtual void RefreshQuest() = 0; // show the question of CurrentRow
    virtual void ClsForm() = 0; // clear the question area
    virtual bool isOptionSelected(int row) const = 0; // optNum(row) selected; false off 0..4
    virtual void focusFirstOptionUnselected() = 0; // focus to optNum(0), then unselect it
    virtual void setRunCommands(bool nextEnabled, bool startEnabled, bool stopEnabled) = 0;
    virtual void setTimerInterval(int milliseconds) = 0; // 0 stops the timer
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressValue(double value) = 0;
    virtual void showResultModal() = 0; // returns when the result window has closed
};

// The run of one test window: Start, Next, Tick and Stop over the shared run state.
class TestRun
{
public:
    TestRun(GlobalModul &state, TestFile &test, TestRunView &view, RandomSource &random);

    void Start();
    void Next();
    void Tick();
    void Stop();

private:
    GlobalModul &m_state;
    TestFile &m_test;
    TestRunView &m_view;
    RandomSource &m_random;
};
