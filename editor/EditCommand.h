#pragma once

#include "runner/EditableTest.h"

#include <QUndoCommand>

#include <functional>

// One edit of the test: the whole test before and after it, and the question shown with each.
// A test holds at most 50 short questions, so keeping both copies is cheap and every edit,
// whatever it touches, undoes the same way. Typing into one field merges into one edit.
class EditCommand final : public QUndoCommand
{
public:
    struct State
    {
        EditableTest test;
        int current = -1; // the question being edited, -1 none
    };
    using Apply = std::function<void(const State &)>;

    // field: edits of the same field (a nonzero number) made one after another merge.
    EditCommand(const QString &text, State before, State after, int field, Apply apply);

    void undo() override { m_apply(m_before); }
    void redo() override { m_apply(m_after); }
    int id() const override { return m_field == 0 ? -1 : 1; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    State m_before;
    State m_after;
    int m_field;
    Apply m_apply;
};
