#pragma once

#include "journal/RunProgress.h"
#include "runner/TestRun.h"

class RunRecorder;
class TestFile;
struct RunState;

// Where a run that a program left goes on, as its progress file tells it.
namespace RunContinuation {

// The question after the last one answered, with the answer order it was shown in when the
// file kept it for that question, and its time left when the file kept that for it.
TestRun::Continuation of(const RunProgress::Saved &saved);

// Goes on with the left run in the run of a test just loaded (test, state), recorded by
// recorder: only when the bytes loaded are those the run was of and the run fits the test; its
// progress is taken over then, the continuation counted in its record. False, the run left as
// it was, when not.
bool goOn(RunProgress::LeftRun &run, const TestFile &test, const RunState &state, TestRun &engine,
    RunRecorder &recorder);

} // namespace RunContinuation
