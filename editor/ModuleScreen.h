#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>
#include <vector>

namespace pyrelith::ui
{
// A stage's small display: a dark rounded panel with the stage's name, a faint scrolling
// reference sine and, over it, one cycle of a sine as the stage's transfer curve shapes it.
// The editor writes title, accent, waveform and the title's room directly and repaints; the
// display only scrolls.
class ModuleScreen : public juce::Component,
                     public juce::Timer
{
public:
    ModuleScreen();
    ~ModuleScreen() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // Scroll position in cycles, in [0, 1).
    float getPhase() const noexcept { return phase; }

    juce::String title { "MODULE" };
    juce::Colour accent { 0xff00ffff };
    std::vector<float> waveform; // one cycle of the shaped, peak-normalised sine

    // Where the title's room ends, in the display's own coordinates: the owner sets it to the left
    // edge of whatever it lays over the display's top right. The title keeps a small gap from it,
    // and never passes the inset it keeps from the display's right edge either.
    int titleRoomEnd = std::numeric_limits<int>::max();

    // The font the title is drawn with, starting titleLeft pixels from the display's left edge:
    // bold and max (height x 0.15, 9) high where the title fits its room; where it does not, as
    // much smaller as it needs down to minimumTitleHeight, and below that squeezed horizontally.
    // Where there is no room at all, no title is drawn.
    juce::Font getTitleFont() const;

    // What lies behind the display in its owner, at the display's own size. With it the display
    // paints every one of its pixels, the backdrop showing in its rounded corners, and is opaque:
    // its scrolling then repaints nothing of its owner. Without it (a null image) the corners are
    // see-through. The owner hands it a new one whenever the display's size or its own picture
    // changes.
    void setBackdrop (const juce::Image& pixelsBehind);

    static constexpr int timerIntervalMs = 33;
    static constexpr float phaseStepPerTick = 0.006f;
    static constexpr int pointsPerCurve = 128;
    static constexpr float titleLeft = 9.0f;
    static constexpr float minimumTitleHeight = 7.0f;

    // Where the curves are drawn: left edge x, width, centre line y and amplitude.
    struct WaveBox
    {
        float x = 0.0f, width = 0.0f, centreY = 0.0f, amplitude = 0.0f;
    };

    static WaveBox computeWaveBox (float width, float height) noexcept;

    // The part of the display that scrolling may change: the wave box with the reach of the
    // curves' strokes. A tick repaints the part of it the curves actually cover.
    juce::Rectangle<int> curveArea() const noexcept;

private:
    // The stroked outlines of both curves, kept between paints: the timer builds them for each
    // new phase (it needs their bounds to repaint just where they lie), and a paint at an
    // unchanged phase, size and waveform only fills them again. Rebuilding reuses the paths'
    // storage.
    struct CurveCacheKey
    {
        WaveBox box;
        float phase = -1.0f;
        float pixelScale = 0.0f;
    };

    // The title's text and font, measured again only when the title, the size or the room
    // changes rather than on every one of the 30 repaints a second.
    struct TitleFit
    {
        juce::String title;
        int width = -1, height = -1, roomEnd = 0;
        juce::String text;
        juce::Font font;
        float room = 0.0f;
    };

    // Panel, outline, title and centre line: everything beneath the curves.
    void paintBackground (juce::Graphics& g) const;
    void paintPanel (juce::Graphics& g, float width, float height) const;
    void paintBackdropCorners (juce::Graphics& g, float corner) const;
    void paintTitle (juce::Graphics& g, float height) const;
    const TitleFit& currentTitleFit() const;
    void paintCentreLine (juce::Graphics& g, const WaveBox& box) const;
    void updateCurveOutlines (const WaveBox& box, float pixelScale);
    juce::Rectangle<int> drawnCurveBounds() const noexcept;
    bool curvesAreCurrent (const WaveBox& box, float pixelScale) const noexcept;
    void buildReferencePath (const WaveBox& box);
    void buildPreviewPath (const WaveBox& box);

    float phase = 0.0f;
    juce::Image backdrop;

    mutable TitleFit titleFit;

    CurveCacheKey cachedKey;
    std::vector<float> cachedWaveform;
    juce::Path curvePath;
    juce::Path referenceOutline, previewGlowOutline, previewLineOutline;
    bool previewVisible = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModuleScreen)
};
} // namespace pyrelith::ui
