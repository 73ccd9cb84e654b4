/*
 * Checks that parameter changes reach DistortionEngine: values set before prepareToPlay or after
 * releaseResources are held back and applied by the next prepare, and each parameter's plain value
 * arrives in the engine's units.
 */
#include "ParameterIds.h"
#include "QZPyrelithAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
void setParameter (QZPyrelithAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    // Values are given in the parameter's own units and converted to the normalised range, as a
    // host would send them.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void runBlock (QZPyrelithAudioProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, 32);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}
} // namespace

TEST (ParameterRouting, ChangesBeforePrepareWaitForIt)
{
    QZPyrelithAudioProcessor p;
    setParameter (p, toneParamID, 40.0f);
    // Before prepare the engine still reports its initial tone of 0, even though the parameter now
    // holds 40.
    EXPECT_EQ (p.engine.getTone(), 0.0f);

    p.prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.engine.getTone(), 40.0f);
}

TEST (ParameterRouting, ChangesAfterReleaseWaitForTheNextPrepare)
{
    QZPyrelithAudioProcessor p;
    p.prepareToPlay (44100.0, 512);
    p.releaseResources();
    setParameter (p, toneParamID, -30.0f);
    EXPECT_EQ (p.engine.getTone(), 0.0f);

    p.prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.engine.getTone(), -30.0f);
}

TEST (ParameterRouting, EachParameterReachesItsEngineValue)
{
    struct Case { juce::String id; float value; std::function<float (const DistortionEngine&)> read; float expected; };

    const Case cases[] {
        { lowCutParamID, 150.0f, [] (auto& e) { return e.getLowCut(); }, 150.0f },
        { highCutParamID, 9000.0f, [] (auto& e) { return e.getHighCut(); }, 9000.0f },
        { focusParamID, 25.0f, [] (auto& e) { return e.getFocus(); }, 25.0f },
        { mixParamID (0), 50.0f, [] (auto& e) { return e.getModuleMixTarget (0); }, 0.5f },
        { driveParamID (0), 12.0f, [] (auto& e) { return e.getModuleDriveTarget (0); }, std::pow (10.0f, 0.6f) },
        { outParamID (5), -6.0f, [] (auto& e) { return e.getModuleOutputTarget (5); }, std::pow (10.0f, -0.3f) },
        { varParamID (1), 1.0f, [] (auto& e) { return (float) e.getModuleVariant (1); }, 1.0f },
        { varParamID (2), 5.0f, [] (auto& e) { return (float) e.getModuleVariant (2); }, 5.0f },
        { loParamID (4), 300.0f, [] (auto& e) { return e.getModuleBand (4).getStart(); }, 300.0f },
        { presetIndexParamID, 7.0f, [] (auto& e) { return e.getModuleBand (4).getStart(); }, 20.0f },
    };

    for (const auto& c : cases)
    {
        QZPyrelithAudioProcessor p;
        // Each case uses a fresh, prepared processor, so changes apply at once and no case sees
        // another's values.
        p.prepareToPlay (44100.0, 512);
        setParameter (p, c.id, c.value);
        EXPECT_FLOAT_EQ (c.read (p.engine), c.expected) << c.id;
    }
}

TEST (ParameterRouting, MovingOneBandEdgeAppliesBoth)
{
    QZPyrelithAudioProcessor p;
    p.prepareToPlay (44100.0, 512);
    setParameter (p, loParamID (2), 5000.0f);
    // The high edge (3000) is set below the low edge (5000).
    setParameter (p, hiParamID (2), 3000.0f);
    runBlock (p);

    EXPECT_FLOAT_EQ (p.engine.getModule (2).getBandLow(), 5000.0f);
    // The module's high edge is lifted to 1.05 x 5000 = 5250, while both parameters keep the
    // values they were given.
    EXPECT_FLOAT_EQ (p.engine.getModule (2).getBandHigh(), 5250.0f);
    EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue (loParamID (2))->load(), 5000.0f);
    EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue (hiParamID (2))->load(), 3000.0f);
}

TEST (ParameterRouting, OversamplingOffReportsZeroLatencyOnce)
{
    QZPyrelithAudioProcessor p;
    p.prepareToPlay (44100.0, 512);
    ASSERT_GT (p.getLatencySamples(), 0);

    int callbacks = 0;
    auto original = p.engine.onLatencyChanged;
    // Wrapping the engine's callback counts latency notifications while keeping the original
    // reaction that updates the processor's reported latency.
    p.engine.onLatencyChanged = [&] { ++callbacks; original(); };

    setParameter (p, oversampleParamID, 0.0f);
    EXPECT_EQ (p.engine.getOversamplingFactor(), 1);
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (callbacks, 1);

    setParameter (p, oversampleParamID, 0.0f);
    // Setting the same choice again leaves the factor unchanged and sends no second notification.
    EXPECT_EQ (callbacks, 1);
}

TEST (ParameterRouting, RestoredStateIntoAnUnpreparedInstanceIsAppliedByPrepare)
{
    QZPyrelithAudioProcessor p;
    auto state = p.parameters.copyState();
    auto setIn = [&state] (const juce::String& id, float value)
    {
        for (auto child : state)
            if (child.getProperty ("id").toString() == id)
                child.setProperty ("value", value, nullptr);
    };
    setIn (highCutParamID, 4000.0f);
    setIn (varParamID (0), 2.0f);
    // Oversampling choice 2 maps to factor 4.
    setIn (oversampleParamID, 2.0f);

    p.parameters.replaceState (state);
    // Values pushed into the engine before prepare are only stored: the getters report them, but
    // the engine is still unprepared.
    p.updateDspFromParameters();
    EXPECT_EQ (p.engine.getHighCut(), 4000.0f);
    EXPECT_EQ (p.engine.getModuleVariant (0), 2);
    EXPECT_EQ (p.engine.getOversamplingFactor(), 4);
    EXPECT_FALSE (p.engine.isPrepared());

    p.prepareToPlay (48000.0, 256);
    runBlock (p);
    EXPECT_EQ (p.engine.getHighCutFilterFrequency(), 4000.0f);
    EXPECT_EQ (p.engine.getModule (0).getVariant(), 2);
    // The stages run at the host rate times the factor, 48000 x 4 = 192000, and the processor's
    // reported latency matches the engine's.
    EXPECT_EQ (p.engine.getModule (0).getSampleRate(), 192000.0);
    EXPECT_EQ (p.getLatencySamples(), p.engine.latencySamples.load());
}
