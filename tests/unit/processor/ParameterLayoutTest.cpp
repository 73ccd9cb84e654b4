/*
 * Checks the processor's parameter layout: the count and order of IDs, the names, ranges,
 * defaults, labels and steps of float parameters, the choice lists, the preset index that hosts
 * cannot automate, the logarithmic frequency range and the ID helper functions. Tests build a real
 * processor and look parameters up by ID through its parameter state. The frequency range and ID
 * helpers are also tested on their own.
 */
#include "ParameterIds.h"
#include "ParameterLayout.h"
#include "QZPyrelithAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// One row of expected metadata for a float parameter, with range ends and default in plain units.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float start, end, defaultValue;
    const char* label;
};

// Every routed float parameter of stage 1 and the globals; the other stages differ only by name.
const ExpectedParameter expectedFloats[] = {
    { "m1drive", "Tube In", 0.0f, 24.0f, 0.0f, "dB" },
    { "m1mix", "Tube Mix", 0.0f, 100.0f, 0.0f, "%" },
    { "m1out", "Tube Out", -24.0f, 24.0f, 0.0f, "dB" },
    { "m1lo", "Tube Band Low", 20.0f, 20000.0f, 20.0f, "Hz" },
    { "m1hi", "Tube Band High", 20.0f, 20000.0f, 20000.0f, "Hz" },
    { "m3drive", "Transformer In", 0.0f, 24.0f, 0.0f, "dB" },
    { "m6hi", "Foldback Band High", 20.0f, 20000.0f, 20000.0f, "Hz" },
    { "lowCut", "Low Cut", 20.0f, 2000.0f, 20.0f, "Hz" },
    { "highCut", "High Cut", 1000.0f, 20000.0f, 20000.0f, "Hz" },
    { "tone", "Tone", -100.0f, 100.0f, 0.0f, "%" },
    { "focus", "Focus", 0.0f, 100.0f, 0.0f, "%" },
};

class ParameterLayoutTest : public ::testing::Test
{
protected:
    QZPyrelithAudioProcessor processor;

    // Looks up a parameter by ID and reports which ID was missing.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }
};
} // namespace

TEST_F (ParameterLayoutTest, HoldsTheFortyTwoParametersInOrder)
{
    const auto& all = processor.getParameters();
    // Six stages of six parameters each, plus six globals, give 42.
    ASSERT_EQ (all.size(), 42);

    juce::StringArray expectedIds;
    const char* suffixes[] = { "drive", "mix", "out", "lo", "hi", "var" };
    // Stage IDs come first in stage order, followed by the globals in this fixed order with the
    // preset index last.
    for (int stage = 1; stage <= 6; ++stage)
        for (auto* suffix : suffixes)
            expectedIds.add ("m" + juce::String (stage) + suffix);
    expectedIds.addArray ({ "lowCut", "highCut", "tone", "focus", "oversample", "currentPresetIndex" });

    for (int i = 0; i < all.size(); ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (all[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, expectedIds[i]) << "index " << i;
        EXPECT_EQ (withId->getVersionHint(), 1);
    }
}

TEST_F (ParameterLayoutTest, FloatParametersHaveTheirNamesRangesDefaultsAndLabels)
{
    for (const auto& expected : expectedFloats)
    {
        SCOPED_TRACE (expected.id);
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (&parameter (expected.id));
        ASSERT_NE (p, nullptr);
        // getName (100) allows up to 100 characters, so the full name is compared.
        EXPECT_EQ (p->getName (100), expected.name);
        EXPECT_EQ (p->range.start, expected.start);
        EXPECT_EQ (p->range.end, expected.end);
        // A freshly built processor holds its defaults, so get() reads the default value.
        EXPECT_FLOAT_EQ (p->get(), expected.defaultValue);
        EXPECT_EQ (p->getLabel(), expected.label);
        EXPECT_TRUE (p->isAutomatable());
    }
}

TEST_F (ParameterLayoutTest, LinearParametersStepByOneTenth)
{
    for (auto* id : { "m2drive", "m4mix", "m5out", "tone", "focus" })
    {
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (&parameter (id));
        ASSERT_NE (p, nullptr);
        // Linear parameters move in 0.1 steps with no skew; frequency parameters are checked
        // separately as logarithmic.
        EXPECT_EQ (p->range.interval, 0.1f) << id;
        EXPECT_EQ (p->range.skew, 1.0f) << id;
    }
}

TEST_F (ParameterLayoutTest, ChoiceParametersOfferTheVariantsOfTheirType)
{
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "m1var", { "Warm Tube", "Analog Tube I", "Analog Tube II", "Analog Tube III" } },
        { "m2var", { "Magnetic Tape", "Studio Tape" } },
        { "m3var", { "Console I", "Console II", "Console III", "Console IV", "UK 73", "UK 4K" } },
        { "m4var", { "Cubic", "Sine", "Tanh" } },
        { "m5var", { "Diode I", "Diode II", "Diode III" } },
        { "m6var", { "Triangle", "Sine", "West Coast" } },
        { "oversample", { "Off", "2x", "4x" } },
    };

    for (const auto& [id, choices] : cases)
    {
        auto* p = dynamic_cast<juce::AudioParameterChoice*> (&parameter (id));
        ASSERT_NE (p, nullptr) << id;
        EXPECT_EQ (p->choices, choices) << id;
    }

    // oversample defaults to index 1, which is 2x, while the stage variants default to their first
    // choice.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (parameter ("oversample")).getIndex(), 1);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (parameter ("m3var")).getIndex(), 0);
    EXPECT_EQ (parameter ("m6var").getName (100), "Foldback Type");
}

TEST_F (ParameterLayoutTest, PresetIndexIsAWholeNumberTheHostCannotAutomate)
{
    auto* p = dynamic_cast<juce::AudioParameterInt*> (&parameter ("currentPresetIndex"));
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getName (100), "Preset Index");
    // The range is inclusive from 0 to 512, wider than the 250 factory presets.
    EXPECT_EQ (p->getRange(), juce::Range<int> (0, 512));
    EXPECT_EQ (p->get(), 0);
    EXPECT_FALSE (p->isAutomatable());
}

TEST (FrequencyRange, IsLogarithmicAndSnapsToItsEnds)
{
    const auto range = makeFrequencyRange (20.0f, 20000.0f);
    // The midpoint of a logarithmic range is the geometric mean: sqrt (20 × 20000) ≈ 632.46.
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 632.46f, 0.01f);
    EXPECT_NEAR (range.convertTo0to1 (632.4555f), 0.5f, 1.0e-5f);
    // Interval 0 means the range is continuous, with no stepping, only clamping to its ends.
    EXPECT_EQ (range.interval, 0.0f);

    // Each row holds range start, range end, an outside value and where snapping puts it.
    const std::tuple<float, float, float, float> snaps[] = {
        { 20.0f, 20000.0f, 15.0f, 20.0f },
        { 20.0f, 20000.0f, 25000.0f, 20000.0f },
        { 20.0f, 2000.0f, 3000.0f, 2000.0f },
        { 1000.0f, 20000.0f, 500.0f, 1000.0f },
    };

    for (const auto& [start, end, value, expected] : snaps)
        EXPECT_EQ (makeFrequencyRange (start, end).snapToLegalValue (value), expected) << value;
}

TEST_F (ParameterLayoutTest, BandEdgesOutsideTheRangeEndAtItsEnds)
{
    auto& low = parameter ("m1lo");
    // Setting 15 Hz or 25 kHz through the host path stores the nearest range end as the raw value.
    low.setValueNotifyingHost (low.convertTo0to1 (15.0f));
    EXPECT_EQ (processor.parameters.getRawParameterValue ("m1lo")->load(), 20.0f);

    low.setValueNotifyingHost (low.convertTo0to1 (25000.0f));
    EXPECT_EQ (processor.parameters.getRawParameterValue ("m1lo")->load(), 20000.0f);
}

TEST (ParameterIds, StageFunctionsBuildTheirIds)
{
    EXPECT_EQ (driveParamID (0), "m1drive");
    EXPECT_EQ (mixParamID (1), "m2mix");
    EXPECT_EQ (outParamID (2), "m3out");
    EXPECT_EQ (loParamID (3), "m4lo");
    EXPECT_EQ (hiParamID (4), "m5hi");
    EXPECT_EQ (varParamID (5), "m6var");
    EXPECT_EQ (distortionTypeNames[2], "Transformer");
    EXPECT_EQ (presetIndexParamID, "currentPresetIndex");
}
