#include "result/frmResult.h"

#include "core/DialogServices.h"
#include "core/RunState.h"
#include "core/Twips.h"
#include "platform/WindowSystem.h"
#include "result/Grade.h"
#include "widgets/DesignLook.h"
#include "widgets/KeepRestored.h"
#include "widgets/PasswordEcho.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {

qint64 now()
{
    return CloseKeyGuard::now();
}

} // namespace

void frmResult::setClock(Clock c)
{
    CloseKeyGuard::setClock(std::move(c));
}

frmResult::frmResult(const RunState &state, DialogServices &dialogs, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_state(state)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmResult"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
    setPalette(pal);
    setAutoFillBackground(true);

    // Not in the tab order and drawn over the top of the grade, which the caption strip covers.
    m_lblCaption = new QLabel(this);
    m_lblCaption->setObjectName(QStringLiteral("lblCaption"));
    m_lblCaption->setAlignment(Qt::AlignCenter);
    m_lblCaption->setFont(DesignLook::sansSerif(true));
    m_lblCaption->setAutoFillBackground(true);
    QPalette captionPalette = m_lblCaption->palette();
    captionPalette.setColor(QPalette::WindowText, Qt::white);
    m_lblCaption->setPalette(captionPalette);
    m_lblCaption->hide();

    // Created in tab order: OK first, then the password box.
    m_cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setFont(DesignLook::sansSerif(true));
    m_cmdOK->setDefault(true);
    m_cmdOK->setAutoDefault(true);

    m_txtPassword = new QLineEdit(this);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setFont(DesignLook::sansSerif(true));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_txtPassword->setMaxLength(RunState::PasswordLength);
    m_txtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    m_txtPassword->setAccessibleName(QStringLiteral("Пароль"));
    PasswordEcho::install(); // a reader must not spell out what is typed here
    setTabOrder(m_cmdOK, m_txtPassword);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmResult::cmdOK_Click);
    new KeepRestored(this); // it has no minimise button; some window managers offer one
    for (QObject *watched : { static_cast<QObject *>(this), static_cast<QObject *>(m_cmdOK),
             static_cast<QObject *>(m_txtPassword) })
        watched->installEventFilter(this);
    m_captionInside = Platform::windowManagerMissing();
    placeControls();
    Load();
}

void frmResult::showCaptionInside(bool on)
{
    m_captionInside = on;
    placeControls();
    centreOnScreen();
}

void frmResult::placeControls()
{
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    const double top = contentTop();
    setFixedSize(Twips::toPixels(ClientWidth, dpiX), Twips::toPixels(ClientHeight + top, dpiY));
    m_lblCaption->setGeometry(
        Twips::rectToPixels(QRectF(0, 0, ClientWidth, CaptionStripHeight), dpiX, dpiY));
    m_lblCaption->setVisible(m_captionInside);
    m_cmdOK->setGeometry(Twips::rectToPixels(okRectTwips().translated(0, top), dpiX, dpiY));
    m_txtPassword->setGeometry(
        Twips::rectToPixels(passwordRectTwips().translated(0, top), dpiX, dpiY));
}

void frmResult::showModal(const RunState &state, DialogServices &dialogs, QWidget *parent)
{
    frmResult window(state, dialogs, parent);
    window.exec();
}

void frmResult::Load()
{
    setWindowTitle(Result::caption(m_state));
    m_lblCaption->setText(windowTitle());
    // The grade is painted; a screen reader gets it as text, and with the control that has the
    // focus when the window opens, so that it is said then.
    const QString grade = QStringLiteral("Оценка: ") + QString::number(Result::grade(m_state));
    setAccessibleDescription(grade);
    for (QWidget *control :
        { static_cast<QWidget *>(m_cmdOK), static_cast<QWidget *>(m_txtPassword) })
        control->setAccessibleDescription(windowTitle() + QStringLiteral(". ") + grade);
    applyPasswordState();
    centreOnScreen();
}

QPointF frmResult::centredOrigin(const QSizeF &screenTwips, const QSizeF &windowTwips)
{
    return { (screenTwips.width() - windowTwips.width()) / 2,
        (screenTwips.height() - windowTwips.height()) / 2 };
}

void frmResult::centreOnScreen()
{
    const QScreen *where = screen();
    if (!where)
        return;
    const double dpiX = where->logicalDotsPerInchX();
    const double dpiY = where->logicalDotsPerInchY();
    const QRect area = where->geometry();
    // The outer size once the window is framed; before that the client size is all there is.
    const QSize outer = isVisible() ? frameGeometry().size() : size();
    m_centredOuter = outer;
    const QPointF origin = centredOrigin(Twips::sizeFromPixels(QSizeF(area.size()), dpiX, dpiY),
        Twips::sizeFromPixels(QSizeF(outer), dpiX, dpiY));
    move(area.left() + Twips::toPixels(origin.x(), dpiX),
        area.top() + Twips::toPixels(origin.y(), dpiY));
}

QString frmResult::gradeText() const
{
    return QLatin1Char(' ') + QString::number(Result::grade(m_state)) + QLatin1Char(' ');
}

void frmResult::applyPasswordState()
{
    if (m_state[RunState::PasswordOn] == 1.0) {
        m_txtPassword->setVisible(true);
        m_txtPassword->setFocus();
    } else {
        m_txtPassword->setVisible(false);
    }
}

void frmResult::paintEvent(QPaintEvent *event)
{
    ++m_paints;
    QPainter painter(this);
    QFont font(QStringLiteral("Arial Cyr"));
    font.setPointSizeF(GradePointSize);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    const QPointF origin = gradeOriginTwips() + QPointF(0, contentTop());
    const double top = Twips::toPixels(origin.y(), logicalDpiY());
    const double left = Twips::toPixels(origin.x(), logicalDpiX());
    // The origin is the top of the text cell; QPainter draws from the baseline.
    painter.drawText(QPointF(left, top + painter.fontMetrics().ascent()), gradeText());
    // A control redrawing itself (a pressed button, a focus frame) repaints the window beneath
    // it too. Only a paint of the window's own surface moves the focus back to the password
    // box; otherwise a mouse press on OK would lose its focus and never become a click.
    const QRegion controls
        = QRegion(m_cmdOK->geometry())
              .united(m_txtPassword->geometry())
              .united(m_lblCaption->isVisible() ? m_lblCaption->geometry() : QRect());
    if (!(event->region() - controls).isEmpty())
        applyPasswordState();
}

void frmResult::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Uncovered, the window is drawn again from what Qt kept of it, without a paint event: the
    // exposure of its native window is where the focus goes back to the password box then.
    if (QWindow *native = windowHandle(); native && !m_watchingExposure) {
        native->installEventFilter(this);
        m_watchingExposure = true;
    }
    m_keyGuard.shown(now());
    centreOnScreen();
}

bool frmResult::isClosingKey(const QObject *watched, int key) const
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return true;
    // Space presses the button that has the focus; in the password box it is a character.
    return key == Qt::Key_Space && watched == m_cmdOK;
}

bool frmResult::eventFilter(QObject *watched, QEvent *event)
{
    // Uncovered or activated again, the window gives the password box its focus back, as after
    // a paint of its own surface. Not while a mouse button is down: a click on OK that activated
    // the window must not lose the button its press.
    const bool backOnScreen = (event->type() == QEvent::Expose && watched == windowHandle()
                                  && windowHandle()->isExposed())
        || (event->type() == QEvent::WindowActivate && watched == this);
    if (backOnScreen && QGuiApplication::mouseButtons() == Qt::NoButton)
        applyPasswordState();
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (!isClosingKey(watched, key->key()))
            break;
        const bool allowed = event->type() == QEvent::KeyPress
            ? m_keyGuard.allowPress(key->key(), key->isAutoRepeat(), now(), key->timestamp())
            : m_keyGuard.allowRelease(key->key(), key->isAutoRepeat(), key->timestamp());
        if (!allowed) {
            event->accept();
            return true; // held back: neither the button nor the window sees it
        }
        break;
    }
    case QEvent::Shortcut:
        // The button's access key; a button's shortcut does not fire on auto-repeat.
        if (watched == m_cmdOK && !m_keyGuard.allowShortcut(now()))
            return true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmResult::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // A window manager frames the window only after it is shown, and the frame moves it; once
    // the outer size is known the window is centred again by it. A move by the user keeps the
    // size and stays where it was put.
    if (isVisible() && frameGeometry().size() != m_centredOuter)
        centreOnScreen();
}

void frmResult::cmdOK_Click()
{
    if (m_state[RunState::PasswordOn] == 1.0
        && !Result::passwordMatches(m_txtPassword->text(), m_state)) {
        m_dialogs.message(QStringLiteral("Не надо хулиганить!"), DialogServices::Icon::Warning,
            DialogServices::Buttons::Ok, QStringLiteral("Неверный пароль"));
        m_txtPassword->setFocus();
        return;
    }
    m_closingByOk = true;
    accept();
}

void frmResult::reject() { }

void frmResult::closeEvent(QCloseEvent *event)
{
    // QDialog's own handling would ask reject(), which refuses; only OK lets the window go.
    if (m_closingByOk)
        event->accept();
    else
        event->ignore();
}

void frmResult::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
