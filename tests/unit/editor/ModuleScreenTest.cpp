/*
 * Checks the module display by painting it into offscreen images and reading the pixels back. The
 * render helper sizes the component and paints it into a transparent ARGB image, optionally
 * through a scale transform. Most tests then either probe single pixels or compare whole renders
 * with sameImages after changing the title, accent, waveform or size. The wave-box geometry is
 * checked directly through the static computeWaveBox. The title-fitting test compares the columns
 * the title's pixels cover with the font the screen reports.
 */
#include "ModuleScreen.h"

#include <gtest/gtest.h>

#include <limits>

using pyrelith::ui::ModuleScreen;

namespace
{
// Paints the display at the given size; a scale above 1 stands for a high-density screen.
juce::Image render (ModuleScreen& screen, int width, int height, int scale = 1)
{
    // The bounds are set before painting because the painter draws at the component's own size;
    // the image is cleared to transparent, so a pixel nothing paints keeps alpha 0, which the
    // rounded-corner case relies on.
    screen.setBounds (0, 0, width, height);
    juce::Image image (juce::Image::ARGB, width * scale, height * scale, true);
    juce::Graphics g (image);
    // Scaling the graphics context stands in for a high-density screen: a scale of 2 turns the 400
    // x 200 display into an 800 x 400 image while the component keeps its 400 x 200 coordinates.
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    // Paints the component straight into g, so no window or peer is needed for the render.
    screen.paintEntireComponent (g, false);
    return image;
}

bool sameImages (const juce::Image& a, const juce::Image& b)
{
    // Images of different sizes differ before any pixel is read, which also keeps every getPixelAt
    // below inside both images.
    if (a.getBounds() != b.getBounds())
        return false;
    // The colours must match exactly, with no tolerance, so even a one-step antialiasing change
    // counts as a different picture.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

// A fresh display has the default title and accent, no waveform and phase 0, and its timer already
// runs at 33 ms.
TEST (ModuleScreen, StartsAsAnEmptyModuleDisplay)
{
    ModuleScreen screen;
    EXPECT_EQ (screen.title, "MODULE");
    EXPECT_EQ (screen.accent, juce::Colour (0xff00ffff));
    EXPECT_TRUE (screen.waveform.empty());
    EXPECT_EQ (screen.getPhase(), 0.0f);
    EXPECT_TRUE (screen.isTimerRunning());
    EXPECT_EQ (screen.getTimerInterval(), 33);
}

// The smallest two sizes check the clamping: the box width and amplitude drop to 0, with x at 10
// and centreY at 6, instead of going negative.
TEST (ModuleScreen, WaveBoxFollowsTheDisplaySize)
{
    const struct
    {
        int width, height;
        float x, boxWidth, centreY, amplitude;
    } cases[] = {
        { 204, 59, 37.6f, 128.8f, 33.63f, 6.6616f }, // stage 0 at the opening size
        { 400, 200, 67.0f, 266.0f, 114.0f, 35.2f },
        { 10, 10, 10.0f, 0.0f, 6.0f, 0.0f },         // too small: an empty box, no curves
        { 0, 0, 10.0f, 0.0f, 6.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // computeWaveBox is static, so the geometry is checked without painting; each field may be
        // off by at most 1e-4.
        const auto box = ModuleScreen::computeWaveBox ((float) c.width, (float) c.height);
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        EXPECT_NEAR (box.x, c.x, 1.0e-4f);
        EXPECT_NEAR (box.width, c.boxWidth, 1.0e-4f);
        EXPECT_NEAR (box.centreY, c.centreY, 1.0e-4f);
        EXPECT_NEAR (box.amplitude, c.amplitude, 1.0e-4f);
    }
}

// Renders of the same words in three different cases must match pixel for pixel, so the title is
// upper-cased before it is drawn; the empty title must differ, so a title really draws pixels.
TEST (ModuleScreen, TitleIsShownInUpperCase)
{
    ModuleScreen screen;
    const auto shown = [&] (const juce::String& title)
    {
        screen.title = title;
        // Every title is drawn at the opening size, 204 x 59.
        return render (screen, 204, 59);
    };

    const auto mixedCase = shown ("Soft Clip");
    EXPECT_TRUE (sameImages (mixedCase, shown ("SOFT CLIP")));
    EXPECT_TRUE (sameImages (mixedCase, shown ("soft clip")));
    EXPECT_FALSE (sameImages (mixedCase, shown ("HARD CLIP")));
    EXPECT_FALSE (sameImages (mixedCase, shown ({})));
}

// At 400 x 200 the wave box starts at x = 67 and is 266 wide; its centre line is at y = 114 and
// the amplitude is 35.2. At phase 0 the reference sine peaks a quarter across, at y = 84.08, and
// crosses the centre half-way across.
TEST (ModuleScreen, DrawsPanelReferenceSineAndPreviewWhereTheyBelong)
{
    // What a probed pixel must look like: untouched, the panel's black, the dim neutral grey of
    // the reference lines, or the accent of the preview.
    enum class Expect { transparent, black, grey, accent };

    const struct
    {
        const char* name;
        std::vector<float> waveform;
        int x, y;
        Expect expected;
    } cases[] = {
        { "rounded corner", {}, 0, 0, Expect::transparent },
        { "panel", {}, 200, 190, Expect::black },
        { "reference sine at its peak", {}, 133, 84, Expect::grey },
        { "centre line", {}, 250, 114, Expect::grey },
        { "no preview without a waveform", {}, 200, 96, Expect::black },
        { "no preview from a single value", { 0.5f }, 200, 96, Expect::black },
        { "preview at +0.5", { 0.5f, 0.5f }, 200, 96, Expect::accent },
        { "preview starts at the box's left edge", { 0.5f, 0.5f }, 68, 96, Expect::accent },
        { "nothing left of the box", { 0.5f, 0.5f }, 64, 96, Expect::black },
        { "preview at -0.5", { -0.5f, -0.5f, -0.5f }, 200, 131, Expect::accent },
        { "values beyond 1 are drawn at the box's top", { 3.0f, 3.0f }, 200, 78, Expect::accent },
        { "the first value sits at the left edge", { 0.5f, 0.5f, -0.5f, -0.5f }, 68, 96, Expect::accent },
    };

    ModuleScreen screen;
    // The accent is far greener than it is red, so the accent check below cannot match the grey
    // lines, where red equals blue, or the black panel.
    screen.accent = juce::Colour (0xff35d07f);

    // Worked rows from the geometry above: +0.5 lands at 114 - 17.6 = 96.4, row 96; -0.5 at 114 +
    // 17.6 = 131.6, row 131; 3.0 is drawn as 1.0, at 114 - 35.2 = 78.8, row 78; the sine's quarter
    // point is 67 + 266 / 4 = 133.5, column 133.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        screen.waveform = c.waveform;
        // Each case renders afresh at 400 x 200, so an earlier case's waveform leaves nothing
        // behind.
        const auto pixel = render (screen, 400, 200).getPixelAt (c.x, c.y);

        switch (c.expected)
        {
            case Expect::transparent:
                EXPECT_EQ (pixel.getAlpha(), 0);
                break;
            case Expect::black:
                EXPECT_EQ (pixel, juce::Colours::black);
                break;
            case Expect::grey:
                EXPECT_EQ (pixel.getAlpha(), 255);
                // Grey means opaque with red between 5 and 60 and equal to blue: brighter than the
                // black panel and with no tint.
                EXPECT_GT (pixel.getRed(), 5);
                EXPECT_LT (pixel.getRed(), 60);
                EXPECT_EQ (pixel.getRed(), pixel.getBlue());
                break;
            case Expect::accent:
                // The accent check looks only at green, and at green against red; it ignores
                // alpha, so an antialiased edge pixel may still pass.
                EXPECT_GT (pixel.getGreen(), 150);
                EXPECT_GT (pixel.getGreen(), pixel.getRed() + 60);
                break;
        }
    }
}

// High-density screens get the same picture at their own resolution.
TEST (ModuleScreen, DrawsAtTheScreensPixelScale)
{
    ModuleScreen screen;
    screen.accent = juce::Colour (0xff35d07f);
    screen.waveform = { 0.5f, 0.5f };

    // At scale 2 each component pixel becomes 2 x 2: image pixel (400, 380) is component point
    // (200, 190) on the panel, and row 193 holds the preview's y = 96.4, since 96.4 x 2 = 192.8.
    const auto image = render (screen, 400, 200, 2);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (400, 380), juce::Colours::black);
    EXPECT_GT (image.getPixelAt (400, 193).getGreen(), 150); // the preview at +0.5, y = 96.4

    screen.title = "Tube";
    const auto otherTitle = render (screen, 400, 200, 2);
    // The title still changes the picture at the doubled resolution.
    EXPECT_FALSE (sameImages (image, otherTitle));
}

TEST (ModuleScreen, RepaintWithAnUnchangedStateDrawsTheSame)
{
    ModuleScreen screen;
    screen.waveform = { 0.2f, 0.9f, -0.4f, -1.0f };
    // The screen is never shown, so its phase stays put and two renders of the same state can be
    // compared exactly.
    const auto first = render (screen, 204, 59);
    EXPECT_TRUE (sameImages (first, render (screen, 204, 59)));

    // Changing one sample changes the picture, and restoring it gives back the first render, so a
    // paint keeps nothing from the one before.
    screen.waveform[1] = -0.9f;
    EXPECT_FALSE (sameImages (first, render (screen, 204, 59)));
    screen.waveform[1] = 0.9f;
    EXPECT_TRUE (sameImages (first, render (screen, 204, 59)));

    // Title, colour and size changes reach the drawn background.
    screen.title = "Tape";
    EXPECT_FALSE (sameImages (first, render (screen, 204, 59)));
    screen.title = "MODULE";
    screen.accent = juce::Colours::red;
    EXPECT_FALSE (sameImages (first, render (screen, 204, 59)));
    // With the title and accent back at their first values, the render must equal the first one
    // again.
    screen.accent = juce::Colour (0xff00ffff);
    EXPECT_TRUE (sameImages (first, render (screen, 204, 59)));
    // At 349 x 102, point (340, 95) lies outside a 204 x 59 render, so the panel's black there
    // shows the background was drawn at the new size.
    EXPECT_EQ (render (screen, 349, 102).getPixelAt (340, 95), juce::Colours::black);
}

TEST (ModuleScreen, DoesNotScrollWhileNotShowing)
{
    ModuleScreen screen;
    screen.setBounds (0, 0, 204, 59);
    // timerCallback is called directly; a display that is not on screen must not advance its
    // phase.
    for (int tick = 0; tick < 10; ++tick)
        screen.timerCallback();
    EXPECT_EQ (screen.getPhase(), 0.0f);
}

namespace
{
// The columns from the first to the last of the title's pixels: accent-coloured pixels above the
// curves, clear of the panel's outline. Empty when there are none.
juce::Range<int> titleColumns (const juce::Image& image)
{
    // Starts empty; only the upper 34 % of the rows is scanned, where the title sits above the
    // curves, e.g. rows 3 to 20 of a 59-pixel display.
    juce::Range<int> columns;
    const auto lastRow = (int) ((float) image.getHeight() * 0.34f);

    for (int y = 3; y <= lastRow; ++y)
    {
        // Columns 3 to width - 6 leave out the panel's outline on both sides.
        for (int x = 3; x < image.getWidth() - 5; ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            // The matching test picks out the green-heavy accent that the fitting test sets; each
            // match widens the range to span the first through the last matching column.
            if (pixel.getGreen() > 40 && pixel.getGreen() > pixel.getRed() + 20)
                columns = columns.isEmpty() ? juce::Range<int> (x, x + 1) : columns.getUnionWith ({ x, x + 1 });
        }
    }

    return columns;
}
} // namespace

// The title ends at least 2 pixels short of the room the owner gives it, in the font the display
// reports; where its usual font is too wide it gets smaller, down to 7 pixels, then narrower.
TEST (ModuleScreen, TitleFitsTheRoomItIsGivenAtNoLessThanSevenPixels)
{
    // How the title had to shrink: not at all, in height only, to the 7-pixel minimum and then in
    // width, or not drawn.
    enum class Fit { usual, smaller, squeezed, none };

    const struct
    {
        const char* title;
        int width, height, roomEnd;
        Fit expected;
    } cases[] = {
        { "Tube", 204, 59, 73, Fit::usual },
        { "Transformer", 349, 102, std::numeric_limits<int>::max(), Fit::usual },
        { "Transformer", 346, 97, 125, Fit::usual },
        { "Transformer", 202, 57, 73, Fit::smaller },
        { "Soft Clip", 140, 40, 50, Fit::smaller },
        { "Transformer", 138, 39, 50, Fit::squeezed },
        { "Hard Clip", 125, 40, 45, Fit::squeezed },
        { "Transformer", 60, 30, std::numeric_limits<int>::max(), Fit::squeezed }, // the display's own inset
        { "Tube", 100, 40, 10, Fit::none },
    };

    ModuleScreen screen;
    // An accent chosen so that titleColumns' green test finds the title and nothing else.
    screen.accent = juce::Colour (0xff00ff00);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.title << " at " << c.width << " x " << c.height << ", room to " << c.roomEnd);
        screen.title = c.title;
        // A room end of the largest int puts no limit of its own; the room then ends at the
        // display's width, through the jmin below.
        screen.titleRoomEnd = c.roomEnd;
        const auto drawn = titleColumns (render (screen, c.width, c.height));

        // A room ending at x = 10 leaves no space for the title even at the minimum size, so no
        // title pixels may appear.
        if (c.expected == Fit::none)
        {
            EXPECT_TRUE (drawn.isEmpty());
            continue;
        }

        const auto font = screen.getTitleFont();
        // The usual title height is 15 % of the display's height but at least 9: 59 gives 8.85, so
        // 9; 102 gives 15.3.
        const auto usualHeight = juce::jmax ((float) c.height * 0.15f, 9.0f);
        // The text's right end as the screen measures it: titleLeft plus the width of the
        // upper-cased title in the font it reports.
        const auto textEnd = ModuleScreen::titleLeft + font.getStringWidthFloat (juce::String (c.title).toUpperCase());
        const auto roomEnd = (float) juce::jmin (c.roomEnd, c.width);

        EXPECT_TRUE (font.isBold());
        EXPECT_GE (font.getHeight(), ModuleScreen::minimumTitleHeight);
        // The measured text must end at least 2 pixels before the room ends.
        EXPECT_LE (textEnd, roomEnd - 2.0f);

        // The pixels agree with the font: the title is drawn in the font that was measured.
        ASSERT_FALSE (drawn.isEmpty());
        // The drawn title must begin no further left than x = 9 allows, and its last lit column
        // must keep the same 2-pixel margin.
        EXPECT_GE (drawn.getStart(), 9);
        EXPECT_LE ((float) drawn.getEnd(), roomEnd - 2.0f);
        // Agreement within 2.5 pixels ties the measured font to the drawn one, so getTitleFont
        // cannot report a font other than the one used.
        EXPECT_NEAR ((float) drawn.getEnd(), textEnd, 2.5f);

        switch (c.expected)
        {
            case Fit::usual:
                EXPECT_FLOAT_EQ (font.getHeight(), usualHeight);
                // In the usual fit the font keeps its full width.
                EXPECT_EQ (font.getHorizontalScale(), 1.0f);
                break;
            case Fit::smaller:
                EXPECT_LT (font.getHeight(), usualHeight);
                EXPECT_GT (font.getHeight(), ModuleScreen::minimumTitleHeight);
                EXPECT_EQ (font.getHorizontalScale(), 1.0f);
                break;
            case Fit::squeezed:
                // Once the height reaches the minimum, only a horizontal scale below 1 can narrow
                // the title further.
                EXPECT_FLOAT_EQ (font.getHeight(), ModuleScreen::minimumTitleHeight);
                EXPECT_LT (font.getHorizontalScale(), 1.0f);
                break;
            case Fit::none:
                break;
        }
    }
}
