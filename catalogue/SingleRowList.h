#pragma once

#include <QListWidget>

// A list box whose selected row is always its current row: the commands of the catalogue act on
// the current row, so the row they act on is the one shown. A plain single-selection list lets
// Ctrl+click or Ctrl+Space take the mark off the current row and leaves it current.
class SingleRowList final : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex &index, const QEvent *event = nullptr) const override;
};
