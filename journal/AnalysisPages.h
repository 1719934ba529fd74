#pragma once

#include "journal/ChartPainter.h"
#include "journal/ItemAnalysis.h"
#include "journal/KrReport.h"

#include <QString>

class QPagedPaintDevice;
class QPainter;

// The pictures of an analysis and the report's pages, alike for the window, the PDF and the
// printer (Qt Gui only: a command line writes the same PDF).
namespace AnalysisPages {

struct Charts
{
    std::array<int, 4> grades {};
    std::optional<std::array<int, 4>> gradesBefore;
    QList<int> runsByScore; // index: right answers
    QList<ChartPainter::Facility> facility;
    QList<ChartPainter::AnswerRow> answers;
};
// The pictures of the analysis (before: the class's previous run, for the grades).
Charts chartsOf(const ItemAnalysis::Analysis &now, const ItemAnalysis::Analysis *before = nullptr);

// The four pictures, one under another, in area.
void paintCharts(QPainter &painter, const QRectF &area, const Charts &charts);

// The report's text on as many pages as it takes, then a page of the pictures.
void printReport(QPagedPaintDevice *device, const QString &html, const Charts &charts);
bool writeReport(
    const QString &path, const QString &html, const Charts &charts, QString *error = nullptr);

} // namespace AnalysisPages
