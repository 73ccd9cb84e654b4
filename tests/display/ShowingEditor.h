#pragma once

// The editor on the desktop of the X server that ctest starts for the display tests (Xvfb).

#include "unit/EditorTestSupport.h"

#include <X11/Xlib.h>

#include <functional>

namespace editortest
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

inline const WindowManagerAtoms windowManagerAtoms;

struct ShowingEditor : EditorFixture
{
    void SetUp() override
    {
        ASSERT_NE (windowManagerAtoms.display, nullptr) << "no X display";
        openEditor();
        show();
    }

    void show()
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_TRUE (pumpUntil ([&] { return editor->isShowing(); }));
    }

    void hide()
    {
        editor->removeFromDesktop();
        ASSERT_FALSE (editor->isShowing());
    }

    // Long enough for several of the editor's 33 ms ticks, which bring host changes to the
    // screen, even in a slow sanitizer build on a busy machine.
    void settle() { pumpUntil ([] { return false; }, 300); }

    void settleUntil (const std::function<bool()>& shown) { EXPECT_TRUE (pumpUntil (shown)); }

    juce::Slider& band (int stage) const { return Access::bandSliders (*editor)[(size_t) stage]; }

    std::vector<std::vector<float>> previews() const
    {
        std::vector<std::vector<float>> all;
        for (const auto& screen : Access::moduleScreens (*editor))
            all.push_back (screen.waveform);
        return all;
    }
};
} // namespace editortest
