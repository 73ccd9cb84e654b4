#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using pyrelith::host::PluginHost;

void process (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

// The plug-in's own parameters, without the wrapper's MIDI-controller emulation ones.
std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> result;
    for (auto* parameter : instance.getParameters())
        if (! parameter->getName (64).startsWithIgnoreCase ("MIDI CC"))
            result.push_back (parameter);
    return result;
}
} // namespace

TEST (EngineHost, SineAtDefaultSettingsKeepsItsLevelAfterTheReportedLatency)
{
    PluginHost host;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    auto instance = host.createInstance (rate, blockSize);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (rate, blockSize);
    PluginHost::pumpMessages();

    const int latency = instance->getLatencySamples();
    EXPECT_GT (latency, 0);

    const int total = 94 * blockSize;
    std::vector<float> input ((size_t) total), output ((size_t) total);
    for (int i = 0; i < total; ++i)
        input[(size_t) i] = 0.5f * (float) std::sin (2.0 * M_PI * 1000.0 * i / rate);

    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int start = 0; start < total; start += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input.data() + start, blockSize);
        process (*instance, buffer);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize, output.begin() + start);
    }

    // Compare levels over whole periods once the filters have settled, the output read
    // latency samples later than the input.
    const int from = 9600, length = 28800;
    double in = 0.0, out = 0.0;
    for (int i = from; i < from + length; ++i)
    {
        in += juce::square ((double) input[(size_t) i]);
        out += juce::square ((double) output[(size_t) (i + latency)]);
    }

    EXPECT_NEAR (10.0 * std::log10 (out / in), 0.0, 0.2);
    instance->releaseResources();
}

TEST (EngineHost, RandomParametersRatesAndBlockSizesGiveFiniteOutput)
{
    PluginHost host;
    juce::Random random (42);

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto instance = host.createInstance (rate, 4096);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (rate, 4096);
        const auto parameters = ownParameters (*instance);
        ASSERT_GE (parameters.size(), 42u);

        juce::AudioBuffer<float> buffer (2, 4096);

        for (int round = 0; round < 40; ++round)
        {
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (random.nextFloat());

            const int samples = round == 0 ? 1 : (round == 1 ? 4096 : 1 + random.nextInt (4096));
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, samples);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < samples; ++i)
                    block.setSample (ch, i, 2.0f * random.nextFloat() - 1.0f);

            process (*instance, block);
            ASSERT_TRUE (PluginHost::allFinite (block)) << rate << " Hz, " << samples << " samples, round " << round;
        }

        instance->releaseResources();
    }
}

// A host that sends NaN for a parameter (on the audio thread with the next block, and to the
// edit controller from the message thread) must leave the sound, the latency and the saved
// state as they were. One instance is sent NaN, parameter by parameter; a twin is not; both
// run the same audio and must give the same samples.
TEST (EngineHost, NaNForAnyParameterChangesNothing)
{
    PluginHost host;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    auto plain = host.createInstance (rate, blockSize);
    auto sent = host.createInstance (rate, blockSize);
    ASSERT_NE (plain, nullptr);
    ASSERT_NE (sent, nullptr);

    int block = 0;
    auto runBoth = [&]
    {
        juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                a.setSample (ch, i, 0.3f * (float) std::sin (0.021 * (block * blockSize + i) + ch));
        b.makeCopyOf (a);
        ++block;
        process (*plain, a);
        process (*sent, b);
        return std::pair { a, b };
    };

    for (auto* instance : { plain.get(), sent.get() })
    {
        instance->prepareToPlay (rate, blockSize);
        // Every stage shaping, away from every default, so that any change would be heard.
        for (auto* parameter : ownParameters (*instance))
            if (! parameter->getName (64).equalsIgnoreCase ("Bypass"))
                parameter->setValueNotifyingHost (0.37f);
    }

    runBoth();
    PluginHost::pumpMessages();
    const auto latency = sent->getLatencySamples();

    for (auto* parameter : ownParameters (*sent))
    {
        const auto name = parameter->getName (64);
        if (name.equalsIgnoreCase ("Bypass"))
            continue;   // the wrapper's own switch, not one of the plug-in's parameters

        parameter->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

        for (int round = 0; round < 2; ++round)
        {
            const auto [want, got] = runBoth();
            ASSERT_TRUE (PluginHost::allFinite (got)) << name;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (got.getSample (ch, i), want.getSample (ch, i)) << name << ", channel " << ch << ", sample " << i;
            PluginHost::pumpMessages (10);
        }

        EXPECT_EQ (sent->getLatencySamples(), latency) << name;

        juce::MemoryBlock state;
        sent->getStateInformation (state);
        EXPECT_FALSE (state.toString().containsIgnoreCase ("nan")) << name;

        // The host's value for the parameter goes back to a number the next time it sets one.
        parameter->setValueNotifyingHost (0.37f);
    }

    plain->releaseResources();
    sent->releaseResources();
}

// The host's bypass through the VST3 wrapper, switched on and off again: once the switch's
// fade is over, the bypassed audio is the input delayed by the latency the plug-in reports,
// which the host keeps compensating, and the audio after the return is what a twin instance
// that was never bypassed plays.
TEST (EngineHost, BypassedAudioKeepsTheReportedLatencyAndReturnsToWhatATwinPlays)
{
    PluginHost host;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int fade = 480;   // 10 ms, within two blocks
    auto sineAt = [] (int channel, int index) { return 0.4f * (float) std::sin (0.027 * index + 0.9 * channel); };

    for (const float choice : { 0.0f, 0.5f, 1.0f })   // Off, 2x, 4x
    {
        auto instance = host.createInstance (rate, blockSize);
        auto twin = host.createInstance (rate, blockSize);
        ASSERT_NE (instance, nullptr);
        ASSERT_NE (twin, nullptr);
        ASSERT_NE (instance->getBypassParameter(), nullptr);

        for (auto* plugin : { instance.get(), twin.get() })
        {
            for (auto* parameter : ownParameters (*plugin))
                if (parameter->getName (64) == "Oversample")
                    parameter->setValueNotifyingHost (choice);

            plugin->prepareToPlay (rate, blockSize);
        }

        juce::AudioBuffer<float> buffer (2, blockSize), twinBuffer (2, blockSize);
        juce::MidiBuffer midi;
        int next = 0;

        auto fill = [&]
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, sineAt (ch, next + i));

            twinBuffer.makeCopyOf (buffer);
            twin->processBlock (twinBuffer, midi);
        };

        for (int block = 0; block < 8; ++block, next += blockSize)
        {
            fill();
            instance->processBlock (buffer, midi);
        }

        PluginHost::pumpMessages();
        const auto latency = instance->getLatencySamples();
        EXPECT_EQ (latency == 0, choice == 0.0f) << choice;

        for (int block = 0; block < 8; ++block, next += blockSize)
        {
            fill();
            instance->processBlockBypassed (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = block * blockSize < fade ? fade - block * blockSize : 0; i < blockSize; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), sineAt (ch, next + i - latency))
                        << "choice " << choice << ", bypassed block " << block << ", channel " << ch << ", sample " << i;
        }

        for (int block = 0; block < 8; ++block, next += blockSize)
        {
            fill();
            instance->processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = block * blockSize < fade ? fade - block * blockSize : 0; i < blockSize; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), twinBuffer.getSample (ch, i))
                        << "choice " << choice << ", block " << block << " after the return, channel " << ch << ", sample " << i;
        }

        instance->releaseResources();
        twin->releaseResources();
    }
}
