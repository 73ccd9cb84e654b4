#include "EditorTestSupport.h"
#include "MagnitudeDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using pyrelith::ui::MagnitudeDisplay;

namespace
{
struct Levels
{
    Levels() { analyser->smoothedDb.fill (-100.0f); }

    Levels& with (int bin, float db)
    {
        analyser->smoothedDb[(size_t) bin] = db;
        return *this;
    }

    juce::Image render (double sampleRate, int width, int height, juce::Colour colour = juce::Colour (0xffff8000)) const
    {
        MagnitudeDisplay display (*analyser, sampleRate);
        display.colour = colour;
        display.setBounds (0, 0, width, height);
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        display.paintEntireComponent (g, false);
        return image;
    }

    std::unique_ptr<SpectrumAnalyser> analyser = std::make_unique<SpectrumAnalyser>();
};

bool drawsAnything (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;
    return false;
}

// Alpha-weighted mean column of what is drawn in the image's top row.
double centreOfTopRow (const juce::Image& image)
{
    double sum = 0.0, weight = 0.0;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto alpha = (double) image.getPixelAt (x, 0).getAlpha();
        sum += alpha * x;
        weight += alpha;
    }
    return weight > 0.0 ? sum / weight : -1.0;
}
} // namespace

TEST (MagnitudeDisplay, SilenceDrawsNothing)
{
    EXPECT_FALSE (drawsAnything (Levels().render (44100.0, 262, 28)));
}

TEST (MagnitudeDisplay, DrawsOnlyAboveMinusNinetyFourDecibels)
{
    const struct
    {
        float peakDb;
        bool drawn;
    } cases[] = { { -94.0f, false }, { -93.9f, true }, { -50.0f, true } };

    for (const auto& c : cases)
        EXPECT_EQ (drawsAnything (Levels().with (100, c.peakDb).render (44100.0, 400, 100)), c.drawn) << c.peakDb;
}

// Bins between 20 Hz and 20 kHz (or half the rate, when lower) are drawn; DC never is.
TEST (MagnitudeDisplay, DrawsTheBinsInsideTheAxis)
{
    const struct
    {
        double sampleRate;
        std::vector<int> drawn, hidden;
    } cases[] = {
        { 44100.0, { 1, 928 }, { 0, 929, 1023 } },
        { 48000.0, { 1, 853 }, { 0, 854 } },
        { 96000.0, { 1, 426 }, { 0, 427 } },
        { 22050.0, { 2, 1023 }, { 0, 1 } },
    };

    for (const auto& c : cases)
    {
        for (const auto bin : c.drawn)
            EXPECT_TRUE (drawsAnything (Levels().with (bin, 0.0f).render (c.sampleRate, 400, 60))) << c.sampleRate << " bin " << bin;
        for (const auto bin : c.hidden)
            EXPECT_FALSE (drawsAnything (Levels().with (bin, 0.0f).render (c.sampleRate, 400, 60))) << c.sampleRate << " bin " << bin;
    }
}

// A lone loud bin pokes the curve up to the top edge at its place on the logarithmic axis.
TEST (MagnitudeDisplay, PlacesBinsOnALogarithmicAxis)
{
    const struct
    {
        double sampleRate;
        int bin;
        double expectedX; // as a fraction of the width
    } cases[] = {
        { 44100.0, 1, 0.01069 },   // 21.5 Hz
        { 44100.0, 928, 0.99987 }, // 19982.8 Hz
        { 96000.0, 1, 0.12330 },   // 46.875 Hz
        { 22050.0, 2, 0.01170 },   // 21.5 Hz on an axis that ends at 11025 Hz
        { 22050.0, 1023, 0.99985 },
        { 48000.0, 200, 0.78997 }, // 4687.5 Hz
    };

    constexpr int width = 1000;
    for (const auto& c : cases)
    {
        const auto image = Levels().with (c.bin, 0.0f).render (c.sampleRate, width, 100);
        EXPECT_NEAR (centreOfTopRow (image), c.expectedX * width, 2.0) << c.sampleRate << " bin " << c.bin;
    }
}

TEST (MagnitudeDisplay, FillsBelowTheCurveAndStrokesItDarker)
{
    Levels levels;
    levels.analyser->smoothedDb.fill (-50.5f); // the curve runs along y = 50.5 of 100
    const auto image = levels.render (44100.0, 200, 100, juce::Colour (0xffff8000));

    const auto above = image.getPixelAt (100, 20);
    const auto fill = image.getPixelAt (100, 80);
    const auto line = image.getPixelAt (100, 50);

    EXPECT_EQ (above.getAlpha(), 0);

    EXPECT_NEAR (fill.getAlpha(), 56, 1);
    EXPECT_NEAR (fill.getRed(), 255, 3);
    EXPECT_NEAR (fill.getGreen(), 128, 3);
    EXPECT_NEAR (fill.getBlue(), 0, 3);

    // colour.darker (0.4f) is (182, 91, 0); drawn at alpha 242 over the fill.
    EXPECT_GE (line.getAlpha(), 240);
    EXPECT_NEAR (line.getRed(), 182, 4);
    EXPECT_NEAR (line.getGreen(), 91, 4);
    EXPECT_EQ (line.getBlue(), 0);
}

TEST (MagnitudeDisplay, LevelsOutsideTheRangeAreDrawnAtTheEdges)
{
    Levels loud;
    loud.analyser->smoothedDb.fill (0.0f);
    const auto top = loud.render (44100.0, 200, 100);
    EXPECT_GT (top.getPixelAt (100, 0).getAlpha(), 200);

    Levels beyond;
    beyond.analyser->smoothedDb.fill (12.0f);
    EXPECT_EQ (top.getPixelAt (100, 0), beyond.render (44100.0, 200, 100).getPixelAt (100, 0));
}

// A rate that leaves no frequency axis draws nothing and never produces coordinates from NaN.
TEST (MagnitudeDisplay, UnusableSampleRatesDrawNothing)
{
    Levels loud;
    loud.analyser->smoothedDb.fill (0.0f);

    for (const auto rate : { 0.0, -48000.0, 30.0, 40.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity() })
        EXPECT_FALSE (drawsAnything (loud.render (rate, 200, 50))) << rate;
}

using MagnitudeDisplayInEditor = editortest::EditorFixture;

TEST_F (MagnitudeDisplayInEditor, TakesItsColourFromTheEditor)
{
    openEditor();
    const auto* display = editortest::Access::magnitudeDisplay (*editor);
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (display->colour, juce::Colour (0xff2a2a2e));
}

// Column of the curve's highest point: where the loudest bin is drawn.
double peakColumn (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
    {
        double sum = 0.0;
        int count = 0;

        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
            {
                sum += x;
                ++count;
            }

        if (count > 0)
            return sum / count;
    }

    return -1.0;
}

// An editor opened before the host prepares the plug-in, or kept open while the session's rate
// changes, draws a 1 kHz tone at 1 kHz on the axis.
TEST_F (MagnitudeDisplayInEditor, DrawsATonesPeakAtItsFrequencyAfterTheSampleRateChanges)
{
    openEditor(); // the processor assumes 44.1 kHz until it is prepared
    auto* display = editortest::Access::magnitudeDisplay (*editor);
    ASSERT_NE (display, nullptr);

    constexpr double toneHz = 1000.0;
    constexpr int width = 1000;

    for (const auto rate : { 96000.0, 22050.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        processor.prepareToPlay (rate, 512);

        // One block of the tone handed over, as the audio thread does it.
        juce::AudioBuffer<float> tone (1, SpectrumAnalyser::fftSize + 1);

        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * toneHz * i / rate));

        processor.analyser.pushBlock (tone);
        ASSERT_TRUE (editortest::pumpUntil ([&] { return ! processor.analyser.blockReady.load(); }));

        display->setBounds (0, 0, width, 100);
        juce::Image image (juce::Image::ARGB, width, 100, true);
        juce::Graphics g (image);
        display->paintEntireComponent (g, false);

        const auto axisTop = std::min (rate * 0.5, 20000.0);
        const auto expected = std::log (toneHz / 20.0) / std::log (axisTop / 20.0) * width;
        EXPECT_NEAR (peakColumn (image), expected, 0.01 * width);
    }
}

// New levels repaint the display, except where they draw nothing and drew nothing before: a
// silent track costs no repaint at all.
TEST (MagnitudeDisplay, NewLevelsRepaintUnlessNothingShowsBeforeOrAfter)
{
    struct RepaintCounter : juce::CachedComponentImage
    {
        explicit RepaintCounter (int& countToRaise) : count (countToRaise) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++count; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
        void releaseResources() override {}
        int& count;
    };

    Levels levels;
    MagnitudeDisplay display (*levels.analyser, 48000.0);
    display.setBounds (0, 0, 262, 28);
    display.setVisible (true);
    int repaints = 0;
    display.setCachedComponentImage (new RepaintCounter (repaints));

    struct Step { float db; bool repainted; };
    const Step steps[] = { { -100.0f, false }, { -100.0f, false }, { -20.0f, true }, { -30.0f, true },
                           { -100.0f, true }, { -100.0f, false }, { -95.0f, false }, { -60.0f, true } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.db);
        levels.with (64, step.db);
        repaints = 0;
        display.levelsChanged();
        EXPECT_EQ (repaints > 0, step.repainted);
    }

    display.setCachedComponentImage (nullptr);
}
