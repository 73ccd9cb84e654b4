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
        draws.push_back ({ image, transform, stack->fillType.colour.getFloatAlpha() });
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, transform);
    }

    std::vector<Draw> draws;
};

// Equal but for the rounding of partly covered edge pixels.
bool closeTo (juce::Colour a, juce::Colour b)
{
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
        EXPECT_EQ (canvas.getPixelAt (20, 8).getAlpha(), 0);  // right of it: neighbouring frames stay hidden
        EXPECT_EQ (canvas.getPixelAt (12, 12).getAlpha(), 0); // below it
    }
}

TEST (FilmstripPainter, FrameTransformPlacesTheColumnOnTheTarget)
{
    // Quarter 2 of a strip with 10-pixel frames; frame 37 is its column 5.
    FilmstripQuarters strip;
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
    EXPECT_FLOAT_EQ (t.mat00, 2.5f);
    EXPECT_FLOAT_EQ (t.mat11, 1.5f);
    EXPECT_FLOAT_EQ (t.mat01, 0.0f);
    EXPECT_FLOAT_EQ (t.mat10, 0.0f);
    EXPECT_FLOAT_EQ (t.mat02, 100.5f - 2.5f * 5.0f * 10.0f);
    EXPECT_FLOAT_EQ (t.mat12, 50.25f);
}

TEST (FilmstripPainter, MissingQuarterHidesExactlyItsThirtyTwoFrames)
{
    auto strip = colouredStrip (8, 4);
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

        // The glow may arrive as several unscaled strips, every one at the meter's opacity.
        EXPECT_EQ (! renderer.draws.empty(), drawn);
        for (const auto& draw : renderer.draws)
        {
            EXPECT_TRUE (draw.transform.isOnlyTranslation());
            EXPECT_NEAR (draw.opacity, level, 1.0f / 255.0f);
        }

        // Stretched over the meter's rectangle (140, 102, 1640, 927) at half scale: (70, 51, 820, 463.5),
        // inside it away from the edges, whose pixels the stretch blends with the outside.
        const int alpha = drawn ? juce::roundToInt (level * 255.0f) : 0;
        for (const auto& [x, y] : { std::pair { 71, 52 }, { 888, 52 }, { 500, 300 }, { 71, 512 }, { 888, 512 } })
            EXPECT_NEAR (canvas.getPixelAt (x, y).getAlpha(), alpha, 1) << x << ", " << y;
        EXPECT_NEAR (canvas.getPixelAt (500, 514).getAlpha(), alpha / 2, 3); // the half-covered last row
        for (const auto& [x, y] : { std::pair { 69, 300 }, { 890, 300 }, { 500, 50 }, { 500, 515 } })
            EXPECT_EQ (canvas.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
    }
}

TEST (FilmstripPainter, PaintsEveryPartBackToFrontFromItsOwnFrame)
{
    // Every frame index distinct and every frame a solid colour of its own: each draw then tells by
    // its colour what it drew and by its position where.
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

    struct Expected { juce::Colour colour; size_t rect; float opacity; };
    std::vector<Expected> expected;
    auto frameDraw = [&] (size_t rect, size_t index) { expected.push_back ({ frameColour (painter.frameIndex[index]), rect, 1.0f }); };

    expected.push_back ({ juce::Colours::black, 54, 1.0f });
    for (size_t i = 0; i < 6; ++i)
    {
        for (size_t k = 3 * i; k < 3 * i + 3; ++k)
            frameDraw (30 + k, k);
        frameDraw (48 + i, 22 + i);
        frameDraw (48 + i, 28 + i);
    }
    expected.push_back ({ juce::Colours::green, 29, 0.5f });
    for (size_t i = 0; i < 6; ++i)
    {
        frameDraw (22 + i, 22 + i);
        frameDraw (22 + i, 28 + i);
    }
    for (size_t k = 0; k < 18; ++k)
        frameDraw (k, k);
    for (size_t j = 0; j < 4; ++j)
        frameDraw (18 + j, 18 + j);
    expected.push_back ({ juce::Colours::red, 28, 1.0f });

    auto canvas = transparentCanvas (1920, 1080);
    RecordingRenderer renderer (canvas);
    {
        juce::Graphics g (renderer);
        painter.paint (g);
    }

    // Each draw is an unscaled copy of a picture rendered at the window's size. The shadow picture
    // and the meter glow may come as several strips in a row: those count as one part, placed by
    // their first strip.
    struct Drawn { juce::Colour colour; juce::Point<float> at; float opacity; };
    std::vector<Drawn> drawn;
    for (const auto& draw : renderer.draws)
    {
        ASSERT_TRUE (draw.transform.isOnlyTranslation());
        const auto colour = draw.image.getPixelAt (draw.image.getWidth() / 2, draw.image.getHeight() / 2);
        const bool layer = colour == juce::Colours::black || colour == juce::Colours::green;
        if (! (layer && ! drawn.empty() && drawn.back().colour == colour))
            drawn.push_back ({ colour, { draw.transform.getTranslationX(), draw.transform.getTranslationY() }, draw.opacity });
    }

    ASSERT_EQ (drawn.size(), expected.size());
    for (size_t n = 0; n < expected.size(); ++n)
    {
        SCOPED_TRACE (n);
        const auto& want = expected[n];
        EXPECT_EQ (drawn[n].colour, want.colour);
        EXPECT_EQ (drawn[n].at, painter.rects[want.rect].getPosition());
        EXPECT_NEAR (drawn[n].opacity, want.opacity, 1.0f / 255.0f);
    }
}

TEST (FilmstripPainter, NothingWithoutAStore)
{
    FilmstripPainter painter;
    painter.layout (1.0f, 1.0f);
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
    const float sx = 1120.0f / 1920.0f, sy = 630.0f / 1080.0f;
    painter.layout (sx, sy);

    EXPECT_EQ (painter.rects[0], (juce::Rectangle<float> { sx * 255.0f, sy * 247.0f, sx * 75.0f, sy * 69.0f }));
    EXPECT_EQ (painter.rects[19], (juce::Rectangle<float> { sx * 888.0f, sy * 525.0f, sx * 144.0f, sy * 144.0f }));
    EXPECT_EQ (painter.rects[27], (juce::Rectangle<float> { sx * 1362.0f, sy * 844.0f, sx * 248.0f, sy * 13.0f }));
    EXPECT_EQ (painter.rects[47], (juce::Rectangle<float> { sx * 1576.0f, sy * 895.0f, sx * 104.0f, sy * 106.0f }));
    EXPECT_EQ (painter.rects[54], (juce::Rectangle<float> { 0.0f, 0.0f, 1920.0f * sx, 1080.0f * sy }));
}

namespace
{
const juce::File generatedSkin { PYRELITH_SKIN_FOLDER };

// The skin's parts in the painter's order, each stretched straight from the store into its
// rectangle: what the painter's kept pictures must reproduce.
void paintStretched (juce::Graphics& g, const FilmstripPainter& p)
{
    const auto& s = *p.store;
    drawScaledImage (g, s.shadowBase, p.rects[54], 1.0f);
    for (size_t i = 0; i < 6; ++i)
    {
        for (size_t k = 3 * i; k < 3 * i + 3; ++k)
            drawFilmstripFrame (g, s.knobShadowStrips[k], p.frameIndex[k], p.rects[30 + k]);
        drawFilmstripFrame (g, s.sliderShadowStrips[i], p.frameIndex[22 + i], p.rects[48 + i]);
        drawFilmstripFrame (g, s.sliderShadowStrips[i], p.frameIndex[28 + i], p.rects[48 + i]);
    }
    if (p.meterLevel > 0.001f)
        drawScaledImage (g, s.ledGreen, p.rects[29], p.meterLevel);
    for (size_t i = 0; i < 6; ++i)
    {
        drawFilmstripFrame (g, s.sliderStrips[i], p.frameIndex[22 + i], p.rects[22 + i]);
        drawFilmstripFrame (g, s.sliderStrips[i], p.frameIndex[28 + i], p.rects[22 + i]);
    }
    for (size_t k = 0; k < 18; ++k)
        drawFilmstripFrame (g, s.knobStrips[k], p.frameIndex[k], p.rects[k]);
    for (size_t j = 0; j < 4; ++j)
        drawFilmstripFrame (g, s.globalKnobStrips[j], p.frameIndex[18 + j], p.rects[18 + j]);
    const int half = s.ledRed.getWidth() / 2;
    drawScaledImage (g, s.ledRed.getClippedImage ({ p.clipLedOn ? half : 0, 0, half, s.ledRed.getHeight() }), p.rects[28], 1.0f);
}

// An opaque window of the given size holding the rescaled base picture, as the editor draws it
// before the painter, then painted by paint at the given pixel scale.
template <typename Paint>
juce::Image paintedWindow (const FilmstripStore& store, int width, int height, float scale, Paint&& paint)
{
    const int w = juce::roundToInt ((float) width * scale), h = juce::roundToInt ((float) height * scale);
    juce::Image canvas (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (canvas);
    g.drawImageAt (store.base.rescaled (w, h, juce::Graphics::highResamplingQuality), 0, 0);
    g.addTransform (juce::AffineTransform::scale (scale));
    paint (g);
    return canvas;
}

// The largest difference of any colour channel between two images of the same size.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()) });
        }
    return largest;
}
} // namespace

TEST (FilmstripPainter, KeptPicturesLookLikeTheStretchedDrawsAsTheInputsChange)
{
    FilmstripStore store;
    store.load (generatedSkin);
    ASSERT_TRUE (store.shadowBase.isValid() && store.ledGreen.isValid() && store.knobStrips[0][0].isValid());

    FilmstripPainter painter;
    painter.store = &store;

    // One painter through a sequence of repaints, each changing what its kept pictures must follow:
    // the window size (odd sizes put every rectangle between pixels), the frames, the LEDs, and a
    // display scale at which the painter draws straight from the store.
    struct Step { int width, height; float scale; int framePattern; float meter; bool clip; };
    for (const auto& step : { Step { 1120, 630, 1.0f, 0, 0.7f, true }, Step { 1120, 630, 1.0f, 1, 0.0f, false },
                              Step { 1001, 563, 1.0f, 1, 1.0f, false }, Step { 1001, 563, 1.0f, 2, 0.3f, true },
                              Step { 1920, 1080, 1.0f, 0, 0.5f, true }, Step { 1120, 630, 1.5f, 2, 0.5f, true } })
    {
        SCOPED_TRACE (juce::String (step.width) + " x " + juce::String (step.height) + " at " + juce::String (step.scale)
                      + ", pattern " + juce::String (step.framePattern));
        painter.layout ((float) step.width / 1920.0f, (float) step.height / 1080.0f);
        for (size_t i = 0; i < painter.frameIndex.size(); ++i)
            painter.frameIndex[i] = (int) ((i * (size_t) (37 + 20 * step.framePattern) + 11) % 128);
        painter.meterLevel = step.meter;
        painter.clipLedOn = step.clip;

        const auto kept = paintedWindow (store, step.width, step.height, step.scale, [&] (juce::Graphics& g) { painter.paint (g); });
        const auto stretched = paintedWindow (store, step.width, step.height, step.scale,
                                              [&] (juce::Graphics& g) { paintStretched (g, painter); });

        // A kept picture rounds its pixels once when rendered and once when copied, where the stretched
        // draw rounds once: a level or two on a channel, no more, and nothing moves.
        EXPECT_LE (largestDifference (kept, stretched), 2);
    }
}

TEST (FilmstripPainter, RepaintRendersAgainOnlyWhatChanged)
{
    FilmstripStore store;
    store.load (generatedSkin);

    FilmstripPainter painter;
    painter.store = &store;
    painter.layout (1120.0f / 1920.0f, 630.0f / 1080.0f);
    painter.meterLevel = 0.5f;
    painter.clipLedOn = true;
    for (size_t i = 0; i < painter.frameIndex.size(); ++i)
        painter.frameIndex[i] = (int) (i * 3 + 10) % 128;

    // The pictures each paint copies. A picture rendered again is a new image, as the recording
    // still holds the one drawn before.
    auto paintOnce = [&painter]
    {
        auto canvas = transparentCanvas (1120, 630);
        RecordingRenderer renderer (canvas);
        {
            juce::Graphics g (renderer);
            painter.paint (g);
        }
        return renderer.draws;
    };

    const auto first = paintOnce();
    const auto kept = painter.cachedBytes();
    EXPECT_GT (kept, 0u);
    EXPECT_LT (kept, (size_t) 1120 * 630 * 4); // less than one window of pixels

    auto renderedAgain = [&first] (const std::vector<RecordingRenderer::Draw>& next)
    {
        EXPECT_EQ (next.size(), first.size());
        int count = 0;
        for (size_t n = 0; n < std::min (next.size(), first.size()); ++n)
            count += next[n].image == first[n].image ? 0 : 1;
        return count;
    };

    EXPECT_EQ (renderedAgain (paintOnce()), 0);
    EXPECT_EQ (painter.cachedBytes(), kept);

    // One knob turned: its frame and its shadow's are rendered again, nothing else.
    painter.frameIndex[4] = (painter.frameIndex[4] + 1) % 128;
    EXPECT_EQ (renderedAgain (paintOnce()), 2);
}
