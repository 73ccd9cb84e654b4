// The built module as a DAW sees it: loaded through JUCE's VST3 hosting, prepared, fed audio and
// automated from the host side.

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>

using pyrelith::host::PluginHost;

namespace
{
// Scans the instance's parameters in order and returns the first whose name, cut to 100
// characters, equals `name` exactly; null when none matches.
juce::AudioProcessorParameter* findByName (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return p;

    return nullptr;
}

// Writes a 1 kHz sine of amplitude 0.5 into every channel alike, advancing `position` once per
// sample so that consecutive calls continue one waveform across blocks.
void fillSine (juce::AudioBuffer<float>& buffer, double sampleRate, int64_t& position)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
    {
        // The phase comes from the absolute sample position, so it does not drift over calls. At
        // 48000 Hz, position 12 is a quarter of a 48-sample period: sin(pi/2) = 1, so the value is
        // 0.5.
        const auto value = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) position / sampleRate));
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample (c, i, value);
    }
}

} // namespace

// Read from the bundle's description alone; no instance is created.
TEST (Vst3Host, DescribesThePlugin)
{
    PluginHost host;
    const auto& d = host.description();
    EXPECT_EQ (d.name, "Pyrelith Distortion FX Suite");
    EXPECT_EQ (d.manufacturerName, "Quenzel");
    EXPECT_EQ (d.version, "1.2.2");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_EQ (PluginHost::bundle().getFileName(), "Pyrelith.vst3");
}

TEST (Vst3Host, PublishesTheParametersWithTheirDefaultsAndTheWrappersBypass)
{
    PluginHost host;
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();
    // Indices 0 to 42 are read below: the plug-in's own parameters plus the bypass the wrapper
    // adds as the last entry.
    ASSERT_GE (parameters.size(), 43);

    // A sample of indices is checked, not every parameter. The middle column is the text each
    // parameter shows for its own default normalised value.
    const std::tuple<int, const char*, const char*, const char*> expected[] = {
        { 0, "Tube In", "0.0", "dB" },
        { 1, "Tube Mix", "0.0", "%" },
        { 2, "Tube Out", "0.0", "dB" },
        { 3, "Tube Band Low", "20.0000000", "Hz" },
        { 4, "Tube Band High", "20000.0000000", "Hz" },
        { 5, "Tube Type", "Warm Tube", "" },
        { 17, "Transformer Type", "Console I", "" },
        { 35, "Foldback Type", "Triangle", "" },
        { 36, "Low Cut", "20.0000000", "Hz" },
        { 37, "High Cut", "20000.0000000", "Hz" },
        { 38, "Tone", "0.0", "%" },
        { 39, "Focus", "0.0", "%" },
        { 40, "Oversample", "2x", "" },
        { 41, "Preset Index", "0", "" },
        { 42, "Bypass", "Off", "" },
    };

    for (const auto& [index, name, defaultText, label] : expected)
    {
        auto* p = parameters[index];
        EXPECT_EQ (p->getName (100), name) << index;
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), defaultText) << name;
        EXPECT_EQ (p->getLabel(), label) << name;
    }

    // Preset Index must not be automatable, while an ordinary parameter such as index 0 must be.
    EXPECT_FALSE (parameters[41]->isAutomatable());
    EXPECT_TRUE (parameters[0]->isAutomatable());
    EXPECT_EQ (instance->getBypassParameter(), parameters[42]);

    // Hosts file automation under these numbers: they must stay the hash of each string ID.
    for (const auto& [index, id] : { std::pair<int, const char*> { 0, "m1drive" }, { 40, "oversample" }, { 41, "currentPresetIndex" } })
    {
        // The cast exposes the numeric ID the host files automation under; a null cast fails at
        // once rather than dereferencing.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[index]);
        ASSERT_NE (hosted, nullptr);
        // The expected ID is JUCE's hashCode of the string ID with the sign bit masked off,
        // written as a decimal string, so it is never negative.
        EXPECT_EQ (hosted->getParameterID(), juce::String (juce::String (id).hashCode() & 0x7fffffff)) << id;
    }
}

TEST (Vst3Host, ProcessesMonoAndStereoAtEveryRateAndBlockSize)
{
    PluginHost host;

    for (const auto channels : { 1, 2 })
    {
        // Each channel count gets a fresh instance, because the bus layout is set before the first
        // prepareToPlay.
        auto instance = host.createInstance();
        ASSERT_NE (instance, nullptr);
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        // setBusesLayout returns false for a layout the plug-in refuses, which fails the test for
        // that channel count.
        ASSERT_TRUE (instance->setBusesLayout (layout)) << channels;

        for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
        {
            // Prepared with 4096, the largest block size tried below; the odd sizes 1, 7 and 1000
            // test blocks that are not powers of two.
            instance->prepareToPlay (sampleRate, 4096);
            // Reset per rate, so the sine restarts at phase zero after each prepare.
            int64_t position = 0;

            for (const auto blockSize : { 1, 7, 64, 512, 1000, 4096 })
            {
                juce::AudioBuffer<float> buffer (channels, blockSize);
                juce::MidiBuffer midi;

                // Four blocks per size, so that state kept between processBlock calls is also
                // exercised.
                for (int block = 0; block < 4; ++block)
                {
                    fillSine (buffer, sampleRate, position);
                    instance->processBlock (buffer, midi);
                    ASSERT_TRUE (PluginHost::allFinite (buffer)) << channels << " ch, " << sampleRate << " Hz, " << blockSize;
                }
            }

            instance->releaseResources();
        }
    }
}

TEST (Vst3Host, AutomationFromTheHostReachesThePlugin)
{
    PluginHost host;
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 256);

    auto* tone = findByName (*instance, "Tone");
    ASSERT_NE (tone, nullptr);
    // 0.75 is a normalised value. processBlock and pumpMessages then give the change the chance to
    // travel through the wrapper and back.
    tone->setValueNotifyingHost (0.75f);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    int64_t position = 0;
    fillSine (buffer, 48000.0, position);
    instance->processBlock (buffer, midi);
    PluginHost::pumpMessages();

    EXPECT_NEAR (tone->getValue(), 0.75f, 1.0e-6f);
    // For the normalised value 0.75 the plug-in displays 50.0, which checks the mapping from
    // normalised to shown value as well as the stored value.
    EXPECT_EQ (tone->getText (tone->getValue(), 100), "50.0");
    EXPECT_TRUE (PluginHost::allFinite (buffer));
}

TEST (Vst3Host, StateRoundTripsIntoASecondInstance)
{
    PluginHost host;
    auto first = host.createInstance();
    auto second = host.createInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // Indices 0 to 41 are the plug-in's own parameters; index 42 is the wrapper's bypass, which is
    // set separately below.
    constexpr int ownParameters = 42;
    // A fixed seed makes the random parameter values the same on every run.
    juce::Random random (42);

    for (int i = 0; i < ownParameters; ++i)
        if (auto* p = first->getParameters()[i]; p->isAutomatable())
            p->setValueNotifyingHost (random.nextFloat());

    first->getParameters()[ownParameters]->setValueNotifyingHost (1.0f); // the wrapper's bypass
    PluginHost::pumpMessages();

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 9u);

    // The second instance loads the blob; the pump lets any parameter updates that are posted
    // asynchronously land before they are compared.
    second->setStateInformation (state.getData(), (int) state.getSize());
    PluginHost::pumpMessages();

    // Compared as the plug-in shows them. Values cross the VST3 boundary normalised, and a
    // log-frequency value passes through single-precision pow and log on its way there and back,
    // so only that rounding may differ.
    for (int i = 0; i <= ownParameters; ++i)
    {
        auto* expected = first->getParameters()[i];
        auto* restored = second->getParameters()[i];
        const auto expectedText = expected->getText (expected->getValue(), 100);
        const auto restoredText = restored->getText (restored->getValue(), 100);

        if (expectedText == restoredText)
            continue;

        EXPECT_TRUE (expectedText.containsOnly ("-0123456789.")) << expected->getName (100) << ": " << expectedText << " / " << restoredText;
        // The tolerance is relative: at 20000 Hz, texts may differ by up to 0.02 and still pass.
        EXPECT_NEAR (restoredText.getDoubleValue(), expectedText.getDoubleValue(),
                         1.0e-6 * std::abs (expectedText.getDoubleValue()))
                << expected->getName (100) << ": " << expectedText << " / " << restoredText;
    }
}
