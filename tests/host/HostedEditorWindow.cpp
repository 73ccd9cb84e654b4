/*
 * Opens the plug-in's editor as a top-level JUCE window and follows, through the X server, the
 * window tree that hangs beneath it. The constructor runs the message loop until the chain of
 * largest children under the host window ends in a mapped window of the editor's size, and stores
 * the outcome in embedded. requestSize and the captures use the same tree, and pluginWindow walks
 * it again on every query instead of caching it. Teardown runs the loop before deleting the editor
 * and again after, so queued work finds the editor first alive, then gone. captureWhenSteady
 * compares successive captures only inside the areas given, through samePixels.
 */
#include "HostedEditorWindow.h"

#include "PluginHost.h"

#include <algorithm>

namespace pyrelith::host
{
namespace
{
bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    // Pictures of different sizes, or a null capture, never count as the same, so the first round
    // of captureWhenSteady, which compares against an empty previous image, cannot agree unless
    // areas is empty.
    if (a.isNull() || b.isNull() || a.getBounds() != b.getBounds())
        return false;

    // Clipping keeps reads inside the images, whose bounds are equal by now; an area wholly
    // outside gives an empty loop and counts as the same.
    area = area.getIntersection (a.getBounds());
    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (first.getPixelColour (x, y) != second.getPixelColour (x, y))
                return false;

    return true;
}
} // namespace

HostedEditorWindow::HostedEditorWindow (juce::AudioPluginInstance& instance, const X11Windows& x11)
    : server (x11), editor (instance.createEditorIfNeeded())
{
    // createEditorIfNeeded can give null; the object then stays closed, isOpen() is false and
    // every query returns an empty result.
    if (editor == nullptr)
        return;

    editor->setTopLeftPosition (0, 0);
    // addToDesktop gives the editor its own native peer, whose handle hostWindow() reads; without
    // it there is no root for the X tree walk.
    editor->addToDesktop (0);
    editor->setVisible (true);

    // Ten seconds here, twice the wait in requestSize; a timeout only leaves embedded false and
    // does not fail the test.
    embedded = PluginHost::pumpUntil ([this] { return pluginWindowMatchesHost(); }, 10000);
}

HostedEditorWindow::~HostedEditorWindow()
{
    if (editor != nullptr)
    {
        settleEmbedding();
        closeRightAway();
    }
}

void HostedEditorWindow::settleEmbedding()
{
    PluginHost::pumpMessages (50);
}

void HostedEditorWindow::closeRightAway()
{
    editor.reset();
    // isOpen() turns false, and the destructor then finds editor null and skips a second close.
    embedded = false;

    // Whatever the plug-in had queued for its editor runs now and must find it gone.
    PluginHost::pumpMessages (20);
}

X11Windows::WindowId HostedEditorWindow::hostWindow() const
{
    if (editor == nullptr)
        return 0;

    auto* peer = editor->getPeer();
    // The peer's native handle is used as the X window id; it is zero while the editor is closed
    // or has no peer.
    return peer != nullptr ? (X11Windows::WindowId) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

// The host window holds the embedding window (beside a 1 x 1 helper of its own), which holds the
// plug-in's window: the largest window at each level, down to the last.
X11Windows::WindowId HostedEditorWindow::pluginWindow() const
{
    X11Windows::WindowId deepest = 0;

    // Each level keeps the child with the largest area, and a level with no child of positive area
    // ends the walk. Example: host, then an 800 x 600 embedding window beside a 1 x 1 helper, then
    // an 800 x 600 childless window, which is returned.
    for (auto window = hostWindow(); window != 0;)
    {
        X11Windows::WindowId largest = 0;
        int largestArea = 0;

        for (const auto child : server.children (window))
        {
            const auto area = server.bounds (child);
            // The strict comparison keeps the first of equally large children and never picks a
            // zero-area one.
            if (area.getWidth() * area.getHeight() > largestArea)
            {
                largest = child;
                largestArea = area.getWidth() * area.getHeight();
            }
        }

        window = largest;
        if (window != 0)
            deepest = window;
    }

    return deepest;
}

bool HostedEditorWindow::pluginWindowMatchesHost() const
{
    const auto plugin = pluginWindow();
    // Both levels must match the editor's component size, so a resize counts as done only once the
    // X server shows it on the host window and on the mapped plug-in window.
    return plugin != 0
        && server.isViewable (plugin)
        && server.bounds (plugin).getWidth() == hostBounds().getWidth()
        && server.bounds (plugin).getHeight() == hostBounds().getHeight()
        && server.bounds (hostWindow()).getWidth() == hostBounds().getWidth()
        && server.bounds (hostWindow()).getHeight() == hostBounds().getHeight();
}

juce::Rectangle<int> HostedEditorWindow::hostBounds() const
{
    return editor != nullptr ? editor->getBounds().withZeroOrigin() : juce::Rectangle<int>();
}

juce::Rectangle<int> HostedEditorWindow::pluginWindowBounds() const
{
    return server.bounds (pluginWindow()).withZeroOrigin();
}

juce::Rectangle<int> HostedEditorWindow::requestSize (int width, int height)
{
    if (editor == nullptr)
        return {};

    editor->setSize (width, height);
    // A timeout is not reported; the caller sees it only through the size returned.
    PluginHost::pumpUntil ([this] { return pluginWindowMatchesHost(); }, 5000);
    return hostBounds();
}

juce::Image HostedEditorWindow::capture() const
{
    server.sync();
    return server.capture (hostWindow());
}

juce::Image HostedEditorWindow::captureWhenSteady (const std::vector<juce::Rectangle<int>>& areas)
{
    juce::Image previous;
    int agreeing = 0;

    // At most 50 rounds of 100 ms, about five seconds of message loop, before a null image is
    // returned.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        PluginHost::pumpMessages (100);
        auto current = capture();
        // With an empty areas list all_of is true, so the first round already agrees and the
        // second capture is returned.
        const auto same = std::all_of (areas.begin(), areas.end(), [&] (auto area) { return samePixels (previous, current, area); });
        // Any difference restarts the count. Example: captures A, then B equal to A, then C equal
        // to B: C is returned in the third round.
        agreeing = same ? agreeing + 1 : 0;

        if (agreeing == 2)
            return current;

        previous = std::move (current);
    }

    return {};
}
} // namespace pyrelith::host
