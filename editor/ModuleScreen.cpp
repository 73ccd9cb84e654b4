#include "ModuleScreen.h"
#include "OnScreen.h"

#include <cmath>

namespace pyrelith::ui
{
namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float referenceScale = 0.85f;
constexpr float glowStrokeWidth = 2.6f;
constexpr float lineStrokeWidth = 1.3f;

// How far a stroke reaches beyond the points of its curve: a mitred corner up to three stroke
// widths (JUCE's miter limit), and a pixel of anti-aliasing.
constexpr float strokeReach = 3.0f * glowStrokeWidth + 1.0f;

// What the title keeps clear of the control beside it: a twentieth of the display's height,
// never less than 2 pixels.
float titleGap (float height) noexcept
{
    return juce::jmax (2.0f, height * 0.05f);
}

// Shrinking keeps the letters' shapes, so it comes first; squeezing only takes over at the
// smallest readable height. Font widths grow in proportion to the height.
juce::Font fitFont (const juce::String& text, float preferredHeight, float room)
{
    juce::Font font (preferredHeight, juce::Font::bold);
    const auto width = font.getStringWidthFloat (text);

    if (width <= room)
        return font;

    font.setHeight (juce::jmax (ModuleScreen::minimumTitleHeight, preferredHeight * room / width));
    const auto smallerWidth = font.getStringWidthFloat (text);

    if (smallerWidth > room)
        font.setHorizontalScale (room / smallerWidth);

    return font;
}
} // namespace

ModuleScreen::ModuleScreen()
{
    startTimer (timerIntervalMs);
}

ModuleScreen::~ModuleScreen()
{
    stopTimer();
}

void ModuleScreen::timerCallback()
{
    // A hidden editor's displays stay still and cost nothing beyond the empty tick.
    if (! isOnScreen (*this))
        return;

    phase += phaseStepPerTick;
    if (phase >= 1.0f)
        phase -= 1.0f;

    // Only the curves move: panel, frame and title stay as they are. Once a paint has told the
    // curves' pixel scale, they are built for the new phase here, and just where they were and
    // where they now are is repainted; until then the whole area they may sweep.
    if (cachedKey.pixelScale > 0.0f)
    {
        const auto before = drawnCurveBounds();
        updateCurveOutlines (computeWaveBox ((float) getWidth(), (float) getHeight()), cachedKey.pixelScale);
        repaint (before.getUnion (drawnCurveBounds()).getIntersection (getLocalBounds()));
    }
    else
    {
        repaint (curveArea());
    }
}

// The curves' outlines with a pixel of anti-aliasing around them.
juce::Rectangle<int> ModuleScreen::drawnCurveBounds() const noexcept
{
    auto bounds = referenceOutline.getBounds();

    if (previewVisible)
        bounds = bounds.getUnion (previewGlowOutline.getBounds()).getUnion (previewLineOutline.getBounds());

    return bounds.getSmallestIntegerContainer().expanded (1);
}

juce::Rectangle<int> ModuleScreen::curveArea() const noexcept
{
    const auto box = computeWaveBox ((float) getWidth(), (float) getHeight());
    const juce::Rectangle<float> swept (box.x, box.centreY - box.amplitude, box.width, 2.0f * box.amplitude);
    return swept.expanded (strokeReach).getSmallestIntegerContainer().getIntersection (getLocalBounds());
}

ModuleScreen::WaveBox ModuleScreen::computeWaveBox (float width, float height) noexcept
{
    juce::Rectangle<float> area (10.0f, 6.0f, juce::jmax (0.0f, width - 20.0f), juce::jmax (0.0f, height - 12.0f));
    area.removeFromTop (juce::jmin (height * 0.34f, area.getHeight()));
    area.removeFromBottom (juce::jmin (height * 0.2f, area.getHeight()));

    const auto fullWidth = area.getWidth();
    const auto boxWidth = 0.7f * fullWidth;

    WaveBox box;
    box.x = 10.0f + (fullWidth - boxWidth) * 0.5f;
    box.width = boxWidth;
    box.centreY = area.getY() + area.getHeight() * 0.5f;
    box.amplitude = area.getHeight() * 0.44f;
    return box;
}

void ModuleScreen::paint (juce::Graphics& g)
{
    paintBackground (g);
    updateCurveOutlines (computeWaveBox ((float) getWidth(), (float) getHeight()),
                         g.getInternalContext().getPhysicalPixelScaleFactor());

    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillPath (referenceOutline);

    if (previewVisible)
    {
        g.setColour (accent.withAlpha (0.3f));
        g.fillPath (previewGlowOutline);
        g.setColour (accent.brighter (0.3f));
        g.fillPath (previewLineOutline);
    }
}

void ModuleScreen::paintBackground (juce::Graphics& g) const
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    paintPanel (g, width, height);
    paintTitle (g, height);
    paintCentreLine (g, computeWaveBox (width, height));
}

void ModuleScreen::paintCentreLine (juce::Graphics& g, const WaveBox& box) const
{
    if (box.width <= 0.0f)
        return;

    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawHorizontalLine ((int) box.centreY, box.x, box.x + box.width);
}

void ModuleScreen::setBackdrop (const juce::Image& pixelsBehind)
{
    backdrop = pixelsBehind;
    setOpaque (backdrop.isValid() && backdrop.getWidth() == getWidth() && backdrop.getHeight() == getHeight());
    repaint();
}

void ModuleScreen::paintPanel (juce::Graphics& g, float width, float height) const
{
    const auto corner = juce::jmin (height * 0.14f, 6.0f);

    // Away from the rounded corners and the outline the panel is plain black: most repaints are
    // the scrolling curves', which lie well inside it.
    const auto edges = (int) std::ceil (corner) + 2;

    if (getLocalBounds().reduced (edges).contains (g.getClipBounds()))
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    paintBackdropCorners (g, corner);

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, corner);

    g.setColour (accent.withAlpha (0.25f));
    g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, width - 2.0f), juce::jmax (0.0f, height - 2.0f), corner, 1.0f);
}

// The rounded panel covers all but its corners, where the owner's picture shows.
void ModuleScreen::paintBackdropCorners (juce::Graphics& g, float corner) const
{
    if (! isOpaque())
        return;

    const auto size = (int) std::ceil (corner) + 1;
    const auto right = getWidth() - size;
    const auto bottom = getHeight() - size;

    for (const auto& square : { juce::Rectangle<int> (0, 0, size, size), juce::Rectangle<int> (right, 0, size, size),
                                juce::Rectangle<int> (0, bottom, size, size), juce::Rectangle<int> (right, bottom, size, size) })
        if (g.clipRegionIntersects (square))
            g.drawImage (backdrop, square.getX(), square.getY(), square.getWidth(), square.getHeight(),
                         square.getX(), square.getY(), square.getWidth(), square.getHeight());
}

juce::Font ModuleScreen::getTitleFont() const
{
    return currentTitleFit().font;
}

const ModuleScreen::TitleFit& ModuleScreen::currentTitleFit() const
{
    auto& fit = titleFit;
    const auto width = getWidth();
    const auto height = getHeight();

    if (fit.title == title && fit.width == width && fit.height == height && fit.roomEnd == titleRoomEnd)
        return fit;

    const auto end = juce::jmin ((float) titleRoomEnd - titleGap ((float) height), (float) width - titleLeft);

    fit.title = title;
    fit.width = width;
    fit.height = height;
    fit.roomEnd = titleRoomEnd;
    fit.text = title.toUpperCase();
    fit.room = juce::jmax (0.0f, end - titleLeft);
    fit.font = fit.room > 0.0f ? fitFont (fit.text, juce::jmax ((float) height * 0.15f, 9.0f), fit.room) : juce::Font();
    return fit;
}

void ModuleScreen::paintTitle (juce::Graphics& g, float height) const
{
    const auto& fit = currentTitleFit();

    if (fit.room <= 0.0f)
        return;

    const auto stripHeight = juce::jlimit (0, juce::jmax (0, getHeight() - 10), (int) (height * 0.34f) - 4);
    const juce::Rectangle<float> strip (titleLeft, 5.0f, fit.room, (float) stripHeight);

    // A repaint that misses the title skips laying it out; a line of text reaches no further
    // than its height beyond its strip.
    if (! g.clipRegionIntersects (strip.expanded (fit.font.getHeight()).getSmallestIntegerContainer()))
        return;

    g.setColour (accent.withAlpha (0.9f));
    g.setFont (fit.font);
    g.drawText (fit.text, strip, juce::Justification::topLeft, false);
}

bool ModuleScreen::curvesAreCurrent (const WaveBox& box, float pixelScale) const noexcept
{
    const auto& key = cachedKey;
    return key.phase == phase && key.pixelScale == pixelScale
        && key.box.x == box.x && key.box.width == box.width
        && key.box.centreY == box.centreY && key.box.amplitude == box.amplitude
        && cachedWaveform == waveform;
}

void ModuleScreen::updateCurveOutlines (const WaveBox& box, float pixelScale)
{
    if (curvesAreCurrent (box, pixelScale))
        return;

    buildReferencePath (box);
    juce::PathStrokeType (1.0f).createStrokedPath (referenceOutline, curvePath, {}, pixelScale);

    previewVisible = waveform.size() >= 2;

    if (previewVisible)
    {
        buildPreviewPath (box);
        juce::PathStrokeType (glowStrokeWidth).createStrokedPath (previewGlowOutline, curvePath, {}, pixelScale);
        juce::PathStrokeType (lineStrokeWidth).createStrokedPath (previewLineOutline, curvePath, {}, pixelScale);
    }

    cachedKey = { box, phase, pixelScale };
    cachedWaveform = waveform; // reuses its storage once it has held a preview
}

void ModuleScreen::buildReferencePath (const WaveBox& box)
{
    curvePath.clear();

    for (int k = 0; k < pointsPerCurve; ++k)
    {
        const auto t = (float) k / (float) (pointsPerCurve - 1);
        const auto x = box.x + box.width * t;
        const auto y = box.centreY - std::sin ((t + phase) * twoPi) * box.amplitude * referenceScale;

        if (k == 0)
            curvePath.startNewSubPath (x, y);
        else
            curvePath.lineTo (x, y);
    }
}

void ModuleScreen::buildPreviewPath (const WaveBox& box)
{
    curvePath.clear();

    const auto count = waveform.size();
    const auto n = (float) count;

    for (int k = 0; k < pointsPerCurve; ++k)
    {
        const auto t = (float) k / (float) (pointsPerCurve - 1);
        const auto position = std::fmod ((t + phase) * n, n);
        const auto index = juce::jmin ((size_t) position, count - 1);
        const auto fraction = position - (float) index;
        const auto next = (index + 1) % count;

        auto value = (1.0f - fraction) * waveform[index] + fraction * waveform[next];
        if (! std::isfinite (value))
            value = 0.0f;

        const auto x = box.x + box.width * t;
        const auto y = box.centreY - juce::jlimit (-1.0f, 1.0f, value) * box.amplitude;

        if (k == 0)
            curvePath.startNewSubPath (x, y);
        else
            curvePath.lineTo (x, y);
    }
}
} // namespace pyrelith::ui
