#include "editor/QtEditorServices.h"

#include "editor/ReplacementDialog.h"
#include "platform/SaveFolder.h"
#include "widgets/QtDialogServices.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>

QString QtEditorServices::saveFile(const QString &filter, const QString &suggested)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setWindowTitle(QStringLiteral("Сохранить тест"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setNameFilter(QtDialogServices::toQtFilter(filter));
    dialog.setDefaultSuffix(QStringLiteral("tst"));
    // The same places as the open dialog's, by the same names.
    QtDialogServices::preparePlaces(dialog);
    dialog.setDirectory(Platform::saveDialogFolder(Platform::SavingProgram::Editor));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return QString();
    Platform::rememberSaveFolder(Platform::SavingProgram::Editor, chosen.first());
    return QDir::toNativeSeparators(chosen.first());
}

int QtEditorServices::chooseItem(const QString &prompt, const QStringList &items, int current)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Редактор тестов"));
    dialog.setLabelText(prompt);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    if (current >= 0 && current < items.size())
        dialog.setTextValue(items.at(current));
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // The index is found again from the text, so of two equal items the first is returned.
    return int(items.indexOf(dialog.textValue()));
}

bool QtEditorServices::confirmReplacements(
    const QString &file, const QList<LackingCharacters::Place> &lacking)
{
    ReplacementDialog dialog(file, lacking, QApplication::activeWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    return dialog.exec() == QDialog::Accepted;
}
