#pragma once

#include <QLineF>
#include <QRectF>
#include <QSizeF>

#include <array>

// Where the controls of a test window stand, in twips. Positions of the picture image are
// inside the picture frame; everything else is inside the window's client area. The window
// keeps one of these and places its widgets from it, so what the layout reads back is exactly
// what it set.
struct QuestionGeometry
{
    QRectF lblQuest { 120, 120, 2655, 375 };
    QRectF cmdNext { 2880, 120, 1815, 375 };
    QRectF ProgressBar { 4800, 120, 1935, 375 };
    QRectF picQuest { 120, 600, 6615, 1750 };
    QRectF imgQuest { 2640, 120, 2055, 1500 };
    QRectF txtQuest { 120, 2400, 6615, 615 };
    QLineF Line1 { 180, 3100, 6720, 3100 };
    std::array<QRectF, 5> txtOtv { { { 120, 3200, 5775, 400 }, { 120, 3650, 5775, 400 },
        { 120, 4100, 5775, 400 }, { 120, 4550, 5775, 400 }, { 120, 5000, 5775, 400 } } };
    std::array<QRectF, 5> optNum { { { 6000, 3200, 735, 400 }, { 6000, 3650, 735, 400 },
        { 6000, 4100, 735, 400 }, { 6000, 4550, 735, 400 }, { 6000, 5000, 735, 400 } } };

    // The client area of the picture frame (the frame has no border).
    QSizeF picInner() const { return picQuest.size(); }
};

// The arithmetic of the test window's layout, in twips, without any widget.
//
// Units and precision: the width and height units are single precision, the extra share of a
// question with fewer than five answers is double, products and the running top are double
// starting from 600, and every figure is stored rounded to single precision, as the controls
// take it. So the window places exactly what is stored here.
//
// inner: the window's client size (below the menu bar), in twips.
// lastAnswerIndex: the question's last answer row, the number of answers minus one. It is rounded
// halves to even and clamped into 1..4: there are only five rows, and below 1 the extra share's
// divisor in the picture layout could reach 0. A value that is not a number lays out all five
// rows (4), so no row the window might show keeps a stale place.
//
// Widths and heights below 0 are stored as 0: an inner width under 1100 would otherwise give
// the answer texts a negative width, and a stored picture size may be negative. Positions are
// stored as computed, even when negative.
namespace QuestionLayout {

// lastAnswerIndex as the layout uses it (see above); SetNumOtv may use it to show the same rows.
int ClampedLastAnswerIndex(double lastAnswerIndex);

// The header row: lblQuest, cmdNext and ProgressBar in three equal columns, 120 twips apart.
// Returns false and changes nothing when the window is too small: width unit
// (inner width - 480) / 3 or height check (inner height - 1335) / 100 below 0.
bool HeaderRow(QuestionGeometry &g, QSizeF inner);

// A question without a picture: question text, line, rows 0 to lastAnswerIndex; later rows are
// not touched. False (and nothing changed) when the window is too small (narrower than 480 or
// lower than 1080 inside).
bool TextTest(QuestionGeometry &g, QSizeF inner, double lastAnswerIndex);

// A question with a picture: frame, question text, line and all five rows, then GrafScale, then
// SetAutoScale(8) when the picture at its stored size does not fit its frame. pictureOwnSize is
// the size the loaded picture has of its own, in twips (empty for an empty picture). Repainting
// is the window's part. False (nothing changed) when the window is too small.
bool GrafTest(QuestionGeometry &g, QSizeF inner, double lastAnswerIndex, QSizeF storedSize,
    QSizeF pictureOwnSize);

// Whether a picture of this size fits the picture frame as it stands; one that does not is
// shown by SetAutoScale(8).
bool FitsFrame(const QuestionGeometry &g, QSizeF size);

// The picture at its stored size (width PictureWidth, height PictureHeight), centred.
void GrafScale(QuestionGeometry &g, QSizeF storedSize);

// The picture at a percentage of its own size given by the step (1..6: 25 % steps, 7: 200 %,
// 8: 400 %), shrunk with its proportions to fit the frame, centred. The image always draws its
// picture scaled to its own size; the picture's own size stands in for stretching switched off.
void SetAutoScale(QuestionGeometry &g, int step, QSizeF pictureOwnSize);

} // namespace QuestionLayout
