/*
 * Draws the painter's parts along one of two paths, chosen on each paint. When the context's
 * physical pixel scale is 1, each frame goes through its own CachedPicture, keyed by quarter
 * image, frame and target, so an unchanged frame is only copied. At any other scale, every part is
 * stretched straight from the store. Both paths paint in one order: shadow picture, knob and
 * slider shadows, meter glow, thumbs, stage knobs, global knobs, clip LED. layout must run before
 * paint, and the area functions tell the editor which pixels an input can change.
 */
#include "FilmstripPainter.h"

namespace
{
// Below this the meter glow would be invisible, so its full-window draw is skipped.
constexpr float meterVisibleThreshold = 0.001f;

// Out-of-range frames show an end frame rather than nothing: a negative frame shows frame 0, and
// one past the strip shows its last frame.
int limitedFrame (int frame) noexcept
{
    return juce::jlimit (0, skin::framesPerStrip - 1, frame);
}

const juce::Image& quarterOf (const FilmstripQuarters& quarters, int limited) noexcept
{
    // The quarter is frame / framesPerQuarter. With 32 frames per quarter, frame 70 lands in
    // quarter 2, where it is column 70 % 32 = 6.
    return quarters[(size_t) (limited / skin::framesPerQuarter)];
}

// The clip drawFilmstripFrame applies: the target rounded to whole pixels.
juce::Rectangle<int> frameClip (juce::Rectangle<float> target) noexcept
{
    // Each of x, y, width and height is rounded on its own. Both the intersection test and the
    // draw use this same clip, so the test sees exactly what would be drawn.
    return { juce::roundToInt (target.getX()), juce::roundToInt (target.getY()),
             juce::roundToInt (target.getWidth()), juce::roundToInt (target.getHeight()) };
}

// The left or right half of the clip LED, a view on the LED's own pixels.
juce::Image clipLedHalf (const juce::Image& led, bool lit)
{
    // For an odd width the last column belongs to neither half. A width of 41 gives halves of 20
    // pixels, and the lit one starts at x 20.
    const auto half = led.getWidth() / 2;
    return led.getClippedImage ({ lit ? half : 0, 0, half, led.getHeight() });
}

// The key is the quarter image, the limited frame and the target. The lambda draws the frame the
// uncached way, for the cache to render from.
void drawCachedFrame (juce::Graphics& g, CachedPicture& cache, const FilmstripQuarters& quarters, int frame,
                      juce::Rectangle<float> target)
{
    const auto f = limitedFrame (frame);
    const auto& image = quarterOf (quarters, f);

    // Most repaints cover a small part of the window, and even a draw that the clip leaves
    // nothing of costs JUCE an edge table the size of the picture.
    if (image.isNull() || ! g.clipRegionIntersects (frameClip (target)))
        return;

    cache.draw (g, { image, f, target }, frameClip (target),
                [&] (juce::Graphics& cg) { drawFilmstripFrame (cg, quarters, f, target); });
}
} // namespace

// painterRects are given in 1920 x 1080 units. An x of 960 with sx 0.5 becomes 480.
void FilmstripPainter::layout (float sx, float sy) noexcept
{
    for (size_t i = 0; i < rects.size(); ++i)
    {
        const auto& r = skin::painterRects[i];
        rects[i] = { sx * r.x, sy * r.y, sx * r.w, sy * r.h };
    }
}

void FilmstripPainter::paint (juce::Graphics& g) const
{
    if (store == nullptr)
        return;

    // A scale of 1 means editor units are device pixels, so pictures rendered at target size can
    // be copied unchanged. Any other scale takes the stretched path.
    if (juce::approximatelyEqual (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f))
        paintCached (g);
    else
        paintStretched (g);
}

void FilmstripPainter::paintShadowPicture (juce::Graphics& g) const
{
    if (store != nullptr && store->shadowBase.isValid())
        drawScaledImage (g, store->shadowBase, rects[skin::shadowPictureRect], 1.0f);
}

void FilmstripPainter::paintCached (juce::Graphics& g) const
{
    const auto& s = *store;

    if (! shadowPictureInBackground)
    {
        shadowLayer.update (s.shadowBase, rects[skin::shadowPictureRect]);
        shadowLayer.draw (g, 1.0f);
    }

    // slot counts the frame calls in order, so each call site meets the same CachedPicture on
    // every paint. The two thumbs of a stage share a strip but get separate slots. Reordering or
    // adding calls shifts every later slot.
    size_t slot = 0;
    auto frame = [&] (const FilmstripQuarters& quarters, int index, int rect)
    {
        drawCachedFrame (g, frameDraws[slot++], quarters, frameIndex[(size_t) index], rects[(size_t) rect]);
    };

    for (int i = 0; i < skin::numStages; ++i)
    {
        // Knob shadow k is driven by frameIndex[k], the same index as knob k, so each shadow turns
        // with its own knob. Each stage owns three knobs.
        for (int k = 3 * i; k < 3 * i + 3; ++k)
            frame (s.knobShadowStrips[(size_t) k], k, skin::firstKnobShadowRect + k);

        // Both thumbs cast their shadows into the one slider-shadow rectangle, each with its own
        // frame.
        frame (s.sliderShadowStrips[(size_t) i], skin::firstLowThumbFrame + i, skin::firstSliderShadowRect + i);
        frame (s.sliderShadowStrips[(size_t) i], skin::firstHighThumbFrame + i, skin::firstSliderShadowRect + i);
    }

    // Rendered whether lit or not, so the first lit repaint does not pay for it.
    meterLayer.update (s.ledGreen, rects[skin::meterLedRect]);

    // The level is the glow's opacity.
    if (s.ledGreen.isValid() && meterLevel > meterVisibleThreshold)
        meterLayer.draw (g, meterLevel);

    for (int i = 0; i < skin::numStages; ++i)
    {
        frame (s.sliderStrips[(size_t) i], skin::firstLowThumbFrame + i, skin::firstSliderRect + i);
        frame (s.sliderStrips[(size_t) i], skin::firstHighThumbFrame + i, skin::firstSliderRect + i);
    }

    for (int k = 0; k < skin::numStageKnobs; ++k)
        frame (s.knobStrips[(size_t) k], k, k);

    for (int j = 0; j < skin::numGlobalKnobs; ++j)
        frame (s.globalKnobStrips[(size_t) j], skin::firstGlobalKnobFrame + j, skin::firstGlobalKnobRect + j);

    // The number of calls is twice the stage knobs, four times the stages, plus the global knobs,
    // which is numFrameDraws.
    jassert (slot == frameDraws.size());

    // An LED image less than two pixels wide has no halves to show. The cache key's frame, 0 or 1,
    // tells the off look from the on look.
    if (s.ledRed.getWidth() / 2 > 0 && g.clipRegionIntersects (rects[skin::clipLedRect].getSmallestIntegerContainer()))
    {
        const auto& target = rects[skin::clipLedRect];
        clipLed.draw (g, { s.ledRed, clipLedOn ? 1 : 0, target }, target.getSmallestIntegerContainer(),
                      [&] (juce::Graphics& cg) { drawScaledImage (cg, clipLedHalf (s.ledRed, clipLedOn), target, 1.0f); });
    }
}

// The same parts in the same order as paintCached, drawn each time with nothing kept between
// paints.
void FilmstripPainter::paintStretched (juce::Graphics& g) const
{
    const auto& s = *store;

    if (! shadowPictureInBackground)
        paintShadowPicture (g);

    for (size_t i = 0; i < skin::numStages; ++i)
    {
        for (size_t k = 3 * i; k < 3 * i + 3; ++k)
            drawFilmstripFrame (g, s.knobShadowStrips[k], frameIndex[k], rects[skin::firstKnobShadowRect + k]);

        const auto& sliderShadowRect = rects[skin::firstSliderShadowRect + i];
        drawFilmstripFrame (g, s.sliderShadowStrips[i], frameIndex[skin::firstLowThumbFrame + i], sliderShadowRect);
        drawFilmstripFrame (g, s.sliderShadowStrips[i], frameIndex[skin::firstHighThumbFrame + i], sliderShadowRect);
    }

    if (s.ledGreen.isValid() && meterLevel > meterVisibleThreshold)
        drawScaledImage (g, s.ledGreen, rects[skin::meterLedRect], meterLevel);

    for (size_t i = 0; i < skin::numStages; ++i)
    {
        const auto& sliderRect = rects[skin::firstSliderRect + i];
        drawFilmstripFrame (g, s.sliderStrips[i], frameIndex[skin::firstLowThumbFrame + i], sliderRect);
        drawFilmstripFrame (g, s.sliderStrips[i], frameIndex[skin::firstHighThumbFrame + i], sliderRect);
    }

    for (size_t k = 0; k < skin::numStageKnobs; ++k)
        drawFilmstripFrame (g, s.knobStrips[k], frameIndex[k], rects[k]);

    for (size_t j = 0; j < skin::numGlobalKnobs; ++j)
        drawFilmstripFrame (g, s.globalKnobStrips[j], frameIndex[skin::firstGlobalKnobFrame + j],
                            rects[skin::firstGlobalKnobRect + j]);

    // The LED holds its off and on looks side by side; the half is a view on the same pixels.
    if (s.ledRed.isValid())
        drawScaledImage (g, clipLedHalf (s.ledRed, clipLedOn), rects[skin::clipLedRect], 1.0f);
}

// A part never draws outside its rectangle rounded outwards; one pixel more also covers a
// rectangle whose rounded corners lie beyond that.
juce::Rectangle<int> FilmstripPainter::frameArea (int frameSlot) const noexcept
{
    // Any slot outside 0..numFrameIndices-1 returns an empty area, so nothing is repainted for it.
    const auto area = [this] (int rect) { return rects[(size_t) rect].getSmallestIntegerContainer().expanded (1); };

    if (frameSlot < 0 || frameSlot >= skin::numFrameIndices)
        return {};

    // Stage-knob slots share their index with their shadow rectangle, so the area joins the knob
    // and its shadow.
    if (frameSlot < skin::firstGlobalKnobFrame)
        return area (frameSlot).getUnion (area (skin::firstKnobShadowRect + frameSlot));

    // Global knobs have no shadow.
    if (frameSlot < skin::firstLowThumbFrame)
        return area (skin::firstGlobalKnobRect + frameSlot - skin::firstGlobalKnobFrame);

    // The modulo maps either thumb slot to its stage. The area then covers the slider and its
    // shadow, since both thumbs draw into both.
    const auto stage = (frameSlot - skin::firstLowThumbFrame) % skin::numStages;
    return area (skin::firstSliderRect + stage).getUnion (area (skin::firstSliderShadowRect + stage));
}

juce::Rectangle<int> FilmstripPainter::clipLedArea() const noexcept
{
    return rects[skin::clipLedRect].getSmallestIntegerContainer().expanded (1);
}

juce::RectangleList<int> FilmstripPainter::meterGlowArea() const
{
    juce::RectangleList<int> area;

    // With no glow picture, the glow never draws, so no pixel depends on the level.
    if (store == nullptr || store->ledGreen.isNull())
        return area;

    // The glow lies where its picture has any cover, which the kept strips already know.
    meterLayer.update (store->ledGreen, rects[skin::meterLedRect]);

    for (const auto& bounds : meterLayer.coveredAreas())
        area.add (bounds.expanded (1));

    return area;
}

int FilmstripPainter::meterGlowAlpha (float level) noexcept
{
    // Written as a negated comparison, so a NaN level also counts as not drawn.
    if (! (level > meterVisibleThreshold))
        return 0;

    // The level goes through the same clamp and Colour conversion to a 0..255 alpha. Levels that
    // differ by less than one alpha step therefore compare equal.
    return juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, level)).getAlpha();
}

size_t FilmstripPainter::cachedBytes() const noexcept
{
    auto total = shadowLayer.bytes() + meterLayer.bytes() + clipLed.bytes();

    for (const auto& draw : frameDraws)
        total += draw.bytes();

    return total;
}

void drawFilmstripFrame (juce::Graphics& g, const FilmstripQuarters& quarters, int frame,
                         juce::Rectangle<float> target)
{
    const auto f = limitedFrame (frame);
    const auto& image = quarterOf (quarters, f);

    if (image.isNull())
        return;

    // 0.03125 is 1/32, one of the 32 columns of a quarter. A 2048-pixel-wide quarter gives
    // 64-pixel frames.
    const auto frameWidth = (float) image.getWidth() * 0.03125f;

    // A zero-width image gives no frame to scale to.
    if (! (frameWidth > 0.0f))
        return;

    const auto column = (float) (f % skin::framesPerQuarter);
    const auto scaleX = target.getWidth() / frameWidth;
    const auto scaleY = target.getHeight() / (float) image.getHeight();
    // The whole quarter is scaled and then shifted left by column × frameWidth × scaleX, which
    // puts the chosen column at target's x. For column 6 of 64-pixel frames, that is 384 × scaleX.
    // The clip then hides the neighbouring frames.
    const juce::AffineTransform transform (scaleX, 0.0f, target.getX() - scaleX * column * frameWidth,
                                           0.0f, scaleY, target.getY());

    // Restoring the state undoes the clip reduction before the next part draws.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (frameClip (target));
    g.drawImageTransformed (image, transform);
}

void drawScaledImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> target, float opacity)
{
    if (image.isNull())
        return;

    // The saved state keeps this opacity from reaching later draws.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    g.drawImageTransformed (image, juce::AffineTransform (target.getWidth() / (float) image.getWidth(), 0.0f,
                                                          target.getX(), 0.0f,
                                                          target.getHeight() / (float) image.getHeight(),
                                                          target.getY()));
}
