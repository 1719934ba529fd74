#pragma once

class QWidget;

// A screen reader speaks when the keyboard focus moves to another object; a focus event for the
// object it already stands on, and a change of that object's name or description, it drops (Orca
// 43 does: "Setting locusOfFocus to existing locusOfFocus"). So a control that keeps the focus
// while what it stands for changes (the first answer at each new question) is given a fresh
// accessible object, which the reader takes for another one, and the focus is told for it.
namespace ReaderFocus {

void sayAgain(QWidget *focused);

} // namespace ReaderFocus
