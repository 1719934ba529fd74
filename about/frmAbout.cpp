#include "about/frmAbout.h"

#include <QPointer>

// Placeholder: the window is filled in by the about box work.
namespace {
QPointer<frmAbout> theBox;
}

frmAbout::frmAbout(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("О программе"));
}

void frmAbout::showAbout()
{
    if (!theBox)
        theBox = new frmAbout;
    theBox->show();
    theBox->raise();
    theBox->activateWindow();
}

frmAbout *frmAbout::instance()
{
    return theBox;
}
