/*
 * Tests the curve preview drawn in each stage's display. makeCurvePreview turns a curve and a mix
 * into 220 points. At mix 0 those points are the sine normalised to a peak of 1; at mix 1 they are
 * the curve's response to that sine at the gain findPreviewGain picks, also normalised to 1. Mix
 * values outside 0 to 1, and NaN, are clamped. The gain search is checked against curves whose
 * deviation is known in advance. updateCurvePreview must copy a stage's variant and mix, and
 * nothing else, from the processor's parameters into a ModuleScreen.
 */
#include "CurvePreview.h"
#include "CurveVariants.h"
#include "ModuleScreen.h"
#include "ParameterIds.h"
#include "QZPyrelithAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace pyrelith::ui;

namespace
{
// 55 steps of 0.028559934 come to about 1.5708, roughly pi/2, so sample 55 is the sine's peak and
// dividing by it normalises to 1.
float previewSine (int j)
{
    return std::sin ((float) j * curvePreviewStep);
}

// The largest absolute value; an empty vector gives 0.
float peakOf (const std::vector<float>& values)
{
    float peak = 0.0f;
    for (auto v : values)
        peak = std::max (peak, std::abs (v));
    return peak;
}

// Converts a plain value to the parameter's 0..1 range and notifies the host, as a host change
// would. The id must name an existing parameter, because the pointer is used unchecked.
void setParameter (QZPyrelithAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Curves that only the gain search sees: a straight line never deviates from the sine, a clip
// at level c starts to deviate once the gain passes c.
float line (float x) noexcept { return 0.5f * x; }
// A clip at an integer level; 2.9 needs its own function, because a non-type template parameter
// here cannot be a float.
template <int level> float clipAt (float x) noexcept { return juce::jlimit (-(float) level, (float) level, x); }
float clipAt2p9 (float x) noexcept { return juce::jlimit (-2.9f, 2.9f, x); }
} // namespace

TEST (CurvePreview, StepAndPointCount)
{
    EXPECT_FLOAT_EQ (curvePreviewStep, 0.028559934f);
    // 220 steps of 0.028559934 come to about 6.2832, one full sine cycle.
    EXPECT_EQ (makeCurvePreview (selectShaper (0, 0), 1.0f).size(), 220u);
}

// Dry, every variant previews the undriven sine itself; fully wet, the shaped cycle normalised.
TEST (CurvePreview, MixZeroIsThePureSineAndMixOneTheNormalisedCurve)
{
    for (int type = 0; type < numStages; ++type)
    {
        for (int variant = 0; variant < getNumVariants (type); ++variant)
        {
            SCOPED_TRACE (testing::Message() << "type " << type << " variant " << variant);
            const auto curve = selectShaper (type, variant);

            const auto dry = makeCurvePreview (curve, 0.0f);
            ASSERT_EQ (dry.size(), 220u);
            EXPECT_NEAR (peakOf (dry), 1.0f, 1.0e-6f);
            for (int j = 0; j < 220; ++j)
                EXPECT_NEAR (dry[(size_t) j], previewSine (j) / previewSine (55), 1.0e-6f) << j;

            const auto wet = makeCurvePreview (curve, 1.0f);
            // The expected wet preview is rebuilt independently: the sine at the found gain goes
            // through applyShaper and is divided by its own peak.
            const auto gain = findPreviewGain (curve);
            std::vector<float> shaped;
            for (int j = 0; j < 220; ++j)
                shaped.push_back (applyShaper (type, variant, previewSine (j) * gain));
            const auto peak = peakOf (shaped);

            EXPECT_FLOAT_EQ (peakOf (wet), 1.0f);
            for (int j = 0; j < 220; ++j)
                EXPECT_NEAR (wet[(size_t) j], shaped[(size_t) j] / peak, 1.0e-5f) << j;
        }
    }
}

TEST (CurvePreview, MixOutsideItsRangeIsClamped)
{
    const auto curve = selectShaper (3, 2);
    EXPECT_EQ (makeCurvePreview (curve, -0.5f), makeCurvePreview (curve, 0.0f));
    EXPECT_EQ (makeCurvePreview (curve, 7.0f), makeCurvePreview (curve, 1.0f));
    // NaN falls back to the dry end, as a mix of 0 does.
    EXPECT_EQ (makeCurvePreview (curve, std::nanf ("")), makeCurvePreview (curve, 0.0f));
}

TEST (CurvePreview, GainSearchTakesTheFirstGainThatDeviatesEnough)
{
    // The expected gains show how the search behaves. A clip at 2.9 deviates by 0.275 at gain 4,
    // which is not enough, so it gets 6. A clip at 7 deviates by 0.125 at gain 8, so it gets 10. A
    // curve that never deviates gets 14, the last gain tried, so the threshold lies above 0.275.
    const struct
    {
        const char* name;
        ShaperFunction curve;
        float expectedGain;
    } cases[] = {
        { "never deviates", line, 14.0f },
        { "clip at 1", clipAt<1>, 2.0f },
        { "clip at 2.9 (0.275 at gain 4)", clipAt2p9, 6.0f },
        { "clip at 7 (0.125 at gain 8)", clipAt<7>, 10.0f },
        { "clip at 10 (deviates only at 14)", clipAt<10>, 14.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (findPreviewGain (c.curve), c.expectedGain) << c.name;

    EXPECT_NEAR (measureCurveDeviation (line, 14.0f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (measureCurveDeviation (clipAt<7>, 10.0f), 0.3f, 2.0e-3f); // sampled just below the clip's onset
}

TEST (CurvePreview, DeviationOfTheStageCurvesMatchesTheirSelection)
{
    // The (type, variant) form uses the same clamped selection as the engine.
    EXPECT_EQ (measureShaperDeviation (1, 1, 8.0f), measureCurveDeviation (curves::studioTape, 8.0f));
    // Variant 9 of the two-variant type 1 clamps to variant 1, so it measures studioTape as well.
    EXPECT_EQ (measureShaperDeviation (1, 9, 8.0f), measureCurveDeviation (curves::studioTape, 8.0f));
    EXPECT_EQ (findPreviewGain (curves::studioTape), 8.0f);
}

// The display follows the stage's variant and mix; its drive never matters.
TEST (CurvePreview, StageUpdateReadsVariantAndMixButNotDrive)
{
    QZPyrelithAudioProcessor processor;
    ModuleScreen screen;
    constexpr int stage = 3;

    // Mix is a percentage: 100 becomes a preview mix of 1.0, and 50 later becomes 0.5.
    setParameter (processor, mixParamID (stage), 100.0f);
    setParameter (processor, varParamID (stage), 2.0f);
    updateCurvePreview (screen, stage, processor.parameters);
    const auto wet = screen.waveform;
    EXPECT_EQ (wet, makeCurvePreview (selectShaper (stage, 2), 1.0f));

    // Drive changes alone must leave the waveform exactly as it was at full mix.
    for (const auto drive : { 0.0f, 12.0f, 24.0f })
    {
        setParameter (processor, driveParamID (stage), drive);
        updateCurvePreview (screen, stage, processor.parameters);
        EXPECT_EQ (screen.waveform, wet) << "drive " << drive;
    }

    setParameter (processor, mixParamID (stage), 50.0f);
    updateCurvePreview (screen, stage, processor.parameters);
    EXPECT_EQ (screen.waveform, makeCurvePreview (selectShaper (stage, 2), 50.0f * 0.01f));

    // Stage indices outside the stages must leave the previous waveform untouched.
    for (const auto badIndex : { -1, 6 })
    {
        updateCurvePreview (screen, badIndex, processor.parameters);
        EXPECT_EQ (screen.waveform, makeCurvePreview (selectShaper (stage, 2), 50.0f * 0.01f));
    }
}
