#pragma once

#include "formats/LackingCharacters.h"

#include <QDialog>

class QTableWidget;

// What an import cannot store as the file has it: each character code page 1251 lacks, where it
// stands and what the replacement table makes of it. "Импортировать с заменами" accepts.
class ReplacementDialog final : public QDialog
{
    Q_OBJECT
public:
    ReplacementDialog(
        const QString &file, const QList<LackingCharacters::Place> &lacking, QWidget *parent);

    QTableWidget *table() const { return m_table; }

private:
    QTableWidget *m_table = nullptr;
};
