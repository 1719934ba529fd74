/*
 * Finds out whether an X11 window manager is running, and brings a window to the front even when
 * none is. The X11 queries share Qt's own xcb connection and are compiled only where the build has
 * xcb. Without that connection the check answers false, and activation stops at Qt's own request.
 * activateFromOutside() asks windowManagerMissing() before it sets the focus itself.
 */
#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef ERUDAN_HAVE_XCB
#if QT_CONFIG(xcb)
#define ERUDAN_ASK_X11 1
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif
#endif

namespace Platform {

#ifdef ERUDAN_ASK_X11
namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // The 1 is only_if_exists: a name not yet interned gives XCB_ATOM_NONE instead of creating an
    // atom.
    const xcb_intern_atom_cookie_t cookie
        = xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    // The caller owns an xcb reply and must free it, so the atom is copied out first.
    std::free(reply);
    return atom;
}

// The window a window's property of type WINDOW names, or none.
xcb_window_t windowProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    const xcb_get_property_cookie_t cookie
        = xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return XCB_WINDOW_NONE;
    xcb_window_t named = XCB_WINDOW_NONE;
    // A property that is not set still brings a reply, of type none and length 0. Type, format and
    // length are therefore all checked before the four bytes are copied.
    if (reply->type == XCB_ATOM_WINDOW && reply->format == 32
        && xcb_get_property_value_length(reply) >= int(sizeof(xcb_window_t)))
        std::memcpy(&named, xcb_get_property_value(reply), sizeof named);
    std::free(reply);
    return named;
}

} // namespace
#endif

bool windowManagerMissing()
{
#ifdef ERUDAN_ASK_X11
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr)
        return false;
    xcb_connection_t *connection = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr)
        return false;
    // An EWMH window manager names its own check window on the root window, and that window
    // names itself again; a manager that is gone leaves a name pointing nowhere.
    const xcb_atom_t check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    // A property cannot exist without its atom, so no manager has set one.
    if (check == XCB_ATOM_NONE)
        return true;
    const xcb_window_t manager = windowProperty(connection, screen->root, check);
    // If the named window was destroyed, the second query fails and gives XCB_WINDOW_NONE, which
    // differs from manager.
    return manager == XCB_WINDOW_NONE || windowProperty(connection, manager, check) != manager;
#else
    return false;
#endif
}

void activateFromOutside(QWindow *window)
{
    if (window == nullptr)
        return;
    window->raise();
    window->requestActivate();
#ifdef ERUDAN_ASK_X11
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr || !windowManagerMissing())
        return;
    xcb_set_input_focus(
        x11->connection(), XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->winId()), XCB_CURRENT_TIME);
    // xcb buffers requests; without the flush the focus change could wait for later traffic.
    xcb_flush(x11->connection());
#endif
}

} // namespace Platform
