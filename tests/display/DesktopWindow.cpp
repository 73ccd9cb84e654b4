#include "DesktopWindow.h"

#include <X11/Xlib.h>

namespace displaytest
{
namespace
{
// A bare X server runs no window manager, so the window-manager atoms that JUCE only looks up
// do not exist, and JUCE would set window properties named None, which the server refuses. They
// are created here, before main initialises JUCE; the connection stays open until the program
// ends so that the server does not reset (and forget them) between clients.
struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        if (display == nullptr)
            return;

        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_FRAME_EXTENTS",
                                  "_MOTIF_WM_HINTS" })
            XInternAtom (display, name, False);

        XSync (display, False);
    }

    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    WindowManagerAtoms (const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;

    ::Display* const display = XOpenDisplay (nullptr);
};

const WindowManagerAtoms windowManagerAtoms;
} // namespace

bool hasDisplay() noexcept
{
    return windowManagerAtoms.display != nullptr;
}
} // namespace displaytest
