#pragma once

#include "result/CloseKeyGuard.h"

#include <QDialog>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <functional>

class DialogServices;
class QLabel;
class QLineEdit;
class QPushButton;
struct RunState;

// The grade of a finished run: modal, closed only by OK, locked by the test's password.
// It paints the grade as one big red digit on dark blue and reads the score and the password
// from the run state of the test window whose run ended, which it never changes. There is no close
// box, and Escape and the window manager's close are refused, so a student cannot leave it without
// the teacher. Nor does the key that answered the last question close it (CloseKeyGuard): only a
// fresh key press a second after it appeared, or the mouse on OK. Where no window manager draws a
// title bar, the caption (the score) is shown in a strip inside the window, above the grade.
class frmResult : public QDialog
{
    Q_OBJECT
public:
    // Design figures in twips.
    static constexpr double ClientWidth = 6450;
    static constexpr double ClientHeight = 5760;
    static QRectF passwordRectTwips() { return { 4440, 5280, 615, 375 }; }
    static QRectF okRectTwips() { return { 5160, 5280, 1215, 375 }; }
    // The top left of the grade's text cell, above the client area.
    static QPointF gradeOriginTwips() { return { 0, -400 }; }
    static constexpr double GradePointSize = 300;
    // The strip that shows the caption inside the window when no title bar is drawn.
    static constexpr double CaptionStripHeight = 375;

    // Milliseconds of a monotonic clock, for the first second in which keys do not close the
    // window; tests replace it (an empty function restores the real one).
    using Clock = std::function<qint64()>;
    static void setClock(Clock clock);

    frmResult(const RunState &state, DialogServices &dialogs, QWidget *parent = nullptr);

    // Creates the window afresh, shows it modally and returns when it has closed.
    static void showModal(
        const RunState &state, DialogServices &dialogs, QWidget *parent = nullptr);

    // Left and top of a window of the given outer size centred on a screen, all in twips.
    static QPointF centredOrigin(const QSizeF &screenTwips, const QSizeF &windowTwips);

    // What the paint draws: a blank in the sign position, the grade, a blank.
    QString gradeText() const;
    // Shows the caption in a strip above the grade, growing the window by the strip; the
    // constructor turns it on when no window manager runs.
    void showCaptionInside(bool on);
    bool captionInside() const { return m_captionInside; }
    int paintCount() const { return m_paints; }

    void reject() override; // Escape and the like: the window stays

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load();
    void centreOnScreen();
    void applyPasswordState();
    void cmdOK_Click();
    void placeControls();
    // The top of what was designed as the client area, in twips: below the caption strip.
    double contentTop() const { return m_captionInside ? CaptionStripHeight : 0; }
    bool isClosingKey(const QObject *watched, int key) const;

    const RunState &m_state;
    DialogServices &m_dialogs;
    QLineEdit *m_txtPassword = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QLabel *m_lblCaption = nullptr;
    CloseKeyGuard m_keyGuard;
    bool m_captionInside = false;
    QSize m_centredOuter; // the outer size the window was last centred by
    bool m_closingByOk = false;
    bool m_watchingExposure = false; // the native window's exposure is watched
    int m_paints = 0;
};
