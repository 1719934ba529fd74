#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

class QPainter;

// The pictures of «Разбор теста», drawn with QPainter alike on a window and on a PDF or printer
// page: sizes follow the device's resolution, and each series is told apart by its fill
// pattern as well as its shade, so that a grey print reads as the screen does. Russian labels.
class ChartPainter
{
public:
    // A question's facility (0..100) and its 90 % interval.
    struct Facility
    {
        int number = 0;
        std::optional<double> value;
        std::optional<double> low;
        std::optional<double> high;
    };
    // How many of each score group (upper, middle, lower) chose each answer of a question.
    struct AnswerRow
    {
        int number = 0;
        int answerCount = 0; // 2..5
        QList<int> rightAnswers;
        std::array<std::array<int, 5>, 3> chosen {}; // [group][answer - 1]
        std::array<int, 3> asked {}; // per group
    };

    explicit ChartPainter(QPainter &painter);

    // How many «2», «3», «4» and «5»; before, where given, beside them (the previous run).
    void gradeDistribution(const QRectF &area, const std::array<int, 4> &grades,
        const std::optional<std::array<int, 4>> &before = std::nullopt);
    // How many runs had each score (index: right answers).
    void scoreHistogram(const QRectF &area, const QList<int> &runsByScore);
    // Facility per question, with its interval as a whisker and the 20 % and 90 % lines.
    void facility(const QRectF &area, const QList<Facility> &questions);
    // The answers chosen by group, each cell shaded by the share of its group that chose it; the
    // right answers framed.
    void answerTable(const QRectF &area, const QList<AnswerRow> &rows);

private:
    double points(double pt) const; // a length in points, in device pixels
    void title(QRectF &area, const QString &text);
    // The area titled, and within it the plot, with room for the value axis on the left and
    // label below.
    QRectF plotArea(QRectF &area, const QString &heading, double label);
    void valueAxis(const QRectF &plot, double top, int steps, const QString &suffix);

    QPainter &m_painter;
};
