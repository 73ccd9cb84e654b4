#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace editortest
{
// What a window shows when its component repaints only the areas it asks for: a picture kept
// between refreshes, into which each refresh paints the component clipped to the areas asked for
// since the last one, as JUCE's window peer does. Comparing it with a full paint of the same state
// shows any pixel that a change left stale on screen.
//
// The requests are caught by a cached-image hook on the component, which JUCE tells of every
// repaint of the component and of its children before passing it on to the window.
class ScreenModel
{
public:
    explicit ScreenModel (juce::Component& componentToWatch)
        : component (componentToWatch),
          screen (paintWhole())
    {
        listen();
    }

    ~ScreenModel() { component.setCachedComponentImage (nullptr); }

    ScreenModel (const ScreenModel&) = delete;
    ScreenModel& operator= (const ScreenModel&) = delete;

    // Paints the areas asked for since the last refresh into the kept picture and returns them.
    juce::RectangleList<int> refresh()
    {
        auto areas = requested;
        requested.clear();

        // The hook would swallow the painting, so it steps aside for it.
        component.setCachedComponentImage (nullptr);
        {
            juce::Graphics g (screen);

            for (const auto& area : areas)
                screen.clear (area);

            g.reduceClipRegion (areas);
            component.paintEntireComponent (g, true);
        }
        listen();
        return areas;
    }

    // The component painted whole, as a new window would show it.
    juce::Image paintWhole() const
    {
        juce::Image picture (juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                             juce::SoftwareImageType());
        juce::Graphics g (picture);
        component.paintEntireComponent (g, true);
        return picture;
    }

    const juce::Image& shown() const noexcept { return screen; }

private:
    struct RequestHook : juce::CachedComponentImage
    {
        RequestHook (juce::RectangleList<int>& areasToFill, juce::Rectangle<int> bounds)
            : areas (areasToFill), whole (bounds) {}

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { areas.add (whole); return true; }
        bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area.getIntersection (whole)); return true; }
        void releaseResources() override {}

        juce::RectangleList<int>& areas;
        const juce::Rectangle<int> whole;
    };

    void listen()
    {
        component.setCachedComponentImage (new RequestHook (requested, component.getLocalBounds()));
        requested.clear(); // installing the hook asks for a whole repaint that nothing changed
    }

    juce::Component& component;
    juce::RectangleList<int> requested;
    juce::Image screen;
};
} // namespace editortest
