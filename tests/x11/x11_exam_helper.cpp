// Another program on the display, as the exam mode meets it:
//
//   x11_exam_helper grab
//     tries to take the keyboard (XGrabKeyboard on the root window) and prints what the server
//     answered: "AlreadyGrabbed" while another client holds it, "GrabSuccess" otherwise (then
//     lets it go at once).
//   x11_exam_helper close WINDOW
//     asks the window to close as a window manager does: WM_DELETE_WINDOW, straight to it.
//   x11_exam_helper netclose WINDOW
//     asks the window manager to close it (_NET_CLOSE_WINDOW to the root window).
//   x11_exam_helper steal
//     shows a window of its own and gives it the focus (with a window manager, through it too),
//     prints "S", and keeps it until its standard input ends.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void sendClientMessage(
    Display *display, Window to, Window about, Atom type, long data0, long eventMask)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = about;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = data0;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, to, False, eventMask, &event);
    XFlush(display);
}

int grab(Display *display)
{
    const int status = XGrabKeyboard(
        display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    switch (status) {
    case GrabSuccess:
        std::puts("GrabSuccess");
        XUngrabKeyboard(display, CurrentTime);
        break;
    case AlreadyGrabbed:
        std::puts("AlreadyGrabbed");
        break;
    default:
        std::printf("status %d\n", status);
    }
    XSync(display, False);
    return 0;
}

int steal(Display *display)
{
    const Window root = DefaultRootWindow(display);
    const Window window = XCreateSimpleWindow(display, root, 100, 100, 300, 200, 0, 0, 0xFF0000);
    XStoreName(display, window, "x11_exam_helper");
    // Waits until it is on screen, or the focus cannot go to it.
    XSelectInput(display, window, ExposureMask);
    XMapRaised(display, window);
    XEvent event;
    XWindowEvent(display, window, ExposureMask, &event);
    sendClientMessage(display, root, window, XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 2,
        SubstructureRedirectMask | SubstructureNotifyMask);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    std::puts("S");
    std::fflush(stdout);
    while (std::getchar() != EOF) { }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("x11_exam_helper: no display\n", stderr);
        return 2;
    }
    if (argc == 2 && std::strcmp(argv[1], "grab") == 0)
        return grab(display);
    if (argc == 2 && std::strcmp(argv[1], "steal") == 0)
        return steal(display);
    if (argc == 3
        && (std::strcmp(argv[1], "close") == 0 || std::strcmp(argv[1], "netclose") == 0)) {
        const Window window = Window(std::strtoul(argv[2], nullptr, 0));
        if (std::strcmp(argv[1], "close") == 0) {
            sendClientMessage(display, window, window, XInternAtom(display, "WM_PROTOCOLS", False),
                long(XInternAtom(display, "WM_DELETE_WINDOW", False)), NoEventMask);
        } else {
            sendClientMessage(display, DefaultRootWindow(display), window,
                XInternAtom(display, "_NET_CLOSE_WINDOW", False), 0,
                SubstructureRedirectMask | SubstructureNotifyMask);
        }
        XSync(display, False);
        return 0;
    }
    std::fputs("usage: x11_exam_helper grab | steal | close WINDOW | netclose WINDOW\n", stderr);
    return 2;
}
