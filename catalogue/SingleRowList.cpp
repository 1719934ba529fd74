/*
 * Passes on the base class's selection command, except that one which would deselect becomes no
 * update.
 */
#include "catalogue/SingleRowList.h"

QItemSelectionModel::SelectionFlags SingleRowList::selectionCommand(
    const QModelIndex &index, const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    return flags.testFlag(QItemSelectionModel::Deselect) ? QItemSelectionModel::NoUpdate : flags;
}
