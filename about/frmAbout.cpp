#include "about/frmAbout.h"

#include "core/Twips.h"
#include "widgets/DesignLook.h"
#include "widgets/KeepRestored.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <iterator>

using AboutAnimation::Coordinate;
using AboutAnimation::Item;
using AboutAnimation::Phase;

namespace {

QPointer<frmAbout> theBox;

// The labels as designed: place in twips, text colour, font. Every label but lbl7 sizes itself
// to its text, so the width and height here are only the design figures.
struct LabelDesign
{
    const char *name;
    Item item;
    const char *text;
    QRectF twips;
    QRgb color;
    const char *family;
    qreal pointSize;
    bool bold;
    bool italic;
    bool centred;
    bool autoSize;
    bool opaque;
    bool inFrame;
};

// lbl11 comes before lbl1 so that the transparent lbl1 is drawn above it.
const LabelDesign labelDesigns[] = {
    { "lbl11", Item::Lbl11, "Marovel", { 915, 195, 4305, 540 }, qRgb(128, 0, 128), "Arial", 20.25,
        true, false, true, true, true, false },
    { "lbl1", Item::Lbl1, "Marovel", { 570, 300, 4995, 615 }, qRgb(255, 0, 255), "Arial", 24, true,
        false, true, true, false, false },
    { "lbl2", Item::Lbl2, "Тестирование знаний", { 360, 960, 2835, 360 }, qRgb(0, 0, 192), "Arial",
        15.75, true, false, false, true, true, false },
    { "lbl3", Item::Lbl3, "Эрудан!", { 360, 1320, 4695, 360 }, qRgb(0, 0, 192), "Arial", 15.75,
        true, false, false, true, true, false },
    { "lbl4", Item::Lbl4, "Учебный проект", { 1570, 1920, 3000, 360 }, qRgb(0, 255, 255),
        "Times New Roman", 15.75, true, true, false, true, true, false },
    { "lbl5", Item::Lbl5, "Разработчики:", { 240, 2400, 2040, 330 }, qRgb(0, 0, 0),
        "Times New Roman", 14.25, true, true, false, true, true, false },
    { "lbl7", Item::Lbl7, "Учебная мастерская программирования", { 120, 3500, 4215, 375 },
        qRgb(0, 255, 0), "MS Sans Serif", 9.75, false, false, false, false, true, false },
    { "lbl8", Item::Lbl8, "2026", { 3120, 3800, 720, 240 }, qRgb(255, 255, 0), "MS Sans Serif",
        9.75, true, false, false, true, true, false },
    { "lbl6", Item::None, "Авторский коллектив «Эрудан»", { 330, 240, 5145, 330 }, qRgb(0, 0, 255),
        "Arial", 14.25, false, false, false, true, true, true },
};

constexpr QRectF ClientTwips(0, 0, 6015, 4110);
constexpr QRectF FrameTwips(120, 2640, 5775, 735);
constexpr QRectF OkTwips(4320, 3600, 1575, 375);
constexpr int FirstTickMilliseconds = 50;

// A plain top-level widget is announced to screen readers as a mere filler; the about box is
// a dialog.
QAccessibleInterface *aboutBoxAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("frmAbout") && object != nullptr && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Dialog);
    return nullptr;
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    static const bool accessibleAsDialog = (QAccessible::installFactory(aboutBoxAccessible), true);
    Q_UNUSED(accessibleAsDialog);
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("О программе"));
    setWindowIcon(QApplication::windowIcon());

    // The system colour of menus stands behind everything the box draws.
    DesignLook::fillWithMenuColor(this);

    const QRect client = Twips::rectToPixels(ClientTwips, logicalDpiX(), logicalDpiY());
    setFixedSize(client.size());

    createControls();
    new KeepRestored(this); // it has no minimise button; some window managers offer one
    centreOnScreen();
    Form_Load();
}

void frmAbout::createControls()
{
    // Created before the labels, so that the heading lbl5 stays whole above the frame's edge.
    auto *fraDesign = new QFrame(this);
    fraDesign->setObjectName(QStringLiteral("fraDesign"));
    fraDesign->setFrameStyle(QFrame::Box | QFrame::Sunken);
    fraDesign->setAutoFillBackground(true);

    const int labelCount = static_cast<int>(std::size(labelDesigns));
    m_controls.reserve(labelCount + 2);
    for (int i = 0; i < labelCount; ++i)
        addLabel(i);
    m_controls.push_back({ fraDesign, Item::FraDesign, FrameTwips, false });

    // Created last, so that it stays above the labels that slide past it.
    m_cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    m_cmdOk->setObjectName(QStringLiteral("cmdOk"));
    m_cmdOk->setDefault(true);
    connect(m_cmdOk, &QPushButton::clicked, this, &QWidget::close);
    m_controls.push_back({ m_cmdOk, Item::None, OkTwips, false });

    m_tmrText = new QTimer(this);
    m_tmrText->setObjectName(QStringLiteral("tmrText"));
    connect(m_tmrText, &QTimer::timeout, this, &frmAbout::tmrText_Timer);

    // The design state: every label hidden (lbl6 only by its hidden frame), cmdOk visible.
    for (Control &c : m_controls) {
        if (c.autoSize) {
            const QSizeF size
                = Twips::sizeFromPixels(c.widget->sizeHint(), logicalDpiX(), logicalDpiY());
            c.twips.setSize(size);
        }
        place(c);
        const bool isLbl6 = c.widget->parentWidget() == fraDesign;
        c.widget->setVisible(c.widget == m_cmdOk || isLbl6);
    }
}

QLabel *frmAbout::addLabel(int designIndex)
{
    const LabelDesign &d = labelDesigns[designIndex];
    QWidget *container = this;
    if (d.inFrame)
        container = findChild<QFrame *>(QStringLiteral("fraDesign"));
    auto *label = new QLabel(QString::fromUtf8(d.text), container);
    label->setObjectName(QLatin1String(d.name));

    QFont font(QLatin1String(d.family));
    font.setPointSizeF(d.pointSize);
    font.setBold(d.bold);
    font.setItalic(d.italic);
    label->setFont(font);

    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(d.color));
    label->setPalette(pal);
    label->setAutoFillBackground(d.opaque);
    label->setAlignment((d.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    label->setWordWrap(false);

    m_controls.push_back({ label, d.item, d.twips, d.autoSize });
    return label;
}

// The whole window, border and all, is centred: the border is known once the native window
// exists, and a window manager frames it only when it is mapped (see moveEvent).
void frmAbout::centreOnScreen()
{
    create();
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QMargins border = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize outer = isVisible() ? frameGeometry().size() : size().grownBy(border);
    m_centredOuter = outer;
    const QRect area = s->geometry();
    move(area.left() + (area.width() - outer.width()) / 2,
        area.top() + (area.height() - outer.height()) / 2);
}

void frmAbout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    centreOnScreen();
}

bool frmAbout::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    // The box may be gone once its deferred deletion has been handled.
    if (type == QEvent::DeferredDelete)
        return QWidget::event(event);
    const bool handled = QWidget::event(event);
    // A window manager frames the box after it is shown, keeping the client where it was and
    // sending no move; the first paint or activation after that sees the frame, and the box is
    // centred once more by it, from the event loop. After that it stays where it is put.
    if (!m_centredByFrame
        && (type == QEvent::Move || type == QEvent::Paint || type == QEvent::WindowActivate)
        && isVisible() && frameGeometry().size() != size()) {
        m_centredByFrame = true;
        if (frameGeometry().size() != m_centredOuter)
            QMetaObject::invokeMethod(
                this, [this] { centreOnScreen(); }, Qt::QueuedConnection);
    }
    return handled;
}

void frmAbout::Form_Load()
{
    Control &lbl1 = control(Item::Lbl1);
    lbl1.twips.moveTop(-615); // just above the client area
    place(lbl1);
    lbl1.widget->setVisible(true);
    setTimerInterval(FirstTickMilliseconds);
}

// A timer runs while its interval is above zero; an interval of zero stops it.
void frmAbout::setTimerInterval(int milliseconds)
{
    m_tmrText->setInterval(milliseconds);
    if (milliseconds > 0)
        m_tmrText->start();
    else
        m_tmrText->stop();
}

void frmAbout::tmrText_Timer()
{
    setTimerInterval(0);
    if (m_animated)
        return;
    m_animated = true;
    for (const Phase &phase : AboutAnimation::Phases) {
        if (phase.shownFirst != Item::None)
            control(phase.shownFirst).widget->setVisible(true);
        AboutAnimation::forEachValue(phase, [&](float v) { runStep(phase, v); });
    }
}

void frmAbout::runStep(const Phase &phase, float value)
{
    Control &c = control(phase.moved);
    switch (phase.coordinate) {
    case Coordinate::Left:
        c.twips.moveLeft(value);
        moveInSight(c);
        break;
    case Coordinate::Top:
        c.twips.moveTop(value);
        moveInSight(c);
        break;
    case Coordinate::Width:
        // The frame is redrawn at every step, whether or not its pixel width changed.
        c.twips.setWidth(value);
        place(c);
        c.widget->repaint();
        break;
    case Coordinate::Drift: {
        c.twips.translate(1, 1);
        moveInSight(c);
        Control &lbl11 = control(Item::Lbl11);
        lbl11.twips.translate(-1, -1);
        moveInSight(lbl11);
        break;
    }
    }
}

// No other event is handled during the animation, so a move is painted at once, and only when
// it shifts the control by a whole pixel: most twip steps change nothing on the screen.
void frmAbout::moveInSight(Control &c)
{
    if (place(c))
        c.widget->repaint();
}

frmAbout::Control &frmAbout::control(Item item)
{
    for (Control &c : m_controls) {
        if (c.item == item)
            return c;
    }
    Q_UNREACHABLE();
}

QRect frmAbout::pixelGeometry(const Control &c) const
{
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    if (c.autoSize) {
        // Sized to its text: the pixel size comes from the text, so it stays the same wherever
        // the label moves.
        return QRect(
            QPoint(Twips::toPixels(c.twips.left(), dpiX), Twips::toPixels(c.twips.top(), dpiY)),
            c.widget->sizeHint());
    }
    return Twips::rectToPixels(c.twips, dpiX, dpiY);
}

// Places the widget where its twips say; true when that changed its pixel geometry.
bool frmAbout::place(Control &c)
{
    const QRect target = pixelGeometry(c);
    if (c.widget->geometry() == target)
        return false;
    c.widget->setGeometry(target);
    return true;
}

QRectF frmAbout::twipsGeometry(const QString &name) const
{
    for (const Control &c : m_controls) {
        if (c.widget->objectName() == name)
            return c.twips;
    }
    return {};
}

void frmAbout::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    setTimerInterval(0);
    // The object lingers until its deferred deletion: the next showing must build a new one.
    if (theBox == this)
        theBox = nullptr;
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    // cmdOk is the default button: Enter presses it wherever the focus is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_cmdOk->click();
        return;
    }
    QWidget::keyPressEvent(event);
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
