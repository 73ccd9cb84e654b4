/*
 * Tests drawing from filmstrips: drawFilmstripFrame picks one of 128 frames from a strip split
 * into four 32-frame quarters and stretches it over a target rectangle, and FilmstripPainter lays
 * out design rectangles at a scale and paints each part from a FilmstripStore. Some tests paint
 * into a transparent software image and probe pixels. Others paint through RecordingRenderer,
 * which logs every image draw with its transform and opacity, so the order and placement of draws
 * can be checked exactly. Painter tests set the store pointer and call layout() before painting;
 * with no store, nothing is drawn.
 */
#include "FilmstripPainter.h"
#include "SkinTestSupport.h"

#include <juce_graphics/juce_graphics.h>

using skintest::colouredStrip;
using skintest::frameColour;
using skintest::solidImage;

namespace
{
// A software renderer that also notes every image it is asked to draw and the opacity in force.
struct RecordingRenderer : juce::LowLevelGraphicsSoftwareRenderer
{
    struct Draw
    {
        juce::Image image;
        juce::AffineTransform transform;
        float opacity;
    };

    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawImage (const juce::Image& image, const juce::AffineTransform& transform) override
    {
        // The fill colour's alpha at this point carries the opacity set on the Graphics, which is
        // how the meter LED's level is seen; the call is still forwarded so the canvas gets its
        // pixels too.
        draws.push_back ({ image, transform, stack->fillType.colour.getFloatAlpha() });
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, transform);
    }

    std::vector<Draw> draws;
};

// Equal but for the rounding of partly covered edge pixels.
bool closeTo (juce::Colour a, juce::Colour b)
{
    // A near-opaque alpha plus a tolerance of 2 per channel accepts anti-aliased edges while still
    // telling the LED's off, on and spare colours apart.
    return a.getAlpha() > 240 && std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
           && std::abs (a.getBlue() - b.getBlue()) <= 2;
}

juce::Image transparentCanvas (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

// Paints the painter into a canvas that shows the design rectangle `area` at scale 1.
juce::Image paintArea (const FilmstripPainter& painter, juce::Rectangle<int> area)
{
    auto canvas = transparentCanvas (area.getWidth(), area.getHeight());
    juce::Graphics g (canvas);
    // Shifting the origin by minus the rectangle's corner makes design point (x, y) land on canvas
    // pixel (0, 0); this only matches design units when the painter was laid out at scale 1.
    g.setOrigin (-area.getX(), -area.getY());
    painter.paint (g);
    return canvas;
}
} // namespace

TEST (FilmstripPainter, DrawsTheAddressedFrameClippedToItsRectangle)
{
    const auto strip = colouredStrip (8, 4);
    const juce::Rectangle<float> target { 4.0f, 4.0f, 16.0f, 8.0f };

    struct Case { int requested, shown; };
    // Out-of-range requests are clamped to the nearest frame: below 0 shows frame 0 and above 127
    // shows frame 127. Frames 31/32 and 63 sit on either side of quarter boundaries.
    for (const auto [requested, shown] : { Case { 0, 0 }, Case { 31, 31 }, Case { 32, 32 }, Case { 63, 63 }, Case { 127, 127 },
                                           Case { -1, 0 }, Case { -1000, 0 }, Case { 128, 127 }, Case { 5000, 127 } })
    {
        SCOPED_TRACE (requested);
        auto canvas = transparentCanvas (24, 16);
        {
            juce::Graphics g (canvas);
            drawFilmstripFrame (g, strip, requested, target);
        }

        EXPECT_EQ (canvas.getPixelAt (12, 8), frameColour (shown));
        EXPECT_EQ (canvas.getPixelAt (5, 5), frameColour (shown));
        EXPECT_EQ (canvas.getPixelAt (3, 8).getAlpha(), 0);   // left of the rectangle
        // The target is 16 wide at x 4, so x 20 is the first column past it, where the next frame
        // of the strip would appear without clipping.
        EXPECT_EQ (canvas.getPixelAt (20, 8).getAlpha(), 0);  // right of it: neighbouring frames stay hidden
        EXPECT_EQ (canvas.getPixelAt (12, 12).getAlpha(), 0); // below it
    }
}

TEST (FilmstripPainter, FrameTransformPlacesTheColumnOnTheTarget)
{
    // Quarter 2 of a strip with 10-pixel frames; frame 37 is its column 5.
    FilmstripQuarters strip;
    // Slot 1 is the second quarter, holding frames 32 to 63. At 320 pixels wide it gives 320 / 32
    // = 10-pixel frames, and frame 37 is column 37 - 32 = 5.
    strip[1] = solidImage (320, 20, juce::Colours::red);
    const juce::Rectangle<float> target { 100.5f, 50.25f, 25.0f, 30.0f };

    auto canvas = transparentCanvas (200, 100);
    RecordingRenderer renderer (canvas);
    {
        juce::Graphics g (renderer);
        drawFilmstripFrame (g, strip, 37, target);
    }

    ASSERT_EQ (renderer.draws.size(), 1u);
    const auto& t = renderer.draws[0].transform;
    // Horizontal scale is the target width over the frame width, 25 / 10 = 2.5; vertical scale is
    // 30 / 20 = 1.5.
    EXPECT_FLOAT_EQ (t.mat00, 2.5f);
    EXPECT_FLOAT_EQ (t.mat11, 1.5f);
    EXPECT_FLOAT_EQ (t.mat01, 0.0f);
    EXPECT_FLOAT_EQ (t.mat10, 0.0f);
    // The strip is shifted left by its scaled column offset, 2.5 * 5 * 10 = 125, so column 5
    // starts at the target's x: 100.5 - 125 = -24.5. The target's fractional edges are kept
    // unrounded.
    EXPECT_FLOAT_EQ (t.mat02, 100.5f - 2.5f * 5.0f * 10.0f);
    EXPECT_FLOAT_EQ (t.mat12, 50.25f);
}

TEST (FilmstripPainter, MissingQuarterHidesExactlyItsThirtyTwoFrames)
{
    auto strip = colouredStrip (8, 4);
    // Clearing quarter 2 leaves frames 64 to 95 without an image; the other quarters must still
    // draw.
    strip[2] = {};

    for (int frame = 0; frame < 128; ++frame)
    {
        auto canvas = transparentCanvas (16, 8);
        {
            juce::Graphics g (canvas);
            drawFilmstripFrame (g, strip, frame, { 0.0f, 0.0f, 16.0f, 8.0f });
        }

        const bool hidden = frame >= 64 && frame < 96;
        EXPECT_EQ (canvas.getPixelAt (8, 4).getAlpha(), hidden ? 0 : 255) << "frame " << frame;
    }
}

TEST (FilmstripPainter, ClipLedShowsTheHalfOfItsState)
{
    const auto off = juce::Colour (0xff400000), on = juce::Colour (0xffff2020), spare = juce::Colour (0xff00ff00);

    for (const int width : { 80, 79 })
    {
        // A width of 79 gives half = 39, so the halves cover columns 0 to 77 and column 78 keeps
        // the spare colour. The checks then show that a half is sized by width / 2 and never
        // reaches the stray column.
        const int half = width / 2;
        auto led = solidImage (width, 40, spare);
        led.clear ({ 0, 0, half, 40 }, off);
        led.clear ({ half, 0, half, 40 }, on);

        FilmstripStore store;
        store.ledRed = led;
        FilmstripPainter painter;
        painter.store = &store;
        painter.layout (1.0f, 1.0f);

        for (const bool lit : { false, true })
        {
            SCOPED_TRACE (juce::String (width) + (lit ? " on" : " off"));
            painter.clipLedOn = lit;
            // The clip LED's design rectangle is (890, 433, 39, 40); every third row is sampled
            // across its full width.
            const auto canvas = paintArea (painter, { 890, 433, 39, 40 });

            for (int y = 0; y < 40; y += 3)
                for (int x = 0; x < 39; ++x)
                    ASSERT_TRUE (closeTo (canvas.getPixelAt (x, y), lit ? on : off)) << x << ", " << y;
        }
    }
}

TEST (FilmstripPainter, ClipLedOnePixelWideHasNoHalfToShow)
{
    FilmstripStore store;
    // A 1-pixel width gives a half of 0 columns, so neither state has anything to show and the
    // centre stays transparent.
    store.ledRed = solidImage (1, 40, juce::Colours::red);
    FilmstripPainter painter;
    painter.store = &store;
    painter.layout (1.0f, 1.0f);

    for (const bool lit : { false, true })
    {
        painter.clipLedOn = lit;
        EXPECT_EQ (paintArea (painter, { 890, 433, 39, 40 }).getPixelAt (19, 20).getAlpha(), 0);
    }
}

TEST (FilmstripPainter, MeterLedDrawsOnlyAboveTheThreshold)
{
    FilmstripStore store;
    store.ledGreen = solidImage (16, 9, juce::Colours::lime);
    FilmstripPainter painter;
    painter.store = &store;
    painter.layout (0.5f, 0.5f);

    struct Case { float level; bool drawn; };
    // The threshold lies between 0.001 (not drawn) and 0.0011 (drawn); at and above it, a single
    // draw of the green LED is expected.
    for (const auto [level, drawn] : { Case { 0.0f, false }, Case { 0.001f, false }, Case { 0.0011f, true },
                                       Case { 0.5f, true }, Case { 1.0f, true } })
    {
        SCOPED_TRACE (level);
        painter.meterLevel = level;
        auto canvas = transparentCanvas (960, 540);
        RecordingRenderer renderer (canvas);
        {
            juce::Graphics g (renderer);
            painter.paint (g);
        }

        ASSERT_EQ (renderer.draws.size(), drawn ? 1u : 0u);
        if (drawn)
        {
            EXPECT_TRUE (renderer.draws[0].image == store.ledGreen);
            // The opacity follows the level, to within one 8-bit alpha step.
            EXPECT_NEAR (renderer.draws[0].opacity, level, 1.0f / 255.0f);
            // Stretched over the meter's rectangle (140, 102, 1640, 927) at half scale.
            const auto& t = renderer.draws[0].transform;
            // The meter's design rectangle (140, 102, 1640, 927) at scale 0.5 is (70, 51, 820,
            // 463.5), and the 16 x 9 image is stretched to fill it.
            EXPECT_FLOAT_EQ (t.mat00, 820.0f / 16.0f);
            EXPECT_FLOAT_EQ (t.mat11, 463.5f / 9.0f);
            EXPECT_FLOAT_EQ (t.mat02, 70.0f);
            EXPECT_FLOAT_EQ (t.mat12, 51.0f);
        }
    }
}

TEST (FilmstripPainter, PaintsEveryPartBackToFrontFromItsOwnFrame)
{
    // Every image distinct, every frame index distinct: each draw then tells what it drew and where.
    FilmstripStore store;
    auto strip = [] { return colouredStrip (2, 2); };
    store.shadowBase = solidImage (4, 4, juce::Colours::black);
    store.ledGreen = solidImage (4, 4, juce::Colours::green);
    store.ledRed = solidImage (4, 2, juce::Colours::red);
    for (auto& s : store.knobStrips) s = strip();
    for (auto& s : store.globalKnobStrips) s = strip();
    for (auto& s : store.sliderStrips) s = strip();
    for (auto& s : store.knobShadowStrips) s = strip();
    for (auto& s : store.sliderShadowStrips) s = strip();

    FilmstripPainter painter;
    painter.store = &store;
    painter.layout (1.0f, 1.0f);
    painter.meterLevel = 0.5f;
    for (size_t i = 0; i < painter.frameIndex.size(); ++i)
        painter.frameIndex[i] = (int) (i * 3 + 10) % 128;

    struct Expected { const juce::Image* image; size_t rect; int frame; };
    std::vector<Expected> expected;
    auto frameDraw = [&] (const FilmstripQuarters& q, size_t rect, size_t index)
    {
        const int frame = painter.frameIndex[index];
        // The quarter holding a frame is frame / 32; for example, frame 40 comes from slot 1.
        expected.push_back ({ &q[(size_t) frame / 32], rect, frame });
    };

    // Frame -1 marks a whole-image draw (the shadow base over full-screen rect 54, and the meter
    // LED) with no column offset.
    expected.push_back ({ &store.shadowBase, 54, -1 });
    for (size_t i = 0; i < 6; ++i)
    {
        for (size_t k = 3 * i; k < 3 * i + 3; ++k)
            frameDraw (store.knobShadowStrips[k], 30 + k, k);
        // Each slider uses two frame indices, 22 + i and 28 + i, both drawn from the same strip
        // into the same rectangle.
        frameDraw (store.sliderShadowStrips[i], 48 + i, 22 + i);
        frameDraw (store.sliderShadowStrips[i], 48 + i, 28 + i);
    }
    expected.push_back ({ &store.ledGreen, 29, -1 });
    for (size_t i = 0; i < 6; ++i)
    {
        frameDraw (store.sliderStrips[i], 22 + i, 22 + i);
        frameDraw (store.sliderStrips[i], 22 + i, 28 + i);
    }
    for (size_t k = 0; k < 18; ++k)
        frameDraw (store.knobStrips[k], k, k);
    for (size_t j = 0; j < 4; ++j)
        frameDraw (store.globalKnobStrips[j], 18 + j, 18 + j);

    auto canvas = transparentCanvas (1920, 1080);
    RecordingRenderer renderer (canvas);
    {
        juce::Graphics g (renderer);
        painter.paint (g);
    }

    // The extra draw is the clip LED, checked separately below.
    ASSERT_EQ (renderer.draws.size(), expected.size() + 1);
    for (size_t n = 0; n < expected.size(); ++n)
    {
        SCOPED_TRACE (n);
        const auto& draw = renderer.draws[n];
        const auto& want = expected[n];
        const auto& rect = painter.rects[want.rect];
        EXPECT_TRUE (draw.image == *want.image);

        // The drawn frame's left edge (or the whole image's) lands on the rectangle's corner.
        const float column = want.frame < 0 ? 0.0f : (float) (want.frame % 32);
        const float frameWidth = want.frame < 0 ? 0.0f : (float) want.image->getWidth() / 32.0f;
        // Undoing the column shift puts the drawn frame's left edge back on the rectangle's x. For
        // example, with a 2-pixel frame in column 5, mat02 + mat00 * 10 must equal the rectangle's
        // x.
        EXPECT_NEAR (draw.transform.mat02 + draw.transform.mat00 * column * frameWidth, rect.getX(), 1.0e-3);
        EXPECT_NEAR (draw.transform.mat12, rect.getY(), 1.0e-3);
    }

    // Last, the lit or dark half of the clip LED: a view that shares the LED's pixels.
    EXPECT_EQ (renderer.draws.back().image.getWidth(), 2);
}

TEST (FilmstripPainter, NothingWithoutAStore)
{
    FilmstripPainter painter;
    painter.layout (1.0f, 1.0f);
    // A full meter and a lit clip LED would normally produce draws, so an empty log shows the null
    // store alone stops painting.
    painter.meterLevel = 1.0f;
    painter.clipLedOn = true;

    auto canvas = transparentCanvas (32, 32);
    RecordingRenderer renderer (canvas);
    {
        juce::Graphics g (renderer);
        painter.paint (g);
    }

    EXPECT_TRUE (renderer.draws.empty());
}

TEST (FilmstripPainter, LayoutScalesTheDesignRectanglesWithoutRounding)
{
    FilmstripPainter painter;
    // 1120 x 630 over the 1920 x 1080 design gives unequal, non-integer factors, so any rounding
    // or aspect-locking would show in the comparisons.
    const float sx = 1120.0f / 1920.0f, sy = 630.0f / 1080.0f;
    painter.layout (sx, sy);

    EXPECT_EQ (painter.rects[0], (juce::Rectangle<float> { sx * 255.0f, sy * 247.0f, sx * 75.0f, sy * 69.0f }));
    EXPECT_EQ (painter.rects[19], (juce::Rectangle<float> { sx * 888.0f, sy * 525.0f, sx * 144.0f, sy * 144.0f }));
    EXPECT_EQ (painter.rects[27], (juce::Rectangle<float> { sx * 1362.0f, sy * 844.0f, sx * 248.0f, sy * 13.0f }));
    EXPECT_EQ (painter.rects[47], (juce::Rectangle<float> { sx * 1576.0f, sy * 895.0f, sx * 104.0f, sy * 106.0f }));
    // Rect 54 covers the whole design canvas.
    EXPECT_EQ (painter.rects[54], (juce::Rectangle<float> { 0.0f, 0.0f, 1920.0f * sx, 1080.0f * sy }));
}
