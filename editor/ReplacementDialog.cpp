#include "editor/ReplacementDialog.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

ReplacementDialog::ReplacementDialog(
    const QString &file, const QList<LackingCharacters::Place> &lacking, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReplacementDialog"));
    setWindowTitle(QStringLiteral("Импорт с заменами"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(
        QStringLiteral("В файле %1 есть знаки, которых нет в кодировке 1251: файл теста не "
                       "может их хранить. Их можно заменить так:")
            .arg(QDir::toNativeSeparators(file)));
    text->setWordWrap(true);
    layout->addWidget(text);

    m_table = new QTableWidget(0, 3);
    m_table->setObjectName(QStringLiteral("replacements"));
    m_table->setAccessibleName(QStringLiteral("Замены"));
    m_table->setHorizontalHeaderLabels(
        { QStringLiteral("Где"), QStringLiteral("Знак"), QStringLiteral("Станет") });
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    for (const LackingCharacters::Place &place : lacking) {
        for (const LackingCharacters::Change &change : place.changes) {
            const int row = m_table->rowCount();
            m_table->insertRow(row);
            m_table->setItem(row, 0, new QTableWidgetItem(place.where));
            m_table->setItem(row, 1, new QTableWidgetItem(change.character));
            // A replacement by nothing (a zero-width space) is shown as such.
            m_table->setItem(row, 2,
                new QTableWidgetItem(change.replacement.isEmpty() ? QStringLiteral("(ничего)")
                                                                  : change.replacement));
        }
    }
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->resizeColumnToContents(1);
    m_table->resizeColumnToContents(2);
    layout->addWidget(m_table, 1);

    auto *buttons = new QDialogButtonBox;
    QPushButton *import = buttons->addButton(
        QStringLiteral("Импортировать с заменами"), QDialogButtonBox::AcceptRole);
    import->setObjectName(QStringLiteral("importReplaced"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    import->setDefault(true);
    resize(640, 360);
}
