/*
 * Opens its own Xlib connection and uses it to query window geometry, map state and children, to
 * copy a window's pixels into a juce::Image, and to inject pointer drags through the XTEST
 * extension. The constructor installs a process-wide error handler that returns 0, so a failed
 * request (for example on a window that has gone) comes back as a zero status rather than ending
 * the process; each method turns that status into an empty result. The display pointer is kept as
 * void* behind a custom deleter, so the header does not need Xlib's types. capture depends on
 * bounds for both the open check and the size.
 */
#include "X11Windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace pyrelith::host
{
namespace
{
Display* asDisplay (void* display) noexcept
{
    return static_cast<Display*> (display);
}

// A missing window must fail the test that asked, not end the process as Xlib's default does.
int ignoreErrors (Display*, XErrorEvent*)
{
    return 0;
}

// Counts the zero bits below a mask's lowest set bit. For example, 0xff0000 gives 16 and 0x0000ff
// gives 0; a zero mask stops the loop at once and gives 0.
int channelShift (unsigned long mask) noexcept
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
} // namespace

void X11Windows::DisplayCloser::operator() (void* d) const noexcept
{
    XCloseDisplay (asDisplay (d));
}

X11Windows::X11Windows()
    : display (XOpenDisplay (nullptr))
{
    XSetErrorHandler (ignoreErrors);
}

X11Windows::~X11Windows() = default;

juce::Rectangle<int> X11Windows::bounds (WindowId window) const
{
    // Zero-initialised, because XGetWindowAttributes returns 0 and may leave the struct unfilled
    // when the window is missing.
    XWindowAttributes attributes {};

    if (! isOpen() || XGetWindowAttributes (asDisplay (display.get()), window, &attributes) == 0)
        return {};

    // Per Xlib, x and y are relative to the parent window's origin, not to the screen.
    return { attributes.x, attributes.y, attributes.width, attributes.height };
}

bool X11Windows::isViewable (WindowId window) const
{
    XWindowAttributes attributes {};
    return isOpen()
        && XGetWindowAttributes (asDisplay (display.get()), window, &attributes) != 0
        && attributes.map_state == IsViewable;
}

std::vector<X11Windows::WindowId> X11Windows::children (WindowId window) const
{
    std::vector<WindowId> result;
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;

    if (isOpen() && XQueryTree (asDisplay (display.get()), window, &root, &parent, &list, &count) != 0)
    {
        // The IDs are copied into the vector before Xlib's list is freed. XQueryTree lists
        // children in stacking order, bottom-most first.
        result.assign (list, list + count);
        XFree (list);
    }

    return result;
}

juce::Image X11Windows::capture (WindowId window) const
{
    const auto area = bounds (window);

    if (area.isEmpty())
        return {};

    // The whole window from its own origin, at the size bounds reported. A window resized between
    // the two requests can make XGetImage fail, and that failure is caught below.
    auto* image = XGetImage (asDisplay (display.get()), window, 0, 0, (unsigned) area.getWidth(),
                             (unsigned) area.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    // Each mask becomes a shift that moves its channel down to the low bits: with masks 0xff0000,
    // 0xff00 and 0xff, the pixel 0x336699 gives red 0x33, green 0x66 and blue 0x99.
    const int redShift = channelShift (image->red_mask);
    const int greenShift = channelShift (image->green_mask);
    const int blueShift = channelShift (image->blue_mask);

    // No clearing is needed, because every pixel is written below.
    juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    {
        // Scoped in braces, so the bitmap data is released before the image is returned.
        const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto value = XGetPixel (image, x, y);
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((value & image->red_mask) >> redShift),
                                                           (juce::uint8) ((value & image->green_mask) >> greenShift),
                                                           (juce::uint8) ((value & image->blue_mask) >> blueShift)));
            }
    }

    // Frees both the XImage and its pixel data.
    XDestroyImage (image);
    return result;
}

void X11Windows::sync() const
{
    // False keeps the events already queued instead of discarding them.
    if (isOpen())
        XSync (asDisplay (display.get()), False);
}

bool X11Windows::drag (juce::Point<int> from, juce::Point<int> to, int steps, const std::function<void()>& between) const
{
    auto* d = asDisplay (display.get());
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (! isOpen() || ! XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor))
        return false;

    // After each fake event, the round trip waits until the server has handled it, and then
    // `between` lets the host dispatch the result.
    const auto send = [&] (auto&& fakeEvent)
    {
        fakeEvent();
        XSync (d, False);
        between();
    };

    // A screen of -1 tells XTest to use the screen the pointer is currently on.
    const auto moveTo = [&] (juce::Point<int> p) { send ([&] { XTestFakeMotionEvent (d, -1, p.x, p.y, CurrentTime); }); };

    moveTo (from);
    send ([&] { XTestFakeButtonEvent (d, 1, True, CurrentTime); });

    // Integer interpolation that ends exactly at `to`: from (0,0) to (100,0) in 3 steps moves to
    // 33, 66, then 100. With steps of zero or less, the button is pressed and released at `from`.
    for (int step = 1; step <= steps; ++step)
        moveTo (from + (to - from) * step / steps);

    send ([&] { XTestFakeButtonEvent (d, 1, False, CurrentTime); });
    return true;
}
} // namespace pyrelith::host
