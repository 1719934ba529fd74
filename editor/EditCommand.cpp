/*
 * Merges a following edit by taking over its after state, so one undo returns to before the first.
 */
#include "editor/EditCommand.h"

EditCommand::EditCommand(const QString &text, State before, State after, int field, Apply apply)
    : QUndoCommand(text)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_field(field)
    , m_apply(std::move(apply))
{ }

bool EditCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const EditCommand *>(other);
    // Moving to another question in between keeps two edits apart.
    if (next->m_field != m_field || next->m_before.current != m_after.current)
        return false;
    m_after = next->m_after;
    return true;
}
