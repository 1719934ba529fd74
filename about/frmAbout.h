#pragma once

#include <QWidget>

// The animated about box: one object, brought to the front when open, created afresh (and
// animated again) after it was closed.
class frmAbout : public QWidget
{
    Q_OBJECT
public:
    // Shows the one about box, not modal.
    static void showAbout();
    // The open about box, or nullptr.
    static frmAbout *instance();

private:
    explicit frmAbout(QWidget *parent = nullptr);
};
