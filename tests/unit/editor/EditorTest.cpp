/*
 * Tests the editor through EditorFixture, reading its children and internal state through the
 * Access and OverlayTestAccess helpers. They pin the opening size and 16:9 constrainer, the bounds
 * of chosen children at five window sizes, the design-space control layout, meter smoothing and
 * clip-LED hold across timer ticks, knob filmstrip frames, and which parameter lies under a point.
 * They also pin the band sliders' factor-of-three rule for drags and typed edges, a parameter
 * listener that neither allocates nor locks, cached layer painting and the preset name after a
 * state restore. openEditor must run before any Access call, and parameters set before it describe
 * the state a new editor starts from.
 */
#include "CurveVariants.h"
#include "EditorTestSupport.h"
#include "support/AudioThreadGuard.h"

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <thread>
#include <vector>

using namespace editortest;

namespace
{
using IntRect = juce::Rectangle<int>;

// The expected bounds and font heights of chosen children at one window size; the stage-0 fields
// belong to the first stage.
struct Geometry
{
    int width, height;
    IntRect taskbar, spectrum, stage0Display, stage0Band, stage0Selector, stage0LowLabel, stage0HighLabel;
    IntRect toneKnob, toneLabel;
    float labelFont;
    IntRect overlayBox;
    juce::Point<int> overlayButton;
    IntRect overlayText;
    float overlayFont;
    std::array<IntRect, 5> taskbarChildren;   // menu, save, previous, next, preset box
};

// The window at its largest, opening, half, smallest and a stretched size that only a host
// ignoring the 16:9 constrainer gives. At 960 x 540 the preset bar shows ties going to the even
// neighbour (89.5 -> 90, 14.5 -> 14).
// At 768 x 432 the tone label's 6 pixels grow to 7, a whole line of the smallest text.
const Geometry geometries[] = {
    { 1920, 1080, { 796, 179, 328, 29 }, { 735, 470, 450, 48 }, { 253, 83, 349, 102 }, { 302, 185, 250, 27 },
      { 379, 90, 202, 21 }, { 265, 165, 120, 17 }, { 470, 165, 120, 17 }, { 888, 525, 144, 144 }, { 888, 694, 144, 16 },
      12.5f, { 800, 64, 320, 194 }, { 905, 214 }, { 824, 80, 272, 118 }, 22.0f,
      { { { 0, 0, 34, 29 }, { 34, 0, 34, 29 }, { 290, 0, 19, 29 }, { 309, 0, 19, 29 }, { 70, 0, 216, 29 } } } },
    { 1120, 630, { 464, 104, 191, 17 }, { 429, 274, 262, 28 }, { 148, 48, 204, 59 }, { 176, 108, 146, 16 },
      { 221, 53, 118, 12 }, { 155, 96, 70, 10 }, { 274, 96, 70, 10 }, { 518, 306, 84, 84 }, { 518, 405, 84, 9 },
      7.2916665f, { 406, 37, 308, 120 }, { 505, 113 }, { 430, 53, 260, 44 }, 19.2f,
      { { { 0, 0, 20, 17 }, { 20, 0, 20, 17 }, { 169, 0, 11, 17 }, { 180, 0, 11, 17 }, { 41, 0, 126, 17 } } } },
    { 960, 540, { 398, 90, 164, 14 }, { 368, 235, 225, 24 }, { 126, 42, 174, 51 }, { 151, 92, 125, 14 },
      { 189, 45, 101, 11 }, { 132, 82, 60, 8 }, { 235, 82, 60, 8 }, { 444, 262, 72, 72 }, { 444, 347, 72, 8 },
      7.0f, { 348, 32, 264, 120 }, { 425, 108 }, { 372, 48, 216, 44 }, 19.2f,
      { { { 0, 0, 17, 14 }, { 17, 0, 17, 14 }, { 145, 0, 10, 14 }, { 154, 0, 10, 14 }, { 35, 0, 108, 14 } } } },
    { 768, 432, { 318, 72, 131, 12 }, { 294, 188, 180, 19 }, { 101, 33, 140, 41 }, { 121, 74, 100, 10 },
      { 151, 36, 81, 9 }, { 106, 66, 48, 7 }, { 188, 66, 48, 7 }, { 355, 210, 58, 58 }, { 355, 278, 58, 7 },
      7.0f, { 278, 25, 211, 120 }, { 328, 101 }, { 302, 41, 163, 44 }, 19.2f,
      { { { 0, 0, 14, 12 }, { 14, 0, 14, 12 }, { 116, 0, 8, 12 }, { 123, 0, 8, 12 }, { 28, 0, 86, 12 } } } },
    { 1400, 600, { 580, 99, 239, 16 }, { 536, 261, 328, 27 }, { 184, 46, 254, 57 }, { 220, 103, 182, 14 },
      { 276, 50, 148, 12 }, { 193, 92, 88, 9 }, { 343, 92, 88, 9 }, { 648, 292, 105, 80 }, { 648, 386, 105, 9 },
      7.0f, { 540, 36, 320, 120 }, { 645, 112 }, { 564, 52, 272, 44 }, 19.2f,
      { { { 0, 0, 25, 16 }, { 25, 0, 25, 16 }, { 211, 0, 14, 16 }, { 225, 0, 14, 16 }, { 51, 0, 157, 16 } } } },
};
} // namespace

using EditorFrame = EditorFixture;

TEST_F (EditorFrame, CreateEditorOpensTheSkinnedEditorAtItsOpeningSize)
{
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    // The cast fails, and the test stops, if createEditor returns any editor class other than the
    // skinned one.
    auto* skinned = dynamic_cast<QZPyrelithAudioProcessorEditor*> (created.get());
    ASSERT_NE (skinned, nullptr);

    EXPECT_EQ (skinned->getWidth(), 1120);
    EXPECT_EQ (skinned->getHeight(), 630);
    EXPECT_TRUE (skinned->isResizable());

    auto* constrainer = skinned->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 768);
    EXPECT_EQ (constrainer->getMinimumHeight(), 432);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1920);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1080);
    // The minimum 768 x 432 and maximum 1920 x 1080 are 16:9 as well, so of the geometries tested
    // only 1400 x 600 breaks the ratio.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 16.0 / 9.0);

    // Every stage display is named, coloured and shows its curve from the start.
    const juce::uint32 colours[] = { 0xff3aa0ff, 0xffff4a4a, 0xff35d07f, 0xffffb43a, 0xffb06aff, 0xffff8a3a };
    // One ARGB accent per stage, in stage order.
    for (int stage = 0; stage < numStages; ++stage)
    {
        const auto& screen = Access::moduleScreens (*skinned)[(size_t) stage];
        EXPECT_EQ (screen.title, distortionTypeNames[(size_t) stage]);
        EXPECT_EQ (screen.accent.getARGB(), colours[stage]);
        EXPECT_EQ (screen.waveform.size(), 220u) << stage;
        // Each stage's type selector offers exactly as many items as the stage has variants.
        EXPECT_EQ (Access::typeSelectors (*skinned)[(size_t) stage].getNumItems(), getNumVariants (stage));
    }
}

TEST_F (EditorFrame, PlacesEveryChildByTheDesignSpaceAtEachSize)
{
    openEditor();
    // Starting MIDI learn creates the learn overlay whose bounds are checked below.
    editor->startMidiLearn();

    for (const auto& g : geometries)
    {
        SCOPED_TRACE (juce::String (g.width) + " x " + juce::String (g.height));
        // setSize does not pass through the constrainer, so the stretched size is reached as a
        // host ignoring it would reach it. The assert stops if a size is not taken.
        editor->setSize (g.width, g.height);
        ASSERT_EQ (editor->getWidth(), g.width);

        auto& [lowLabel, highLabel] = Access::bandLabels (*editor)[0];

        EXPECT_EQ (Access::taskbar (*editor).getBounds(), g.taskbar);
        ASSERT_NE (Access::magnitudeDisplay (*editor), nullptr);
        EXPECT_EQ (Access::magnitudeDisplay (*editor)->getBounds(), g.spectrum);
        EXPECT_EQ (Access::moduleScreens (*editor)[0].getBounds(), g.stage0Display);
        EXPECT_EQ (Access::bandSliders (*editor)[0].getBounds(), g.stage0Band);
        EXPECT_EQ (Access::typeSelectors (*editor)[0].getBounds(), g.stage0Selector);
        EXPECT_EQ (lowLabel.getBounds(), g.stage0LowLabel);
        EXPECT_EQ (highLabel.getBounds(), g.stage0HighLabel);
        // Knob 19 is the tone control, the twentieth row of the control layout.
        EXPECT_EQ (Access::knobs (*editor)[19].getBounds(), g.toneKnob);
        EXPECT_EQ (Access::valueLabels (*editor)[19].getBounds(), g.toneLabel);
        EXPECT_FLOAT_EQ (Access::valueLabels (*editor)[19].getFont().getHeight(), g.labelFont);
        EXPECT_FLOAT_EQ (highLabel.getFont().getHeight(), g.labelFont);

        auto* overlay = Access::learnOverlay (*editor);
        ASSERT_NE (overlay, nullptr);
        EXPECT_EQ (overlay->getBounds(), editor->getLocalBounds());
        EXPECT_EQ (overlay->messageBoxBounds(), g.overlayBox);
        // The cancel and OK buttons are both expected at the same 110 x 30 box at the overlay's
        // button position.
        EXPECT_EQ (OverlayTestAccess::cancelButton (*overlay).getBounds(), IntRect (g.overlayButton.x, g.overlayButton.y, 110, 30));
        EXPECT_EQ (OverlayTestAccess::okButton (*overlay).getBounds(), IntRect (g.overlayButton.x, g.overlayButton.y, 110, 30));
        EXPECT_EQ (overlay->textBounds(), g.overlayText);
        EXPECT_FLOAT_EQ (overlay->messageFontHeight(), g.overlayFont);

        auto& taskbar = Access::taskbar (*editor);
        ASSERT_EQ (taskbar.getNumChildComponents(), 5);
        for (int child = 0; child < 5; ++child)
            EXPECT_EQ (taskbar.getChildComponent (child)->getBounds(), g.taskbarChildren[(size_t) child]) << child;
    }
}

TEST (ControlLayout, PairsEveryKnobWithItsParameterAndALabelRowUnderItsBand)
{
    struct Row
    {
        const char* id;
        int moduleIndex, slot;
        juce::Rectangle<float> control, label;
    };

    // Bounds are in design-space pixels: the tone row equals the tone knob's bounds at 1920 x 1080
    // above. A module index of -1 marks the global controls, whose slots count from 0 across them.
    const Row rows[] = {
        { "m1drive", 0, 0, { 255, 247, 75, 69 }, { 255, 218, 75, 16 } },
        { "m1mix", 0, 1, { 378, 238, 91, 86 }, { 378, 218, 91, 16 } },
        { "m1out", 0, 2, { 521, 247, 72, 69 }, { 521, 218, 72, 16 } },
        { "m2drive", 1, 0, { 217, 576, 76, 67 }, { 217, 551, 76, 16 } },
        { "m2mix", 1, 1, { 340, 568, 92, 84 }, { 340, 551, 92, 16 } },
        { "m2out", 1, 2, { 482, 576, 73, 67 }, { 482, 551, 73, 16 } },
        { "m3drive", 2, 0, { 262, 886, 75, 71 }, { 262, 858, 75, 16 } },
        { "m3mix", 2, 1, { 384, 878, 91, 89 }, { 384, 858, 91, 16 } },
        { "m3out", 2, 2, { 526, 886, 72, 71 }, { 526, 858, 72, 16 } },
        { "m4drive", 3, 0, { 1327, 247, 72, 69 }, { 1327, 218, 72, 16 } },
        { "m4mix", 3, 1, { 1451, 238, 91, 86 }, { 1451, 218, 91, 16 } },
        { "m4out", 3, 2, { 1590, 247, 75, 69 }, { 1590, 218, 75, 16 } },
        { "m5drive", 4, 0, { 1366, 576, 71, 67 }, { 1366, 551, 71, 16 } },
        { "m5mix", 4, 1, { 1488, 568, 92, 84 }, { 1488, 551, 92, 16 } },
        { "m5out", 4, 2, { 1627, 576, 76, 67 }, { 1627, 551, 76, 16 } },
        { "m6drive", 5, 0, { 1322, 886, 72, 71 }, { 1322, 858, 72, 16 } },
        { "m6mix", 5, 1, { 1445, 878, 91, 89 }, { 1445, 858, 91, 16 } },
        { "m6out", 5, 2, { 1583, 886, 75, 71 }, { 1583, 858, 75, 16 } },
        { "lowCut", -1, 0, { 746, 574, 98, 97 }, { 746, 694, 98, 16 } },
        { "tone", -1, 1, { 888, 525, 144, 144 }, { 888, 694, 144, 16 } },
        { "highCut", -1, 2, { 1076, 574, 98, 97 }, { 1076, 694, 98, 16 } },
        { "oversample", -1, 3, { 925, 848, 70, 73 }, { 925, 828, 70, 16 } },
    };

    const auto layout = makeControlLayout();
    // Rows are compared by position, so the layout's order is part of what is tested.
    ASSERT_EQ (layout.size(), std::size (rows));

    for (size_t k = 0; k < layout.size(); ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (layout[k].paramID, rows[k].id);
        EXPECT_EQ (layout[k].moduleIndex, rows[k].moduleIndex);
        EXPECT_EQ (layout[k].slot, rows[k].slot);
        EXPECT_EQ (layout[k].controlBounds, rows[k].control);
        EXPECT_EQ (layout[k].labelBounds, rows[k].label);
    }
}

TEST_F (EditorFrame, MeterApproachesTheShapedPeakByAThirdOfTheGapPerTick)
{
    openEditor();

    processor.peakLevel = 1.0f;
    // Each tick moves the level 0.35 of the way to the shaped target, here 1.0. Starting from 0
    // that gives 0.35, then 0.35 + 0.35 * 0.65 = 0.5775, then 0.5775 + 0.35 * 0.4225 = 0.725375.
    for (const auto expected : { 0.35f, 0.5775f, 0.725375f, 0.8214937f })
    {
        editor->timerCallback();
        EXPECT_FLOAT_EQ (Access::meterLevel (*editor), expected);
    }

    processor.peakLevel = 0.5f;
    // After 200 ticks the remaining gap is 0.65^200 of the original, so the level has settled. A
    // peak of 0.5 settles at 0.6597539, not 0.5, so the target is shaped rather than linear.
    for (int tick = 0; tick < 200; ++tick)
        editor->timerCallback();
    EXPECT_NEAR (Access::meterLevel (*editor), 0.6597539f, 1.0e-6f);

    // Out-of-range peaks count as full scale and as silence.
    for (const auto& [peak, settled] : { std::pair { 7.5f, 1.0f }, std::pair { -3.0f, 0.0f } })
    {
        processor.peakLevel = peak;
        for (int tick = 0; tick < 200; ++tick)
            editor->timerCallback();
        EXPECT_NEAR (Access::meterLevel (*editor), settled, 1.0e-6f) << peak;
    }
}

TEST_F (EditorFrame, ClipLedHoldsForTwelveTicksAfterTheLastClippedBlock)
{
    openEditor();
    juce::Image image (juce::Image::ARGB, 1120, 630, true);
    // Each call runs one tick and one paint, then reads the LED state the painter holds.
    auto ledAfterTick = [&]
    {
        editor->timerCallback();
        juce::Graphics g (image);
        editor->paint (g);
        return Access::painter (*editor).clipLedOn;
    };

    EXPECT_FALSE (ledAfterTick());

    // A single clipped block is enough to light the LED.
    processor.clipped = true;
    EXPECT_TRUE (ledAfterTick());
    processor.clipped = false;

    // Together with the clipped tick, the LED stays on for 12 ticks.
    for (int tick = 1; tick <= 11; ++tick)
        EXPECT_TRUE (ledAfterTick()) << tick;

    // The thirteenth tick turns it off, and the hold counter is back at zero.
    EXPECT_FALSE (ledAfterTick());
    EXPECT_EQ (Access::clipHoldTicks (*editor), 0);
}

TEST_F (EditorFrame, KnobFramesSpanTheFilmstripFromMinimumToMaximum)
{
    openEditor();
    auto& frames = Access::painter (*editor).frameIndex;

    // (normalised value, frame): the middle of the travel lands on 64, the maximum's 128 is clamped.
    for (const auto& [normalised, frame] : { std::pair { 0.0f, 0 }, std::pair { 0.5f, 64 }, std::pair { 1.0f, 127 } })
    {
        parameter ("m2mix").setValueNotifyingHost (normalised);   // knob 4: stage 1, slot 1
        parameter ("tone").setValueNotifyingHost (normalised);    // knob 19: global slot 1
        EXPECT_EQ (frames[4], frame) << normalised;
        EXPECT_EQ (frames[19], frame) << normalised;
    }
}

TEST_F (EditorFrame, FindsTheParameterOfTheKnobOrBandHalfUnderAPoint)
{
    openEditor();
    editor->setSize (1920, 1080);

    auto& band = Access::bandSliders (*editor)[3];       // stage 3: (1368, 185, 250, 27)
    // With the bounds above this is 1368 + 125 = 1493: points left of it pick the low edge, and
    // points at it or to its right pick the high edge.
    const auto middle = band.getX() + band.getWidth() / 2;

    // Knob 0 covers (255, 247) to (329, 315). Its value label above it, reached by (300, 225),
    // does not count, and an empty id means no parameter.
    const std::pair<juce::Point<int>, const char*> cases[] = {
        { { 255, 247 }, "m1drive" },                      // knob 0's top-left corner
        { { 329, 315 }, "m1drive" },                      // its last pixel
        { { 330, 250 }, "" },                             // just right of it
        { { 960, 597 }, "tone" },
        { { 300, 225 }, "" },                             // only on a value label
        { { band.getX(), 190 }, "m4lo" },
        { { middle - 1, 190 }, "m4lo" },
        { { middle, 190 }, "m4hi" },
        { { band.getRight() - 1, 190 }, "m4hi" },
        { { 10, 10 }, "" },
    };

    for (const auto& [point, id] : cases)
        EXPECT_EQ (editor->findParameterAt (point), juce::String (id)) << point.toString();

    // A hidden knob is skipped even though the point lies inside it.
    Access::knobs (*editor)[0].setVisible (false);
    EXPECT_EQ (editor->findParameterAt ({ 260, 250 }), juce::String());
}

//==============================================================================
using BandSliders = EditorFixture;

TEST_F (BandSliders, DraggingTheLowThumbUpStopsAThirdBelowTheHighEdge)
{
    openEditor();
    auto& band = Access::bandSliders (*editor)[0];
    ASSERT_EQ (band.getMaxValue(), 20000.0);

    const auto y = (float) band.getHeight() * 0.5f;
    // Dragging the low thumb from 20 towards 19000 stops at a third of the 20000 high edge:
    // 6666.67, shown as 6667.
    drag (band, { (float) band.getPositionOfValue (20.0), y }, { (float) band.getPositionOfValue (19000.0), y });

    EXPECT_EQ (band.getMinValue(), 6667.0);
    EXPECT_EQ (band.getMaxValue(), 20000.0);
    EXPECT_NEAR (raw (loParamID (0)), 6667.0f, 0.5f);
    EXPECT_EQ (raw (hiParamID (0)), 20000.0f);
    // Frame 22 follows the low edge's proportion along the slider times 128. Frame 28 sits at the
    // top, clamped to 127.
    EXPECT_EQ (Access::painter (*editor).frameIndex[22], (int) (band.valueToProportionOfLength (6667.0) * 128.0));
    EXPECT_EQ (Access::painter (*editor).frameIndex[28], 127);
}

TEST_F (BandSliders, DraggingTheHighThumbDownStopsThreeTimesAboveTheLowEdge)
{
    // Set before the editor opens, so the slider starts with a low edge of 100.
    set (loParamID (2), 100.0f);
    openEditor();
    auto& band = Access::bandSliders (*editor)[2];
    ASSERT_EQ (band.getMinValue(), 100.0);

    // Down past the low thumb, which JUCE on its own would push along.
    const auto y = (float) band.getHeight() * 0.5f;
    // The high thumb stops at three times the low edge, 300, and the low edge stays at 100.
    drag (band, { (float) band.getPositionOfValue (20000.0), y }, { (float) band.getPositionOfValue (30.0), y });

    EXPECT_EQ (band.getMinValue(), 100.0);
    EXPECT_EQ (band.getMaxValue(), 300.0);
    EXPECT_NEAR (raw (loParamID (2)), 100.0f, 0.01f);
    EXPECT_NEAR (raw (hiParamID (2)), 300.0f, 0.05f);
}

// A drag reaches the host as one edit on each edge, as a knob's drag does: a begin, the drag's
// values, an end. A two-value slider reports its moves asynchronously, so the last one may still
// be queued when the mouse is released.
TEST_F (BandSliders, ADragIsOneChangeGestureOnEachEdge)
{
    openEditor();
    auto& band = Access::bandSliders (*editor)[3];
    const auto y = (float) band.getHeight() * 0.5f;
    const juce::Point<float> from { (float) band.getPositionOfValue (20.0), y };
    const juce::Point<float> to { (float) band.getPositionOfValue (500.0), y };

    for (const auto releasedAtOnce : { false, true })
    {
        SCOPED_TRACE (releasedAtOnce ? "released with its last move queued" : "released after its moves arrived");
        // The first pass left the low edge at 500, so each pass resets it and pulls it into the
        // slider.
        set (loParamID (3), 20.0f);
        Access::updateBandSlider (*editor, 3);
        // The regexes read a recorded sequence as b for a gesture's begin, v for each value and e
        // for its end.
        pyrelith::test::ParameterRecorder lo (parameter (loParamID (3)));
        pyrelith::test::ParameterRecorder hi (parameter (hiParamID (3)));

        dragReleasingAtOnce (band, from, to, releasedAtOnce);

        EXPECT_TRUE (std::regex_match (lo.sequence, std::regex ("bv+e"))) << lo.sequence;
        // The high edge does not move, yet it still gets a begin and an end with no values in
        // between.
        EXPECT_EQ (hi.sequence, "be");
        EXPECT_NEAR (raw (loParamID (3)), 500.0f, 5.0f);
    }
}

// The slider shows the band the sound uses, whatever set it, even one narrower than the rule
// that drags keep to; crossed edges play the engine's narrowest band above the low edge.
TEST_F (BandSliders, ShowTheBandTheStagePlaysEvenWhereItBreaksTheRule)
{
    openEditor();

    // (lo, hi) from the host, then the band the slider shows.
    const std::tuple<float, float, double, double> cases[] = {
        { 10000.0f, 12000.0f, 10000.0, 12000.0 },
        { 5000.0f, 1000.0f, 5000.0, 5250.0 },
        { 100.0f, 200.0f, 100.0, 200.0 },
        { 20.0f, 20000.0f, 20.0, 20000.0 },
    };

    // Bands narrower than the factor of three, such as 100..200, are shown as they are. Crossed
    // edges such as 5000 over 1000 show the high edge at 5000 * 1.05 = 5250. The parameters
    // themselves must keep what the host wrote.
    for (const auto& [lo, hi, shownLow, shownHigh] : cases)
    {
        SCOPED_TRACE (juce::String (lo) + " .. " + juce::String (hi));
        set (loParamID (1), lo);
        set (hiParamID (1), hi);
        // Pulls the new parameter values into this stage's slider.
        Access::updateBandSlider (*editor, 1);

        auto& band = Access::bandSliders (*editor)[1];
        EXPECT_EQ (band.getMinValue(), shownLow);
        EXPECT_EQ (band.getMaxValue(), shownHigh);
        EXPECT_NEAR (raw (loParamID (1)), lo, lo * 1.0e-4f);
        EXPECT_NEAR (raw (hiParamID (1)), hi, hi * 1.0e-4f);
    }

    // A new editor shows the stored band from the start.
    set (loParamID (1), 10000.0f);
    set (hiParamID (1), 12000.0f);
    // Opening again builds a new editor, which must read the stored band in its constructor.
    openEditor();
    EXPECT_EQ (Access::bandSliders (*editor)[1].getMinValue(), 10000.0);
    EXPECT_EQ (Access::bandSliders (*editor)[1].getMaxValue(), 12000.0);
}

// A band too narrow for the rule, as a host or a preset may leave it, becomes one the rule allows
// as soon as the user drags either thumb, in one gesture on each edge, also when the mouse is
// released with the drag's last move still queued; where the dragged thumb alone cannot widen it
// enough at the end of the range, the other edge makes room.
TEST_F (BandSliders, ADragFromABandThatBreaksTheRuleEndsInsideIt)
{
    openEditor();
    auto& band = Access::bandSliders (*editor)[4];
    const auto y = (float) band.getHeight() * 0.5f;

    struct Case { float lo, hi; bool lowThumb; double to; double endLow, endHigh; };
    // 10000..12000 with the low thumb dragged to 9000 ends at 4000..12000, a third of the high
    // edge. Dragging the high thumb to 15000 instead ends at 6667..20000, the top of the range
    // with the low edge at a third of it. 20..30 ends at 20..60, three times the bottom of the
    // range. Crossed 5000 over 1000 with the low thumb at 1500 ends at 1500..5250.
    const Case cases[] = {
        { 10000.0f, 12000.0f, true, 9000.0, 4000.0, 12000.0 },
        { 10000.0f, 12000.0f, false, 15000.0, 6667.0, 20000.0 },
        { 100.0f, 200.0f, false, 150.0, 100.0, 300.0 },
        { 20.0f, 30.0f, true, 25.0, 20.0, 60.0 },
        { 5000.0f, 1000.0f, true, 1500.0, 1500.0, 5250.0 },
    };

    for (const auto releasedAtOnce : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.lo) + " .. " + juce::String (c.hi) + (c.lowThumb ? ", low thumb to " : ", high thumb to ")
                          + juce::String (c.to) + (releasedAtOnce ? ", released at once" : ""));
            set (loParamID (4), c.lo);
            set (hiParamID (4), c.hi);
            Access::updateBandSlider (*editor, 4);
            pyrelith::test::ParameterRecorder lo (parameter (loParamID (4)));
            pyrelith::test::ParameterRecorder hi (parameter (hiParamID (4)));

            // Each drag starts on the thumb where the slider shows it, which may differ from the
            // stored parameter.
            const juce::Point<float> from { band.getPositionOfValue (c.lowThumb ? band.getMinValue() : band.getMaxValue()), y };
            const juce::Point<float> to { band.getPositionOfValue (c.to), y };

            dragReleasingAtOnce (band, from, to, releasedAtOnce);

            EXPECT_EQ (band.getMinValue(), c.endLow);
            EXPECT_EQ (band.getMaxValue(), c.endHigh);
            EXPECT_NEAR (raw (loParamID (4)), c.endLow, 0.5);
            EXPECT_NEAR (raw (hiParamID (4)), c.endHigh, 0.5);
            // Zero values are allowed because an edge may end where it began, as the low edge of
            // 100..200 does.
            EXPECT_TRUE (std::regex_match (lo.sequence, std::regex ("bv*e"))) << lo.sequence;
            EXPECT_TRUE (std::regex_match (hi.sequence, std::regex ("bv*e"))) << hi.sequence;
        }
    }
}

// A typed edge counts the rule from the band shown, and the other edge keeps what it shows: from
// crossed edges, whose high edge shows only the engine's minimum above the low one, that edge is
// written as shown before the typed low edge would move it.
TEST_F (BandSliders, TypedBandEdgesKeepTheBandAFactorOfThreeWide)
{
    openEditor();
    auto& [lowLabel, highLabel] = Access::bandLabels (*editor)[5];

    struct Case
    {
        float lo, hi;
        bool lowEdge;
        const char* typed;
        float expected;
        const char* shown;
        float otherEdge;        // the other edge's parameter afterwards
    };

    // Typed values are clamped to the range and to the rule. For example, a low of 10 becomes 20,
    // and a low of 15000 under 20000 becomes 6667. A high of 50 over 100 becomes 300, and "5k"
    // reads as 5000. From crossed 5000 over 1000, a low of 4000 becomes 5250 / 3 = 1750, with the
    // high edge written as its shown 5250, and a high of 8000 becomes 3 * 5000 = 15000.
    const Case cases[] = {
        { 20.0f, 20000.0f, true, "10", 20.0f, "20 Hz", 20000.0f },
        { 20.0f, 20000.0f, true, "15000", 20000.0f / 3.0f, "6.67 kHz", 20000.0f },
        { 20.0f, 20000.0f, true, "800", 800.0f, "800 Hz", 20000.0f },
        { 100.0f, 20000.0f, false, "50", 300.0f, "300 Hz", 100.0f },
        { 100.0f, 20000.0f, false, "30000", 20000.0f, "20.00 kHz", 100.0f },
        { 100.0f, 20000.0f, false, "5k", 5000.0f, "5.00 kHz", 100.0f },
        { 10000.0f, 20000.0f, false, "12000", 20000.0f, "20.00 kHz", 10000.0f },
        { 5000.0f, 1000.0f, true, "1000", 1000.0f, "1000 Hz", 5250.0f },
        { 5000.0f, 1000.0f, true, "4000", 1750.0f, "1.75 kHz", 5250.0f },
        { 5000.0f, 1000.0f, false, "8000", 15000.0f, "15.00 kHz", 5000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.lo) + " .. " + juce::String (c.hi) + ", typed " + c.typed);
        set (loParamID (5), c.lo);
        set (hiParamID (5), c.hi);

        auto& label = c.lowEdge ? lowLabel : highLabel;
        // A synchronous notification runs the label's handling before the checks below.
        label.setText (c.typed, juce::sendNotificationSync);   // as a committed edit does

        // Relative tolerance of 1e-4 of each expected frequency.
        EXPECT_NEAR (raw (c.lowEdge ? loParamID (5) : hiParamID (5)), c.expected, c.expected * 1.0e-4f);
        EXPECT_NEAR (raw (c.lowEdge ? hiParamID (5) : loParamID (5)), c.otherEdge, c.otherEdge * 1.0e-4f);
        EXPECT_EQ (label.getText(), c.shown);
    }
}

// Host automation reaches the editor's parameter listener on the host's audio thread (JUCE's own
// attachments post from there too, but that is JUCE's cost): the listener itself must neither
// allocate nor lock.
TEST_F (EditorFrame, ItsParameterListenerNeitherAllocatesNorLocks)
{
    openEditor();
    std::vector<juce::String> ids;

    // Each stage's band edges, variant and mix, the parameters this listener is called with here.
    for (int i = 0; i < numStages; ++i)
        for (const auto& id : { loParamID (i), hiParamID (i), varParamID (i), mixParamID (i) })
            ids.push_back (id);

    // Starting at -1 makes the test fail if the thread never writes the counts.
    long allocations = -1, locks = -1;
    std::thread audio ([&]
    {
        const pyrelith::test::AudioThreadGuard guard;

        for (const auto& id : ids)
            editor->parameterChanged (id, 0.5f);

        allocations = guard.allocations();
        locks = guard.locks();
    });
    // The join makes the thread's writes visible before they are read.
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
}

// The editor blends the layers that never move (black, the base picture, the shadow picture)
// once per size; what it paints must still look like drawing every layer in turn.
TEST_F (EditorFrame, PaintLooksLikeDrawingEveryLayerInTurn)
{
    processor.filmstrips.load (juce::File (PYRELITH_SKIN_FOLDER));
    const auto& store = processor.getFilmstrips();
    // Without both pictures the comparison would pass trivially, so the test stops there.
    ASSERT_TRUE (store.base.isValid() && store.shadowBase.isValid());
    openEditor();

    // 1001 x 563 is a size not listed among the layout geometries.
    for (const auto& [width, height] : { std::pair { 1120, 630 }, std::pair { 1920, 1080 }, std::pair { 1001, 563 } })
    {
        editor->setSize (width, height);

        juce::Image painted (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics g (painted);
            editor->paint (g);
        }

        const auto& used = Access::painter (*editor);
        // A fresh painter with the same frames and the same scale factors, width / 1920 and height
        // / 1080, paints every remaining layer itself on top of black and the rescaled base.
        FilmstripPainter reference;
        reference.store = &store;
        reference.frameIndex = used.frameIndex;
        reference.layout ((float) width / 1920.0f, (float) height / 1080.0f);

        juce::Image layered (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics g (layered);
            g.fillAll (juce::Colours::black);
            g.drawImageAt (store.base.rescaled (width, height, juce::Graphics::highResamplingQuality), 0, 0);
            reference.paint (g);
        }

        int worst = 0;
        const juce::Image::BitmapData a (painted, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (layered, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto p = a.getPixelColour (x, y), q = b.getPixelColour (x, y);
                worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                    std::abs (p.getBlue() - q.getBlue()) });
            }

        // At most 3 out of 255 in any colour channel, which allows for blending rounding; alpha is
        // not compared.
        EXPECT_LE (worst, 3) << width << " x " << height;
    }
}

TEST_F (EditorFrame, PresetBarNamesARestoredStateAtTheNextTick)
{
    // States as a host keeps them: one with the sixth factory preset applied, one of a new instance.
    const auto stateOf = [] (std::function<void (QZPyrelithAudioProcessor&)> prepare)
    {
        QZPyrelithAudioProcessor source;
        prepare (source);
        juce::MemoryBlock blob;
        source.getStateInformation (blob);
        return blob;
    };

    const auto sixthPreset = stateOf ([] (QZPyrelithAudioProcessor& p) { PresetManager (p).loadFactoryPreset (5); });
    const auto fresh = stateOf ([] (QZPyrelithAudioProcessor&) {});

    openEditor();
    auto& bar = Access::taskbar (*editor);
    // Child 4 of the taskbar is the preset box.
    const auto& box = dynamic_cast<juce::ComboBox&> (*bar.getChildComponent (4));
    const auto sixthName = bar.presetManager->getFactoryPresets()[5].name;
    ASSERT_EQ (box.getText(), "Default");

    struct Step { const juce::MemoryBlock& state; juce::String shown; };

    // The sixth preset comes first, so the second step shows that the name returns to Default
    // instead of staying on the preset.
    for (const auto& step : { Step { sixthPreset, sixthName }, Step { fresh, "Default" } })
    {
        processor.setStateInformation (step.state.getData(), (int) step.state.getSize());
        // One tick after the restore must be enough for both the box and the preset manager to
        // show the new name.
        editor->timerCallback();

        EXPECT_EQ (box.getText(), step.shown);
        EXPECT_EQ (bar.presetManager->getCurrentPresetName(), step.shown);
    }
}
