/*
 * Checks the generated skin images in the folder that the build names through
 * PYRELITH_SKIN_FOLDER. The files found under it must match skintest::skinFileNames exactly, and
 * each of them must decode. Filmstrip quarters _q1 to _q4 must share one size, with a width
 * divisible by 32. The clip LED's lit half must be brighter than its dark half and fade out at its
 * edges. A knob's first and last frames are compared by counting strongly blue pixels.
 */
#include "SkinTestSupport.h"

#include <set>

// The skin that the build draws; the build passes its folder in.
#ifndef PYRELITH_SKIN_FOLDER
 #error "PYRELITH_SKIN_FOLDER must name the generated skin's Resources folder"
#endif

namespace
{
const juce::File skinFolder { PYRELITH_SKIN_FOLDER };

juce::Image load (const juce::String& relativePath)
{
    // loadFrom returns an invalid image for a missing or undecodable file, which is why each test
    // checks isValid.
    return juce::ImageFileFormat::loadFrom (skinFolder.getChildFile (relativePath));
}

float meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    // Each pixel's brightness is weighted by its alpha, so transparent pixels count as dark; the
    // area must not be empty, since the sum is divided by its pixel count.
    float sum = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getBrightness() * image.getPixelAt (x, y).getFloatAlpha();
    return sum / (float) (area.getWidth() * area.getHeight());
}
} // namespace

TEST (SkinFiles, EveryFileIsThereUnderItsNameAndNothingElse)
{
    std::set<juce::String> expected;
    for (const auto& name : skintest::skinFileNames())
        expected.insert (name);
    // The fixed count guards the name list itself against losing or gaining entries.
    ASSERT_EQ (expected.size(), 212u);

    std::set<juce::String> found;
    // The search goes through subfolders for files only, and relative paths such as
    // "Filmstrips/LED_Red.png" make the names comparable with the list.
    for (const auto& entry : juce::RangedDirectoryIterator (skinFolder, true, "*", juce::File::findFiles))
        found.insert (entry.getFile().getRelativePathFrom (skinFolder));

    for (const auto& name : expected)
        EXPECT_TRUE (found.count (name) == 1) << "missing " << name;
    for (const auto& name : found)
        EXPECT_TRUE (expected.count (name) == 1) << "unexpected " << name;

    for (const auto& name : expected)
        EXPECT_TRUE (load (name).isValid()) << "cannot decode " << name;
}

TEST (SkinFiles, FilmstripsHaveFourQuartersOfThirtyTwoEqualFrames)
{
    const auto names = skintest::skinFileNames();

    for (size_t first = 0; first < names.size(); ++first)
    {
        if (! names[first].endsWith ("_q1.png"))
            continue;

        // Dropping the 7 characters of "_q1.png" leaves the stem that the other three quarters
        // share.
        const auto stem = names[first].dropLastCharacters (7);
        SCOPED_TRACE (stem);
        const auto q1 = load (names[first]);
        ASSERT_TRUE (q1.isValid());
        // Each quarter holds 32 frames side by side, so its width must divide into 32 equal
        // frames.
        EXPECT_EQ (q1.getWidth() % 32, 0);

        for (int q = 2; q <= 4; ++q)
        {
            const auto quarter = load (stem + "_q" + juce::String (q) + ".png");
            ASSERT_TRUE (quarter.isValid());
            EXPECT_EQ (quarter.getWidth(), q1.getWidth());
            EXPECT_EQ (quarter.getHeight(), q1.getHeight());
        }
    }
}

TEST (SkinFiles, ClipLedIsDarkWhenOffAndBrightWhenOn)
{
    const auto led = load ("Filmstrips/LED_Red.png");
    ASSERT_TRUE (led.isValid());
    ASSERT_EQ (led.getWidth() % 2, 0);

    // The LED's two frames lie side by side: the left half is off and the right half is on.
    const int half = led.getWidth() / 2;
    const float off = meanBrightness (led, { 0, 0, half, led.getHeight() });
    const float on = meanBrightness (led, { half, 0, half, led.getHeight() });
    EXPECT_GT (on, off * 2.0f);

    // The lit half's glow fades out inside the image, so the painter never cuts it off.
    for (int y = 0; y < led.getHeight(); ++y)
    {
        // Both the first and the last column of the lit half must be nearly transparent (alpha
        // below 16).
        EXPECT_LT (led.getPixelAt (half, y).getAlpha(), 16);
        EXPECT_LT (led.getPixelAt (led.getWidth() - 1, y).getAlpha(), 16);
    }
}

TEST (SkinFiles, KnobFramesStartEmptyAndFillTheirArc)
{
    // Frame 0 is the minimum: the value arc is not drawn, so the frame holds less accent colour
    // than frame 127, where the arc runs all the way round.
    const auto first = load ("Filmstrips/Knob_2_q1.png");
    const auto last = load ("Filmstrips/Knob_2_q4.png");
    ASSERT_TRUE (first.isValid() && last.isValid());

    // With 32 frames per quarter, the last frame of quarter 4 starts at 31 x frameWidth.
    const int frameWidth = first.getWidth() / 32;
    auto blueness = [] (const juce::Image& image, int x0, int width)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = x0; x < x0 + width; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // A pixel counts when it is nearly opaque, strongly blue and low in red.
                count += (c.getAlpha() > 200 && c.getBlue() > 200 && c.getRed() < 120) ? 1 : 0;
            }
        return count;
    };

    EXPECT_EQ (blueness (first, 0, frameWidth), 0);
    EXPECT_GT (blueness (last, 31 * frameWidth, frameWidth), 100);
}
