/*
 * Drives an X server the way a user would: it opens its own connection, maps a small top-level
 * window that stands for a host's window, and waits until the window is mapped. It then sends
 * focus changes, button presses and key presses through XTEST. Each sending method ends with
 * XSync, so the server has handled the requests before the call returns. The destructor destroys
 * the window before the members are destroyed, so the connection is closed by DisplayCloser after
 * that.
 */
#include "X11User.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace displaytest
{
namespace
{
Display* asDisplay (void* display) noexcept
{
    return static_cast<Display*> (display);
}

// Below the editor's window, which the display tests put at the top left of the screen.
constexpr int hostWindowX = 0;
// A 60 by 60 window at (0, 900).
constexpr int hostWindowY = 900;
constexpr unsigned hostWindowSize = 60;

bool hasTestExtension (Display* d)
{
    // Only the return value matters; the four outputs are filled and then ignored.
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor) != 0;
}
} // namespace

void X11User::DisplayCloser::operator() (void* d) const noexcept
{
    // std::unique_ptr calls this only for a non-null connection.
    XCloseDisplay (asDisplay (d));
}

X11User::X11User()
    : display (XOpenDisplay (nullptr))
{
    auto* d = asDisplay (display.get());

    // If no connection opens, hostWindow stays 0, so isReady reports false and the destructor
    // skips the window.
    if (d == nullptr)
        return;

    hostWindow = XCreateSimpleWindow (d, DefaultRootWindow (d), hostWindowX, hostWindowY, hostWindowSize,
                                      hostWindowSize, 0, 0, 0);
    // Selecting structure events is what lets the MapNotify for the wait below arrive.
    XSelectInput (d, hostWindow, StructureNotifyMask);
    XMapWindow (d, hostWindow);

    // Only a window that is mapped can take the input focus.
    XEvent event {};
    do
        XWindowEvent (d, hostWindow, StructureNotifyMask, &event);
    while (event.type != MapNotify);
}

X11User::~X11User()
{
    if (auto* d = asDisplay (display.get()); d != nullptr && hostWindow != 0)
        XDestroyWindow (d, hostWindow);
}

bool X11User::isReady() const
{
    return display != nullptr && hostWindow != 0 && hasTestExtension (asDisplay (display.get()));
}

void X11User::focusHostWindow() const
{
    auto* d = asDisplay (display.get());
    // With RevertToParent, the focus falls back to the window's parent if the window becomes
    // unviewable.
    XSetInputFocus (d, hostWindow, RevertToParent, CurrentTime);
    XSync (d, False);
}

void X11User::press (juce::Point<int> screenPosition) const
{
    auto* d = asDisplay (display.get());
    // A screen number of -1 moves the pointer on the current screen. The pointer moves first, so
    // the button goes down at that point.
    XTestFakeMotionEvent (d, -1, screenPosition.x, screenPosition.y, CurrentTime);
    XTestFakeButtonEvent (d, 1, True, CurrentTime);
    XSync (d, False);
}

void X11User::release() const
{
    auto* d = asDisplay (display.get());
    XTestFakeButtonEvent (d, 1, False, CurrentTime);
    XSync (d, False);
}

void X11User::type (const char* text) const
{
    // Latin-1 characters are their own key symbols.
    for (auto* c = text; *c != 0; ++c)
        pressKey ((unsigned long) (unsigned char) *c);
}

void X11User::pressReturn() const
{
    pressKey (XK_Return);
}

void X11User::pressEscape() const
{
    pressKey (XK_Escape);
}

void X11User::pressKey (unsigned long keySymbol) const
{
    auto* d = asDisplay (display.get());
    const auto keyCode = XKeysymToKeycode (d, (KeySym) keySymbol);
    XTestFakeKeyEvent (d, keyCode, True, CurrentTime);
    XTestFakeKeyEvent (d, keyCode, False, CurrentTime);
    XSync (d, False);
}
} // namespace displaytest
