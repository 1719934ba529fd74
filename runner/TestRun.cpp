#include "runner/TestRun.h"

// Placeholder: the run engine is filled in by the run work.
TestRun::TestRun(GlobalModul &state, TestFile &test, TestRunView &view, RandomSource &random)
    : m_state(state)
    , m_test(test)
    , m_view(view)
    , m_random(random)
{
}

void TestRun::Start() { }
void TestRun::Next() { }
void TestRun::Tick() { }
void TestRun::Stop() { }
