/*
 * Checks how parameter changes reach the distortion engine. It covers timing around prepare and
 * release, conversion from each parameter's plain units to the engine's targets, band edges,
 * oversampling latency, restored state, and the guard that keeps NaN sent by a host from changing
 * any parameter or the sound. Each test builds its own processor and sets values through
 * setValueNotifyingHost as a host would. Some results are checked only after processBlock, once
 * the engine has applied them.
 */
#include "ParameterIds.h"
#include "QZPyrelithAudioProcessor.h"
#include "StateBlob.h"
#include "support/AssertionLogger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Converts a plain value to normalised and sets it as a host change; ASSERT_NE returns early from
// this helper when the ID is unknown.
void setParameter (QZPyrelithAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void runBlock (QZPyrelithAudioProcessor& p)
{
    // Two channels of 32 silent samples, run so that the engine applies what was set.
    juce::AudioBuffer<float> buffer (2, 32);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}
} // namespace

TEST (ParameterRouting, ChangesBeforePrepareWaitForIt)
{
    QZPyrelithAudioProcessor p;
    // Before prepareToPlay the engine keeps its tone at 0 and picks up 40 only once prepared.
    setParameter (p, toneParamID, 40.0f);
    EXPECT_EQ (p.engine.getTone(), 0.0f);

    p.prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.engine.getTone(), 40.0f);
}

TEST (ParameterRouting, ChangesAfterReleaseWaitForTheNextPrepare)
{
    QZPyrelithAudioProcessor p;
    p.prepareToPlay (44100.0, 512);
    p.releaseResources();
    // After releaseResources, changes wait again; the next prepare applies -30.
    setParameter (p, toneParamID, -30.0f);
    EXPECT_EQ (p.engine.getTone(), 0.0f);

    p.prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.engine.getTone(), -30.0f);
}

TEST (ParameterRouting, EachParameterReachesItsEngineValue)
{
    // Each case sets one parameter and reads one engine value through its own accessor.
    struct Case { juce::String id; float value; std::function<float (const DistortionEngine&)> read; float expected; };

    // Engine targets are linear: mix 50 % gives 0.5, drive 12 dB gives 10^(12/20) = 10^0.6, and
    // output -6 dB gives 10^-0.3. The preset index row checks that setting it leaves stage 5's
    // band start at its 20 Hz default.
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
        // A new processor for each case keeps earlier cases from affecting the value read.
        QZPyrelithAudioProcessor p;
        p.prepareToPlay (44100.0, 512);
        setParameter (p, c.id, c.value);
        EXPECT_FLOAT_EQ (c.read (p.engine), c.expected) << c.id;
    }
}

TEST (ParameterRouting, MovingOneBandEdgeAppliesBoth)
{
    QZPyrelithAudioProcessor p;
    p.prepareToPlay (44100.0, 512);
    // The high edge is set below the low one, so the band as set would be inverted.
    setParameter (p, loParamID (2), 5000.0f);
    setParameter (p, hiParamID (2), 3000.0f);
    runBlock (p);

    // The engine keeps the band at 5000 to 5250 Hz, the high edge at 1.05 times the low one, while
    // the stored parameters keep exactly what was set.
    EXPECT_FLOAT_EQ (p.engine.getModule (2).getBandLow(), 5000.0f);
    EXPECT_FLOAT_EQ (p.engine.getModule (2).getBandHigh(), 5250.0f);
    EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue (loParamID (2))->load(), 5000.0f);
    EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue (hiParamID (2))->load(), 3000.0f);
}

TEST (ParameterRouting, OversamplingOffReportsZeroLatencyOnce)
{
    QZPyrelithAudioProcessor p;
    p.prepareToPlay (44100.0, 512);
    // The default 2x oversampling reports some latency once prepared.
    ASSERT_GT (p.getLatencySamples(), 0);

    int callbacks = 0;
    // Wraps the existing callback so that counting keeps the processor's own handling.
    auto original = p.engine.onLatencyChanged;
    p.engine.onLatencyChanged = [&] { ++callbacks; original(); };

    setParameter (p, oversampleParamID, 0.0f);
    EXPECT_EQ (p.engine.getOversamplingFactor(), 1);
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (callbacks, 1);

    // Setting the same value again must not fire the callback a second time.
    setParameter (p, oversampleParamID, 0.0f);
    EXPECT_EQ (callbacks, 1);
}

TEST (ParameterRouting, RestoredStateIntoAnUnpreparedInstanceIsAppliedByPrepare)
{
    QZPyrelithAudioProcessor p;
    // Values are written into a copy of the state tree, as restored state arrives, without going
    // through the parameter setters.
    auto state = p.parameters.copyState();
    auto setIn = [&state] (const juce::String& id, float value)
    {
        for (auto child : state)
            if (child.getProperty ("id").toString() == id)
                child.setProperty ("value", value, nullptr);
    };
    setIn (highCutParamID, 4000.0f);
    setIn (varParamID (0), 2.0f);
    setIn (oversampleParamID, 2.0f);

    p.parameters.replaceState (state);
    // Pushes the restored values into the engine's settings even though the engine is not yet
    // prepared.
    p.updateDspFromParameters();
    EXPECT_EQ (p.engine.getHighCut(), 4000.0f);
    EXPECT_EQ (p.engine.getModuleVariant (0), 2);
    EXPECT_EQ (p.engine.getOversamplingFactor(), 4);
    EXPECT_FALSE (p.engine.isPrepared());

    // Prepare must then apply them: oversample index 2 is 4x, so modules run at 48000 × 4 = 192000
    // Hz.
    p.prepareToPlay (48000.0, 256);
    runBlock (p);
    EXPECT_EQ (p.engine.getHighCutFilterFrequency(), 4000.0f);
    EXPECT_EQ (p.engine.getModule (0).getVariant(), 2);
    EXPECT_EQ (p.engine.getModule (0).getSampleRate(), 192000.0);
    // The reported latency must equal the engine's atomic latency value.
    EXPECT_EQ (p.getLatencySamples(), p.engine.latencySamples.load());
}

// A host may send NaN as a normalised value, on its own threads or the audio thread. Every
// parameter must keep its last value (as the host, the saved state and the controls read it)
// and the sound must stay as it was: two instances, one of which is sent NaN for every
// parameter between blocks in every way a wrapper sets values, must give the same samples.
TEST (ParameterRouting, NaNFromTheHostLeavesEveryParameterAndTheSoundAsTheyWere)
{
    // The plain instance never sees NaN and the sent instance receives it, yet their output must
    // match exactly.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    QZPyrelithAudioProcessor plain, sent;

    // JUCE 7.0.5's parameters clamp every normalised value through NormalisableRange, which
    // asserts that NaN is out of bounds before the guard's snapping sees it; the NaN here is
    // the host's, so that one assertion is the expected cost of the test.
    const pyrelith::test::AssertionLogger::Tolerance nanReachesTheRange { "juce_NormalisableRange.h:253" };

    for (auto* p : { &plain, &sent })
    {
        p->prepareToPlay (48000.0, 256);
        // Away from the defaults, so that falling back to a default would show.
        for (auto* parameter : p->getParameters())
            parameter->setValueNotifyingHost (0.37f);
    }

    // Both channels get a deterministic sine that depends only on the block index, so both
    // instances process identical input.
    auto blockOf = [] (QZPyrelithAudioProcessor& p, int block)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i, 0.4f * std::sin (0.031f * (float) (block * 256 + i) + (float) c));
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        return buffer;
    };

    // Records each parameter's normalised value and text before any NaN arrives, for comparison
    // after each round.
    const auto parameters = sent.getParameters();
    std::vector<float> before;
    std::vector<juce::String> texts;
    for (auto* parameter : parameters)
    {
        before.push_back (parameter->getValue());
        texts.push_back (parameter->getCurrentValueAsText());
    }
    const auto latency = sent.getLatencySamples();

    for (int block = 0; block < 8; ++block)
    {
        for (int i = 0; i < parameters.size(); ++i)
        {
            auto* parameter = parameters[i];
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ASSERT_NE (ranged, nullptr);

            parameter->setValueNotifyingHost (nan);   // the wrapper's path for host changes
            // The direct setter and the listener message are the two other routes a wrapper may
            // use.
            parameter->setValue (nan);
            parameter->sendValueChangedMessageToListeners (nan);

            EXPECT_EQ (parameter->getValue(), before[(size_t) i]) << ranged->paramID;
            EXPECT_EQ (parameter->getCurrentValueAsText(), texts[(size_t) i]) << ranged->paramID;
            // The raw value that processing reads must remain a number, and converting NaN must
            // also give a number.
            EXPECT_FALSE (std::isnan (sent.parameters.getRawParameterValue (ranged->paramID)->load())) << ranged->paramID;
            EXPECT_FALSE (std::isnan (ranged->convertFrom0to1 (nan))) << ranged->paramID;
        }

        const auto want = blockOf (plain, block);
        const auto got = blockOf (sent, block);
        // Exact sample equality, so any drift caused by NaN reaching the signal path fails here.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (got.getSample (c, i), want.getSample (c, i)) << "block " << block;
    }

    // Latency must be unchanged, since an oversampling change caused by NaN would alter it.
    EXPECT_EQ (sent.getLatencySamples(), latency);

    juce::MemoryBlock state;
    sent.getStateInformation (state);
    // The saved state is read back as XML and must contain no NaN text.
    const auto xml = StateBlob::read (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->toString().containsIgnoreCase ("nan"));
}

// Presenting the parameters to hosts and controls is unchanged by the NaN guard: step counts,
// texts and conversions are those of JUCE's own classes with the same ranges.
TEST (ParameterRouting, GuardedParametersPresentThemselvesAsJucesOwn)
{
    // Each parameter is compared with an unguarded parameter of the matching type, built with the
    // same ID, name, range or choices and current value.
    QZPyrelithAudioProcessor processor;

    for (auto* parameter : processor.getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        std::unique_ptr<juce::RangedAudioParameter> plain;

        if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (parameter))
            plain = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { f->paramID, 1 }, f->name, f->range, f->get());
        else if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (parameter))
            plain = std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { c->paramID, 1 }, c->name, c->choices, c->getIndex());
        else if (auto* n = dynamic_cast<juce::AudioParameterInt*> (parameter))
            plain = std::make_unique<juce::AudioParameterInt> (juce::ParameterID { n->paramID, 1 }, n->name,
                                                                n->getRange().getStart(), n->getRange().getEnd(), n->get());
        // Every parameter is float, choice or int, so one of the three casts must succeed.
        ASSERT_NE (plain, nullptr) << ranged.paramID;

        EXPECT_EQ (ranged.getNumSteps(), plain->getNumSteps()) << ranged.paramID;
        EXPECT_EQ (ranged.getNormalisableRange().interval, plain->getNormalisableRange().interval) << ranged.paramID;

        // Values spread across the normalised range, both ends and an off-grid 0.013 included,
        // check that conversions and texts match exactly.
        for (const float v : { 0.0f, 0.013f, 0.25f, 0.5f, 0.77f, 1.0f })
        {
            EXPECT_EQ (ranged.convertFrom0to1 (v), plain->convertFrom0to1 (v)) << ranged.paramID << " at " << v;
            EXPECT_EQ (ranged.getText (v, 64), plain->getText (v, 64)) << ranged.paramID << " at " << v;
            const auto denormalised = plain->convertFrom0to1 (v);
            EXPECT_EQ (ranged.convertTo0to1 (denormalised), plain->convertTo0to1 (denormalised)) << ranged.paramID;
        }
    }
}
