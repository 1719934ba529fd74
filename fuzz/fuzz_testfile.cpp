// Loads arbitrary bytes as a test file; a test that loads is then laid out, question by
// question, as the test window would lay it out, down to the pixels of every control, and run
// from start to result through the run engine, answers and ticks taken from the input.
#include "core/RandomSource.h"
#include "core/RunState.h"
#include "core/Twips.h"
#include "result/Grade.h"
#include "runner/QuestionLayout.h"
#include "runner/TestFile.h"
#include "runner/TestRun.h"

#include <cstddef>
#include <cstdint>

namespace {

void place(const QuestionGeometry &g)
{
    for (const QRectF &r :
        { g.lblQuest, g.cmdNext, g.ProgressBar, g.picQuest, g.imgQuest, g.txtQuest })
        (void)Twips::rectToPixels(r, 96, 96);
    for (size_t i = 0; i < g.txtOtv.size(); ++i) {
        (void)Twips::rectToPixels(g.txtOtv[i], 96, 96);
        (void)Twips::rectToPixels(g.optNum[i], 96, 96);
    }
}

void layOut(const TestFile &test, int row)
{
    const double last = test.param(row, TestFile::LastAnswerIndex);
    const QSizeF stored(
        test.param(row, TestFile::PictureWidth), test.param(row, TestFile::PictureHeight));
    for (const QSizeF inner : { QSizeF(8400, 6100), QSizeF(19200, 14000), QSizeF(500, 1400) }) {
        QuestionGeometry g;
        if (QuestionLayout::HeaderRow(g, inner)) {
            if (test.param(row, TestFile::QuestionKind) == 1)
                QuestionLayout::GrafTest(g, inner, last, stored, QSizeF(1500, 1125));
            else
                QuestionLayout::TextTest(g, inner, last);
        }
        place(g);
    }
}

// The window as the engine sees it: the selected option and the ticks come from the input.
class ScriptView final : public TestRunView
{
public:
    ScriptView(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    { }
    void RefreshQuest() override { }
    void ClsForm() override { }
    bool isOptionSelected(int row) const override { return row == m_selected; }
    void focusFirstOptionUnselected() override { m_selected = -1; }
    void setRunCommands(bool, bool, bool) override { }
    void setTimerInterval(int) override { }
    void setProgressMaximum(int) override { }
    void setProgressValue(double) override { }
    void reportNothingToAsk() override { }
    void showResultModal() override { ++results; }

    // The next byte of the input, cycling.
    uint8_t byte() { return m_size == 0 ? 0 : m_data[m_at++ % m_size]; }
    void select(int row) { m_selected = row; }

    int results = 0;

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
    int m_selected = -1;
};

void run(RunState &state, TestFile &test, const uint8_t *data, size_t size)
{
    ScriptView view(data, size);
    RandomSource random;
    random.setDraw([&view] { return view.byte() / 256.0; });
    TestRun engine(state, test, view, random);
    engine.Start();
    for (int step = 0; step < 200 && engine.state() == TestRun::State::Running; ++step) {
        const uint8_t b = view.byte();
        view.select(b % 6);
        if (b & 0x80)
            engine.Tick();
        else
            engine.Next();
    }
    (void)Result::grade(state);
    (void)Result::caption(state);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunState state;
    TestFile test;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!test.loadBytes(bytes, state))
        return 0;
    layOut(test, state[RunState::CurrentRow].toIndex());
    const int rows = state[RunState::QuestionCount].toIndex();
    for (int r = 1; r <= rows && r <= TestFile::MaxRows; ++r)
        layOut(test, r);
    run(state, test, data, size);
    return 0;
}
