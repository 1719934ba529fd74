#include "journal/ChartPainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Series fills that differ in pattern and in shade.
QBrush seriesBrush(int series)
{
    switch (series) {
    case 0:
        return QBrush(QColor(60, 60, 60));
    case 1:
        return QBrush(QColor(150, 150, 150), Qt::BDiagPattern);
    case 2:
        return QBrush(QColor(110, 110, 110), Qt::Dense4Pattern);
    default:
        return QBrush(QColor(200, 200, 200));
    }
}

double niceTop(double value)
{
    if (value <= 0)
        return 1;
    const double step = std::pow(10.0, std::floor(std::log10(value)));
    for (double m : { 1.0, 2.0, 5.0, 10.0 }) {
        if (m * step >= value)
            return m * step;
    }
    return 10 * step;
}

} // namespace

ChartPainter::ChartPainter(QPainter &painter)
    : m_painter(painter)
{ }

double ChartPainter::points(double pt) const
{
    const QPaintDevice *device = m_painter.device();
    return pt * (device ? device->logicalDpiY() : 96) / 72.0;
}

void ChartPainter::title(QRectF &area, const QString &text)
{
    QFont font = m_painter.font();
    font.setPixelSize(qMax(1, int(points(11))));
    font.setBold(true);
    m_painter.setFont(font);
    const double h = QFontMetricsF(font).height() * 1.4;
    m_painter.setPen(Qt::black);
    m_painter.drawText(
        QRectF(area.left(), area.top(), area.width(), h), Qt::AlignLeft | Qt::AlignVCenter, text);
    area.setTop(area.top() + h);
    font.setBold(false);
    font.setPixelSize(qMax(1, int(points(8))));
    m_painter.setFont(font);
}

QRectF ChartPainter::plotArea(QRectF &area, const QString &heading, double label)
{
    title(area, heading);
    return area.adjusted(points(44), points(4), -points(8), -label);
}

void ChartPainter::valueAxis(const QRectF &plot, double top, int steps, const QString &suffix)
{
    QPen grid(QColor(170, 170, 170), points(0.5), Qt::DotLine);
    for (int i = 0; i <= steps; ++i) {
        const double y = plot.bottom() - plot.height() * i / steps;
        m_painter.setPen(grid);
        m_painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        m_painter.setPen(Qt::black);
        const double value = top * i / steps;
        m_painter.drawText(QRectF(plot.left() - points(40), y - points(6), points(36), points(12)),
            Qt::AlignRight | Qt::AlignVCenter,
            QString::number(value, 'g', 4).replace(QLatin1Char('.'), QLatin1Char(',')) + suffix);
    }
    m_painter.setPen(QPen(Qt::black, points(0.8)));
    m_painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    m_painter.drawLine(plot.bottomLeft(), plot.topLeft());
}

void ChartPainter::gradeDistribution(const QRectF &whole, const std::array<int, 4> &grades,
    const std::optional<std::array<int, 4>> &before)
{
    QRectF area = whole;
    const double label = points(14);
    const QRectF plot = plotArea(area, QStringLiteral("Распределение оценок"), label);
    int most = *std::max_element(grades.begin(), grades.end());
    if (before)
        most = qMax(most, *std::max_element(before->begin(), before->end()));
    const double top = niceTop(qMax(1, most));
    valueAxis(plot, top, 4, QString());
    const int series = before ? 2 : 1;
    const double slot = plot.width() / 4;
    const double bar = slot * 0.7 / series;
    for (int g = 0; g < 4; ++g) {
        const double x0 = plot.left() + slot * g + slot * 0.15;
        for (int s = 0; s < series; ++s) {
            // The previous run first, on the left, lighter.
            const int count = series == 2 && s == 0 ? (*before)[size_t(g)] : grades[size_t(g)];
            const double h = plot.height() * count / top;
            const QRectF r(x0 + bar * s, plot.bottom() - h, bar, h);
            m_painter.setPen(QPen(Qt::black, points(0.6)));
            m_painter.setBrush(seriesBrush(series == 2 && s == 0 ? 1 : 0));
            m_painter.drawRect(r);
            m_painter.drawText(QRectF(r.left(), r.top() - points(11), r.width(), points(10)),
                Qt::AlignCenter, QString::number(count));
        }
        m_painter.drawText(QRectF(plot.left() + slot * g, plot.bottom(), slot, label),
            Qt::AlignCenter, QStringLiteral("«%1»").arg(g + 2));
    }
    if (before) {
        const QRectF key(
            plot.right() - points(150), area.top() - points(14), points(10), points(8));
        m_painter.setBrush(seriesBrush(1));
        m_painter.drawRect(key);
        m_painter.drawText(
            key.translated(points(14), -points(2)).adjusted(0, 0, points(60), points(4)),
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("прошлый раз"));
        m_painter.setBrush(seriesBrush(0));
        m_painter.drawRect(key.translated(points(80), 0));
        m_painter.drawText(
            key.translated(points(94), -points(2)).adjusted(0, 0, points(60), points(4)),
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("сейчас"));
    }
    m_painter.setBrush(Qt::NoBrush);
}

void ChartPainter::scoreHistogram(const QRectF &whole, const QList<int> &runsByScore)
{
    QRectF area = whole;
    const double label = points(14);
    const QRectF plot
        = plotArea(area, QStringLiteral("Распределение баллов (верных ответов)"), label);
    const int most
        = runsByScore.isEmpty() ? 0 : *std::max_element(runsByScore.begin(), runsByScore.end());
    const double top = niceTop(qMax(1, most));
    valueAxis(plot, top, 4, QString());
    const int n = qMax(1, int(runsByScore.size()));
    const double slot = plot.width() / n;
    for (int score = 0; score < runsByScore.size(); ++score) {
        const double h = plot.height() * runsByScore[score] / top;
        const QRectF r(plot.left() + slot * score + slot * 0.1, plot.bottom() - h, slot * 0.8, h);
        m_painter.setPen(QPen(Qt::black, points(0.6)));
        m_painter.setBrush(seriesBrush(2));
        m_painter.drawRect(r);
        if (n <= 25 || score % 5 == 0)
            m_painter.drawText(QRectF(plot.left() + slot * score, plot.bottom(), slot, label),
                Qt::AlignCenter, QString::number(score));
    }
    m_painter.setBrush(Qt::NoBrush);
}

void ChartPainter::facility(const QRectF &whole, const QList<Facility> &questions)
{
    QRectF area = whole;
    const double label = points(14);
    const QRectF plot = plotArea(
        area, QStringLiteral("Решаемость вопросов, % (с 90-процентным интервалом)"), label);
    valueAxis(plot, 100, 5, QStringLiteral(" %"));
    auto yOf
        = [&plot](double v) { return plot.bottom() - plot.height() * qBound(0.0, v, 100.0) / 100; };
    // The thresholds of "too hard" and "too easy".
    m_painter.setPen(QPen(Qt::black, points(0.6), Qt::DashLine));
    for (double t : { 20.0, 90.0 })
        m_painter.drawLine(QPointF(plot.left(), yOf(t)), QPointF(plot.right(), yOf(t)));
    const int n = qMax(1, int(questions.size()));
    const double slot = plot.width() / n;
    for (int i = 0; i < questions.size(); ++i) {
        const Facility &q = questions[i];
        const double cx = plot.left() + slot * (i + 0.5);
        if (q.value) {
            const QRectF r(
                cx - slot * 0.3, yOf(*q.value), slot * 0.6, plot.bottom() - yOf(*q.value));
            m_painter.setPen(QPen(Qt::black, points(0.6)));
            m_painter.setBrush(seriesBrush(3));
            m_painter.drawRect(r);
        }
        if (q.low && q.high) {
            m_painter.setPen(QPen(Qt::black, points(1.2)));
            const double w = slot * 0.15;
            m_painter.drawLine(QPointF(cx, yOf(*q.low)), QPointF(cx, yOf(*q.high)));
            m_painter.drawLine(QPointF(cx - w, yOf(*q.low)), QPointF(cx + w, yOf(*q.low)));
            m_painter.drawLine(QPointF(cx - w, yOf(*q.high)), QPointF(cx + w, yOf(*q.high)));
        }
        m_painter.setPen(Qt::black);
        if (n <= 30 || i % 5 == 0)
            m_painter.drawText(QRectF(cx - slot / 2, plot.bottom(), slot, label), Qt::AlignCenter,
                QString::number(q.number));
    }
    m_painter.setBrush(Qt::NoBrush);
}

void ChartPainter::answerTable(const QRectF &whole, const QList<AnswerRow> &rows)
{
    QRectF area = whole;
    title(area, QStringLiteral("Выбор ответов по группам (сильная, средняя, слабая)"));
    if (rows.isEmpty())
        return;
    const QStringList groups { QStringLiteral("С"), QStringLiteral("Ср"), QStringLiteral("Сл") };
    const double head = points(14);
    const double left = points(56);
    const double cellW = (area.width() - left) / 15; // five answers, three groups each
    const double cellH = qMin(points(14), (area.height() - 2 * head) / rows.size());
    m_painter.setPen(Qt::black);
    for (int a = 0; a < 5; ++a) {
        m_painter.drawText(QRectF(area.left() + left + cellW * 3 * a, area.top(), cellW * 3, head),
            Qt::AlignCenter, QStringLiteral("Ответ %1").arg(a + 1));
        for (int g = 0; g < 3; ++g)
            m_painter.drawText(
                QRectF(area.left() + left + cellW * (3 * a + g), area.top() + head, cellW, head),
                Qt::AlignCenter, groups[g]);
    }
    for (int i = 0; i < rows.size(); ++i) {
        const AnswerRow &row = rows[i];
        const double y = area.top() + 2 * head + cellH * i;
        m_painter.setPen(Qt::black);
        m_painter.drawText(QRectF(area.left(), y, left - points(4), cellH),
            Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Вопрос %1").arg(row.number));
        for (int a = 0; a < qBound(0, row.answerCount, 5); ++a) {
            for (int g = 0; g < 3; ++g) {
                const int asked = row.asked[size_t(g)];
                const double share
                    = asked > 0 ? double(row.chosen[size_t(g)][size_t(a)]) / asked : 0;
                // Darker is chosen more; the share is printed too, for a pale print.
                const int shade = int(255 - 175 * share);
                const QRectF cell(area.left() + left + cellW * (3 * a + g), y, cellW, cellH);
                m_painter.setPen(QPen(QColor(120, 120, 120), points(0.3)));
                m_painter.setBrush(QColor(shade, shade, shade));
                m_painter.drawRect(cell);
                m_painter.setPen(share > 0.55 ? Qt::white : Qt::black);
                m_painter.drawText(
                    cell, Qt::AlignCenter, QString::number(row.chosen[size_t(g)][size_t(a)]));
            }
            if (row.rightAnswers.contains(a + 1)) {
                m_painter.setPen(QPen(Qt::black, points(1.6)));
                m_painter.setBrush(Qt::NoBrush);
                m_painter.drawRect(QRectF(area.left() + left + cellW * 3 * a, y, cellW * 3, cellH));
            }
        }
    }
    m_painter.setBrush(Qt::NoBrush);
}
