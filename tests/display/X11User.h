#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace displaytest
{
// A user at the X server, as a window manager and real input devices would reach the editor's
// window: a plain top-level window of its own stands for the host's window, which a
// click-to-focus window manager focuses at every click, and the mouse and keyboard are driven
// through the server's input test extension (XTEST), so that events arrive in the order the
// server makes them. Every call waits until the server has handled it; none runs JUCE's
// message loop, which the caller does when the editor is to see the events.
class X11User
{
public:
    // Opens a connection of its own and shows the host's window at the bottom left of the screen.
    X11User();
    ~X11User();

    X11User (const X11User&) = delete;
    X11User& operator= (const X11User&) = delete;

    // Whether the connection, the extension and the host's window are there.
    bool isReady() const;

    // Moves the X input focus to the host's window, as the window manager does before a click
    // reaches the window under it.
    void focusHostWindow() const;

    // The first mouse button at a screen point.
    void press (juce::Point<int> screenPosition) const;
    void release() const;

    // Presses and releases the key of each character (digits, '.', '-' and lower-case letters).
    void type (const char* text) const;
    void pressReturn() const;
    void pressEscape() const;

private:
    void pressKey (unsigned long keySymbol) const;

    struct DisplayCloser
    {
        void operator() (void* display) const noexcept;
    };

    std::unique_ptr<void, DisplayCloser> display;
    unsigned long hostWindow = 0;
};
} // namespace displaytest
