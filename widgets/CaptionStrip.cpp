#include "widgets/CaptionStrip.h"

#include "platform/WindowSystem.h"
#include "widgets/DesignLook.h"
#include "widgets/WindowTitle.h"

#include <QEvent>

CaptionStrip *CaptionStrip::addTo(QWidget *window)
{
    return addTo(window, Platform::windowManagerMissing());
}

CaptionStrip *CaptionStrip::addTo(QWidget *window, bool shown)
{
    if (!shown || window == nullptr)
        return nullptr;
    return new CaptionStrip(window);
}

CaptionStrip::CaptionStrip(QWidget *window)
    : QLabel(window)
{
    setObjectName(QStringLiteral("lblCaption"));
    setAlignment(Qt::AlignCenter);
    setFont(DesignLook::sansSerif(true));
    // The colours of a title bar: the highlight and its text.
    setAutoFillBackground(true);
    QPalette strip = palette();
    strip.setColor(QPalette::Window, strip.color(QPalette::Highlight));
    strip.setColor(QPalette::WindowText, strip.color(QPalette::HighlightedText));
    setPalette(strip);
    setContentsMargins(6, 3, 6, 3);
    QMargins around = window->contentsMargins();
    around.setTop(around.top() + sizeHint().height());
    window->setContentsMargins(around);
    window->installEventFilter(this);
    follow();
    show();
}

bool CaptionStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()
        && (event->type() == QEvent::Resize || event->type() == QEvent::WindowTitleChange
            || event->type() == QEvent::ModifiedChange))
        follow();
    return QLabel::eventFilter(watched, event);
}

void CaptionStrip::follow()
{
    const auto *window = parentWidget();
    setText(WindowTitle::shown(*window));
    setGeometry(0, 0, window->width(), sizeHint().height());
    raise();
}
