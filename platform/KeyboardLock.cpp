#include "platform/KeyboardLock.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
HHOOK keyboardHook = nullptr;

LRESULT CALLBACK swallowSwitchKeys(int code, WPARAM message, LPARAM data)
{
    if (code == HC_ACTION
        && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP
            || message == WM_SYSKEYUP)) {
        const auto *key = reinterpret_cast<const KBDLLHOOKSTRUCT *>(data);
        const bool alt = (key->flags & LLKHF_ALTDOWN) != 0;
        const bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
        if (KeyboardLock::swallowsKey(int(key->vkCode), alt, ctrl))
            return 1;
    }
    return CallNextHookEx(keyboardHook, code, message, data);
}
#endif

} // namespace

KeyboardLock::KeyboardLock(QObject *parent)
    : QObject(parent)
{ }

KeyboardLock::~KeyboardLock()
{
    release();
}

bool KeyboardLock::swallowsKey(int virtualKey, bool altDown, bool ctrlDown)
{
    switch (virtualKey) {
    case LeftWin:
    case RightWin:
    case Apps:
        return true;
    case Tab:
        return altDown;
    case Escape:
        return altDown || ctrlDown;
    default:
        return false;
    }
}

bool KeyboardLock::hold(QWindow *window)
{
    if (window == nullptr)
        return false;
    if (m_window != window) {
        release();
        m_window = window;
        QGuiApplication::instance()->installEventFilter(this);
    }
    return grab();
}

bool KeyboardLock::grab()
{
#ifdef Q_OS_WIN
    if (keyboardHook == nullptr)
        keyboardHook
            = SetWindowsHookExW(WH_KEYBOARD_LL, swallowSwitchKeys, GetModuleHandleW(nullptr), 0);
    return keyboardHook != nullptr;
#else
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !m_window)
        return false;
    return m_window->setKeyboardGrabEnabled(true);
#endif
}

void KeyboardLock::release()
{
    if (!m_window)
        return;
    QGuiApplication::instance()->removeEventFilter(this);
#ifdef Q_OS_WIN
    if (keyboardHook != nullptr) {
        UnhookWindowsHookEx(keyboardHook);
        keyboardHook = nullptr;
    }
#else
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        m_window->setKeyboardGrabEnabled(false);
#endif
    m_window = nullptr;
}

bool KeyboardLock::eventFilter(QObject *watched, QEvent *event)
{
    // A menu that closes lets the X grab go (it held it while open), and a window that was not
    // yet on screen could not take it: the grab is taken again once the event is through.
    const QEvent::Type type = event->type();
    if (watched->isWindowType()
        && (type == QEvent::Hide || type == QEvent::Expose || type == QEvent::WindowActivate)
        && !m_regrabPending && m_window) {
        m_regrabPending = true;
        QTimer::singleShot(0, this, [this] {
            m_regrabPending = false;
            if (m_window)
                grab();
        });
    }
    return QObject::eventFilter(watched, event);
}
