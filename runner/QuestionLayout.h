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
    std::array<QRectF, 5> txtOtv { { { 120, 3200, 5775, 400 },
                                     { 120, 3650, 5775, 400 },
                                     { 120, 4100, 5775, 400 },
                                     { 120, 4550, 5775, 400 },
                                     { 120, 5000, 5775, 400 } } };
    std::array<QRectF, 5> optNum { { { 6000, 3200, 735, 400 },
                                     { 6000, 3650, 735, 400 },
                                     { 6000, 4100, 735, 400 },
                                     { 6000, 4550, 735, 400 },
                                     { 6000, 5000, 735, 400 } } };
    // The picture image draws its picture scaled to its own size while this is on.
    bool imgStretch = true;

    // The client area of the picture frame (the frame has no border).
    QSizeF picInner() const { return picQuest.size(); }
};

// The arithmetic of the test window's layout, in twips, without any widget.
// inner: the window's client size. lastAnswerIndex: the question's last answer row (1 to 4;
// other values are clamped into that range, the only rows that exist).
namespace QuestionLayout {

// The header row: lblQuest, cmdNext and ProgressBar in three equal columns. Returns false and
// changes nothing when the window is too small (width unit or height check below 0).
bool HeaderRow(QuestionGeometry &g, QSizeF inner);

// A question without a picture. False (and nothing changed) when the window is too small.
bool TextTest(QuestionGeometry &g, QSizeF inner, double lastAnswerIndex);

// A question with a picture: the stack, then GrafScale, then SetAutoScale(8) when the picture
// does not fit its frame. pictureOwnSize is the size the loaded picture has of its own, in twips
// (empty for an empty picture). False (nothing changed) when the window is too small.
bool GrafTest(QuestionGeometry &g, QSizeF inner, double lastAnswerIndex, QSizeF storedSize,
              QSizeF pictureOwnSize);

// The picture at its stored size (width PictureWidth, height PictureHeight), centred.
void GrafScale(QuestionGeometry &g, QSizeF storedSize);

// The picture at a percentage of its own size given by the step (1..6: 25 % steps, 7: 200 %,
// 8: 400 %), shrunk with its proportions to fit the frame, centred; stretching on afterwards.
void SetAutoScale(QuestionGeometry &g, int step, QSizeF pictureOwnSize);

} // namespace QuestionLayout
