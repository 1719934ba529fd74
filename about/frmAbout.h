#pragma once

#include "about/AboutAnimation.h"

#include <QRectF>
#include <QWidget>

#include <vector>

class QCloseEvent;
class QKeyEvent;
class QShowEvent;
class QLabel;
class QPushButton;
class QTimer;

// The animated about box: a free-standing window that names the product. One object: showing
// it while open only brings it to the front; after it was closed (and discarded) the next
// showing builds it afresh and animates again. It owns its labels, the frame fraDesign, the
// button cmdOk and the one-shot timer tmrText whose first tick runs the whole animation.
class frmAbout : public QWidget
{
    Q_OBJECT
public:
    // Shows the one about box, not modal.
    static void showAbout();
    // The open about box, or nullptr.
    static frmAbout *instance();

    // Where a control stands, in twips within its container (the client area, or fraDesign for
    // lbl6). Empty for an unknown name.
    QRectF twipsGeometry(const QString &name) const;

public Q_SLOTS:
    // The first tick of tmrText: stops the timer and runs the nine phases.
    void tmrText_Timer();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    explicit frmAbout(QWidget *parent = nullptr);

    struct Control
    {
        QWidget *widget;
        AboutAnimation::Item item;
        QRectF twips;
        bool autoSize; // a label sized to its text: its twips size follows the text
    };

    void createControls();
    QLabel *addLabel(int designIndex);
    void centreOnScreen();
    void Form_Load();
    void setTimerInterval(int milliseconds);
    Control &control(AboutAnimation::Item item);
    QRect pixelGeometry(const Control &c) const;
    bool place(Control &c);
    void moveInSight(Control &c);
    void runStep(const AboutAnimation::Phase &phase, float value);

    std::vector<Control> m_controls;
    QPushButton *m_cmdOk = nullptr;
    QTimer *m_tmrText = nullptr;
    bool m_animated = false;
    QSize m_centredOuter; // the outer size the box was last centred by
    bool m_centredByFrame = false; // centred again once the window manager's frame was seen
};
