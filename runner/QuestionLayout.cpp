#include "runner/QuestionLayout.h"

#include "core/Rounding.h"

#include <cmath>

namespace QuestionLayout {

namespace {

// A figure as a control takes it: single precision.
double single(double v)
{
    return static_cast<double>(static_cast<float>(v));
}

// A width or height as a control takes it; a negative or impossible one becomes 0.
double extent(double v)
{
    const double s = single(v);
    return std::isfinite(s) && s > 0 ? s : 0.0;
}

// A position as a control takes it; an impossible one becomes 0.
double position(double v)
{
    const double s = single(v);
    return std::isfinite(s) ? s : 0.0;
}

QRectF placed(double left, double top, double width, double height)
{
    return { position(left), position(top), extent(width), extent(height) };
}

// Both units of the question area; false when either is below 0 (or not a number).
bool units(QSizeF inner, double widthDivisor, float &u, float &v)
{
    u = static_cast<float>((inner.width() - 480.0) / widthDivisor);
    v = static_cast<float>((inner.height() - 1080.0) / 100.0);
    return u >= 0.0f && v >= 0.0f;
}

// Puts the question text at the running top and the line under it.
void questionAndLine(QuestionGeometry &g, double width, double height, double lineRight,
    double gapToLine, double gapToRows, double &top)
{
    g.txtQuest = placed(g.txtQuest.left(), top, width, height);
    top += height + gapToLine;
    g.Line1 = QLineF(g.Line1.x1(), position(top), position(lineRight), position(top));
    top += gapToRows;
}

void answerRow(QuestionGeometry &g, int i, double innerWidth, double rowHeight, double top)
{
    g.txtOtv[i] = placed(g.txtOtv[i].left(), top, innerWidth - 1100.0, rowHeight);
    g.optNum[i] = placed(innerWidth - 855.0, top, g.optNum[i].width(), rowHeight);
}

void centreImage(QuestionGeometry &g)
{
    const QSizeF frame = g.picInner();
    g.imgQuest.moveTop(position((frame.height() - g.imgQuest.height()) / 2.0));
    g.imgQuest.moveLeft(position((frame.width() - g.imgQuest.width()) / 2.0));
}

} // namespace

int ClampedLastAnswerIndex(double lastAnswerIndex)
{
    if (std::isnan(lastAnswerIndex))
        return 4;
    return roundClamped(std::fmax(-1e9, std::fmin(1e9, lastAnswerIndex)), 1, 4);
}

bool HeaderRow(QuestionGeometry &g, QSizeF inner)
{
    const float w = static_cast<float>((inner.width() - 480.0) / 3.0);
    const float h = static_cast<float>((inner.height() - 1335.0) / 100.0);
    if (!(w >= 0.0f) || !(h >= 0.0f))
        return false;
    const double unit = w;
    g.lblQuest = placed(120.0, g.lblQuest.top(), unit, g.lblQuest.height());
    g.cmdNext = placed(unit + 240.0, g.cmdNext.top(), unit, g.cmdNext.height());
    g.ProgressBar = placed(2.0 * unit + 360.0, g.ProgressBar.top(), unit, g.ProgressBar.height());
    return true;
}

bool TextTest(QuestionGeometry &g, QSizeF inner, double lastAnswerIndex)
{
    float u = 0;
    float v = 0;
    if (!units(inner, 4.0, u, v))
        return false;
    const int last = ClampedLastAnswerIndex(lastAnswerIndex);
    // The 15.4 height units of each missing row are spread over the question and the shown rows.
    const double extra = (4 - last) * 15.4 / (last + 2);
    double top = 600;

    questionAndLine(g, 4.0 * u + 240.0, (26.259 + extra) * v, 4.0 * u + 280.0, 110.0, 115.0, top);
    const double rowHeight = (14.748 + extra) * v;
    for (int i = 0; i <= last; ++i) {
        answerRow(g, i, inner.width(), rowHeight, top);
        top += rowHeight + 45.0;
    }
    return true;
}

bool GrafTest(QuestionGeometry &g, QSizeF inner, double lastAnswerIndex, QSizeF storedSize,
    QSizeF pictureOwnSize)
{
    float u = 0;
    float v = 0;
    if (!units(inner, 3.0, u, v))
        return false;
    const int last = ClampedLastAnswerIndex(lastAnswerIndex);
    // Shares: 5 for the frame, 1 for the question, 1 for each shown row.
    const double extra = (4 - last) * 9.75 / (last + 7);
    double top = 600;

    const double frameHeight = (39.95 + 5.0 * extra) * v;
    g.picQuest = placed(g.picQuest.left(), top, 3.0 * u + 240.0, frameHeight);
    top += frameHeight + 50.0;
    questionAndLine(g, 3.0 * u + 240.0, (14.04 + extra) * v, 3.0 * u + 280.0, 90.0, 95.0, top);
    // All five rows: the hidden ones end up below the shown ones.
    const double rowHeight = (9.13 + extra) * v;
    for (int i = 0; i < 5; ++i) {
        answerRow(g, i, inner.width(), rowHeight, top);
        top += rowHeight + 50.0;
    }

    GrafScale(g, storedSize);
    if (!FitsFrame(g, g.imgQuest.size()))
        SetAutoScale(g, 8, pictureOwnSize);
    return true;
}

bool FitsFrame(const QuestionGeometry &g, QSizeF size)
{
    const QSizeF frame = g.picInner();
    return !(size.width() > frame.width() || size.height() > frame.height());
}

void GrafScale(QuestionGeometry &g, QSizeF storedSize)
{
    g.imgQuest.setWidth(extent(storedSize.width()));
    g.imgQuest.setHeight(extent(storedSize.height()));
    centreImage(g);
}

void SetAutoScale(QuestionGeometry &g, int step, QSizeF pictureOwnSize)
{
    double widthRatio = 1;
    double heightRatio = 1;
    double percent = 25.0 * step;
    if (step == 7)
        percent = 200;
    else if (step == 8)
        percent = 400;

    // The image first takes the picture's own size, as with stretching off.
    g.imgQuest.setSize({ extent(pictureOwnSize.width()), extent(pictureOwnSize.height()) });

    const QSizeF frame = g.picInner();
    const double w = g.imgQuest.width() * (percent / 100.0);
    const double h = g.imgQuest.height() * (percent / 100.0);
    if (w > frame.width())
        widthRatio = frame.width() / w;
    if (h > frame.height())
        heightRatio = frame.height() / h;
    if (widthRatio < 1 || heightRatio < 1) {
        const double s = widthRatio < heightRatio ? widthRatio : heightRatio;
        g.imgQuest.setHeight(extent(h * s));
        g.imgQuest.setWidth(extent(w * s));
    } else {
        g.imgQuest.setHeight(extent(h));
        g.imgQuest.setWidth(extent(w));
    }
    centreImage(g);
}

} // namespace QuestionLayout
