#include "editor/QtEditorServices.h"

#include "app/QtDialogServices.h"

#include <QApplication>
#include <QFileDialog>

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
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}
