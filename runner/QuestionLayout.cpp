#include "runner/QuestionLayout.h"

// Placeholder: the arithmetic is filled in by the layout work.
namespace QuestionLayout {

bool HeaderRow(QuestionGeometry &, QSizeF) { return false; }
bool TextTest(QuestionGeometry &, QSizeF, double) { return false; }
bool GrafTest(QuestionGeometry &, QSizeF, double, QSizeF, QSizeF) { return false; }
void GrafScale(QuestionGeometry &, QSizeF) { }
void SetAutoScale(QuestionGeometry &, int, QSizeF) { }

} // namespace QuestionLayout
