// The open editor repaints only what changed on each tick. What it leaves out must look exactly as
// a full repaint would paint it, or the window keeps stale pixels; and a tick in which only the
// stage displays scroll must not repaint the rest of the window.

#include "ScreenModel.h"
#include "ShowingEditor.h"

#include <cstdlib>

using namespace editortest;

namespace
{
int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return 256;

    const juce::Image::BitmapData pixelsA (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixelsB (b, juce::Image::BitmapData::readOnly);
    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = pixelsA.getPixelColour (x, y);
            const auto q = pixelsB.getPixelColour (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
        }
    }

    return largest;
}

// The editor with the skin this build draws, so that its painter has knobs, thumbs, shadows, the
// meter glow and the clip LED to repaint. Its timers are stopped: the tests run their ticks.
struct RepaintingEditor : ShowingEditor
{
    void SetUp() override
    {
        processor.filmstrips.load (juce::File (PYRELITH_SKIN_FOLDER));
        ASSERT_TRUE (processor.filmstrips.base.isValid()) << "no skin in " << PYRELITH_SKIN_FOLDER;
        ShowingEditor::SetUp();

        editor->stopTimer();
        for (auto& screen : Access::moduleScreens (*editor))
            screen.stopTimer();
    }

    void resizeTo (int width, int height)
    {
        editor->setSize (width, height);
        pumpUntil ([] { return false; }, 20);
    }

    // One tick of the editor's timer and of each stage display's, after the message loop has
    // delivered what the host changed.
    void tick()
    {
        pumpUntil ([] { return false; }, 1);
        editor->timerCallback();

        for (auto& screen : Access::moduleScreens (*editor))
            screen.timerCallback();
    }

    void setNormalised (const juce::String& id, float value) { parameter (id).setValueNotifyingHost (value); }
};
} // namespace

TEST_F (RepaintingEditor, RepaintingOnlyWhatChangedLooksLikeAFullRepaint)
{
    for (const auto& [width, height] : { std::pair { 768, 432 }, std::pair { 1120, 630 }, std::pair { 1920, 1080 } })
    {
        SCOPED_TRACE (std::to_string (width) + " x " + std::to_string (height));
        resizeTo (width, height);
        ScreenModel screen (*editor);
        juce::Random random (width);

        for (int t = 0; t < 60; ++t)
        {
            // What a host and a playing track change between ticks: knobs and band edges under
            // automation, a stage's curve, a meter that rises and falls, a clip now and then.
            const auto stage = t % numStages;
            setNormalised (driveParamID (stage), random.nextFloat());
            setNormalised (t % 2 == 0 ? "tone" : "oversample", random.nextFloat());

            if (t % 3 == 0)
                setNormalised (random.nextBool() ? loParamID (stage) : hiParamID (stage), random.nextFloat());

            if (t % 7 == 0)
                setNormalised (random.nextBool() ? mixParamID (stage) : varParamID (stage), random.nextFloat());

            processor.peakLevel = (t / 10) % 2 == 1 ? random.nextFloat() : 0.0f;
            processor.clipped = t % 13 == 0;

            tick();
            screen.refresh();
        }

        EXPECT_LE (largestChannelDifference (screen.shown(), screen.paintWhole()), 2);
    }
}

TEST_F (RepaintingEditor, WhileOnlyTheDisplaysScrollNothingElseIsRepainted)
{
    // Silence: the meter fades out and the clip LED goes dark within a few dozen ticks.
    processor.peakLevel = 0.0f;
    processor.clipped = false;

    for (int t = 0; t < 40; ++t)
        tick();

    juce::RectangleList<int> moving;
    for (auto& display : Access::moduleScreens (*editor))
        moving.add (display.curveArea() + display.getPosition());
    moving.add (Access::magnitudeDisplay (*editor)->getBounds());

    ScreenModel screen (*editor);
    tick();
    const auto repainted = screen.refresh();

    ASSERT_FALSE (repainted.isEmpty());
    for (const auto& area : repainted)
        EXPECT_TRUE (moving.containsRectangle (area)) << area.toString();
}

TEST_F (RepaintingEditor, DisplaysShowWhatLiesBehindThemInTheirCorners)
{
    for (const auto& [width, height] : { std::pair { 768, 432 }, std::pair { 1120, 630 }, std::pair { 1920, 1080 } })
    {
        SCOPED_TRACE (std::to_string (width) + " x " + std::to_string (height));
        resizeTo (width, height);

        // Everything of the skin that moves, away from where it rests.
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (0.9f);

        processor.peakLevel = 1.0f;
        processor.clipped = true;

        for (int t = 0; t < 20; ++t)
            tick();

        ScreenModel screen (*editor);
        const auto opaqueDisplays = screen.paintWhole();

        for (auto& display : Access::moduleScreens (*editor))
        {
            ASSERT_TRUE (display.isOpaque());
            display.setBackdrop ({});
        }

        EXPECT_LE (largestChannelDifference (opaqueDisplays, screen.paintWhole()), 2);
    }
}
