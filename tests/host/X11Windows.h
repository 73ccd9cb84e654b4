#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <vector>

namespace pyrelith::host
{
// The X server's own view of windows: their sizes, their children and their pixels as the server
// holds them, which includes a plug-in's window embedded by another X client.
class X11Windows
{
public:
    using WindowId = unsigned long;

    // A connection of its own to the display named by DISPLAY; isOpen() tells whether it worked.
    X11Windows();
    ~X11Windows();

    X11Windows (const X11Windows&) = delete;
    X11Windows& operator= (const X11Windows&) = delete;

    bool isOpen() const noexcept { return display != nullptr; }

    // Empty when the window does not exist (any more).
    juce::Rectangle<int> bounds (WindowId window) const;
    bool isViewable (WindowId window) const;
    std::vector<WindowId> children (WindowId window) const;

    // The window and everything inside it as shown on screen; a null image on failure.
    juce::Image capture (WindowId window) const;

    // Waits until the server has handled every request made so far, by any client, as far as
    // this connection can tell (a round trip).
    void sync() const;

    // A drag with the first mouse button from one screen point to another in even steps, made
    // by the server's input test extension (XTEST), so that it reaches whichever window lies
    // under the pointer exactly as a user's mouse does. `between` runs after every event (the
    // host's message loop, which delivers them). False when the extension is missing.
    bool drag (juce::Point<int> from, juce::Point<int> to, int steps, const std::function<void()>& between) const;

private:
    struct DisplayCloser
    {
        void operator() (void* display) const noexcept;
    };

    std::unique_ptr<void, DisplayCloser> display;
};
} // namespace pyrelith::host
