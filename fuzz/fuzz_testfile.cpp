// Loads arbitrary bytes as a test file; a test that loads is then laid out, question by
// question, as the test window would lay it out, down to the pixels of every control.
#include "core/GlobalModul.h"
#include "core/Twips.h"
#include "runner/QuestionLayout.h"
#include "runner/TestFile.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    GlobalModul state;
    TestFile test;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!test.loadBytes(bytes, state))
        return 0;
    layOut(test, state[GlobalModul::CurrentRow].toIndex());
    const int rows = state[GlobalModul::QuestionCount].toIndex();
    for (int r = 1; r <= rows && r <= TestFile::MaxRows; ++r)
        layOut(test, r);
    return 0;
}
