#include "journal/AnalysisPages.h"

#include "journal/JournalPdf.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace AnalysisPages {

Charts chartsOf(const ItemAnalysis::Analysis &now, const ItemAnalysis::Analysis *before)
{
    Charts charts;
    charts.grades = now.grades;
    if (before)
        charts.gradesBefore = before->grades;
    for (const ItemAnalysis::Run &run : now.runList) {
        const int score = qMax(0, run.right);
        if (charts.runsByScore.size() <= score)
            charts.runsByScore.resize(score + 1);
        ++charts.runsByScore[score];
    }
    for (const ItemAnalysis::Question &q : now.questions) {
        ChartPainter::Facility f;
        f.number = q.number;
        f.value = q.facility;
        if (q.facilityInterval) {
            f.low = q.facilityInterval->low;
            f.high = q.facilityInterval->high;
        }
        charts.facility.append(f);
        ChartPainter::AnswerRow row;
        row.number = q.number;
        row.answerCount = q.answerCount;
        row.rightAnswers = q.rightAnswers;
        for (size_t g = 0; g < 3; ++g) {
            row.chosen[g] = q.groups[g].answers;
            row.asked[g] = q.groups[g].asked;
        }
        charts.answers.append(row);
    }
    return charts;
}

void paintCharts(QPainter &painter, const QRectF &area, const Charts &charts)
{
    ChartPainter chart(painter);
    // Grades and scores share the top row; facility and the answers take a band each.
    const double h = area.height();
    const double gap = area.width() * 0.04;
    const QRectF top(area.left(), area.top(), area.width(), h * 0.27);
    chart.gradeDistribution(QRectF(top.left(), top.top(), top.width() / 2 - gap / 2, top.height()),
        charts.grades, charts.gradesBefore);
    chart.scoreHistogram(
        QRectF(top.center().x() + gap / 2, top.top(), top.width() / 2 - gap / 2, top.height()),
        charts.runsByScore);
    chart.facility(
        QRectF(area.left(), area.top() + h * 0.31, area.width(), h * 0.27), charts.facility);
    chart.answerTable(
        QRectF(area.left(), area.top() + h * 0.62, area.width(), h * 0.38), charts.answers);
}

void printReport(QPagedPaintDevice *device, const QString &html, const Charts &charts)
{
    QPainter painter(device);
    const QRectF page(QPointF(0, 0), QSizeF(device->width(), device->height()));
    QTextDocument document;
    document.documentLayout()->setPaintDevice(device);
    document.setHtml(html);
    document.setPageSize(page.size());
    const int pages = document.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            device->newPage();
        painter.save();
        painter.translate(0, -page.height() * i);
        document.drawContents(&painter, page.translated(0, page.height() * i));
        painter.restore();
    }
    device->newPage();
    paintCharts(painter, page, charts);
}

bool writeReport(const QString &path, const QString &html, const Charts &charts, QString *error)
{
    return JournalPdf::write(
        path, QStringLiteral("Анализ контрольной работы"),
        [&](QPdfWriter &pdf) { printReport(&pdf, html, charts); }, error);
}

} // namespace AnalysisPages
