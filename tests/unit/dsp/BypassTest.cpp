#include "BypassDelay.h"
#include "MidiLearnTestSupport.h"
#include "ParameterIds.h"
#include "ParameterTestSupport.h"
#include "QZPyrelithAudioProcessor.h"
#include "TestSignals.h"
#include "support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

float sineAt (int channel, int index)
{
    return 0.5f * (float) std::sin (0.031 * index + 1.7 * channel);
}

// Plays the sine from `start` on, in blocks of `blockSize`, through the chosen path, and
// returns what came out of each channel.
std::vector<std::vector<float>> play (QZPyrelithAudioProcessor& p, bool bypassed, int start, int length, int blockSize)
{
    std::vector<std::vector<float>> out (2);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int done = 0; done < length; done += blockSize)
    {
        const auto n = juce::jmin (blockSize, length - done);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (ch, i, sineAt (ch, start + done + i));

        if (bypassed)
            p.processBlockBypassed (block, midi);
        else
            p.processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            out[(size_t) ch].insert (out[(size_t) ch].end(), block.getReadPointer (ch), block.getReadPointer (ch) + n);
    }

    return out;
}

void expectDelayedInput (const std::vector<std::vector<float>>& out, int start, int latency, const juce::String& where)
{
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < out[(size_t) ch].size(); ++i)
            ASSERT_EQ (out[(size_t) ch][i], sineAt (ch, start + (int) i - latency)) << where << ", channel " << ch << ", sample " << i;
}
} // namespace

// Hosts keep compensating the reported latency while a plug-in is bypassed, so the bypassed
// audio must come out exactly that late, continuing seamlessly from the processed audio.
TEST (Bypass, OutputIsTheInputDelayedByTheReportedLatencyFromTheFirstSample)
{
    for (const int choice : { 0, 1, 2 })
    {
        for (const int blockSize : { 512, 3, 1 })
        {
            QZPyrelithAudioProcessor p;
            paramtest::set (p, oversampleParamID, (float) choice);
            p.prepareToPlay (rate, 512);
            const auto latency = p.getLatencySamples();
            EXPECT_EQ (latency, p.engine.latencySamples.load());
            const auto where = "choice " + juce::String (choice) + ", blocks of " + juce::String (blockSize);

            play (p, false, 0, 2000, 512);
            expectDelayedInput (play (p, true, 2000, 1500, blockSize), 2000, latency, where);
        }
    }

    QZPyrelithAudioProcessor p;
    paramtest::set (p, oversampleParamID, 0.0f);
    p.prepareToPlay (rate, 512);
    EXPECT_EQ (p.getLatencySamples(), 0);
}

// A latency change while bypassed (the user switches oversampling): the delay follows what the
// host is told, once it is told.
TEST (Bypass, DelayFollowsTheLatencyTheHostIsTold)
{
    QZPyrelithAudioProcessor p;
    p.prepareToPlay (rate, 512);
    play (p, false, 0, 1024, 512);
    const auto at2x = p.getLatencySamples();

    for (const int choice : { 2, 0, 1 })
    {
        paramtest::set (p, oversampleParamID, (float) choice);   // on the message thread: told at once
        const auto latency = p.getLatencySamples();
        EXPECT_EQ (latency, p.engine.latencySamples.load()) << choice;

        // The first samples after the change pick up wherever the new delay points; from
        // the next block on, the output is the input that much later.
        play (p, true, 1024, 512, 512);
        expectDelayedInput (play (p, true, 1536, 1024, 256), 1536, latency, "choice " + juce::String (choice));
        play (p, false, 2560, 512, 512);
    }

    EXPECT_EQ (p.getLatencySamples(), at2x);
}

// While bypassed nothing else runs: MIDI learn neither captures nor applies controllers, and
// the meter and the analyser keep what they had. Nothing is allocated or locked.
TEST (Bypass, NothingElseRunsAndNothingIsAllocated)
{
    QZPyrelithAudioProcessor p;
    p.prepareToPlay (rate, 512);
    pyrelith::test::learn (p.midiLearn, 1, 20, toneParamID);
    play (p, false, 0, 4096, 512);

    const auto peak = p.peakLevel.load();
    const auto fifoIndex = p.analyser.fifoIndex;
    const auto tone = paramtest::value (p, toneParamID);
    ASSERT_GT (peak, 0.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    auto midi = pyrelith::test::controllerBuffer ({ { 1, 20, 127 } });
    long allocations = -1, locks = -1;
    {
        pyrelith::test::AudioThreadGuard guard;
        for (int block = 0; block < 8; ++block)
        {
            buffer.clear();
            buffer.setSample (0, 7, std::numeric_limits<float>::quiet_NaN());
            p.processBlockBypassed (buffer, midi);
            ASSERT_TRUE (pyrelith::test::allFinite (buffer));
        }
        allocations = guard.allocations();
        locks = guard.locks();
    }
    pyrelith::test::pumpTicks();

    EXPECT_EQ (allocations, 0);
    if (pyrelith::test::AudioThreadGuard::countsMallocAndLocks())
    {
        EXPECT_EQ (locks, 0);
    }
    EXPECT_EQ (p.peakLevel.load(), peak);
    EXPECT_EQ (p.analyser.fifoIndex, fifoIndex);
    EXPECT_EQ (paramtest::value (p, toneParamID), tone);
}

// The delay itself: any block length against any delay up to its room, and a block that has
// fewer channels than the delay keeps the missing ones in step as silence.
TEST (BypassDelay, DelaysEveryBlockLengthByEveryDelayItHasRoomFor)
{
    constexpr int room = 7;

    for (int delay = 0; delay <= room + 2; ++delay)
    {
        for (const int blockSize : { 1, 2, 6, 7, 8, 64 })
        {
            BypassDelay d;
            d.prepare (2, room);
            int next = 0;
            const auto expectedDelay = juce::jmin (delay, room);

            for (int round = 0; round < 6; ++round)
            {
                juce::AudioBuffer<float> block (round == 3 ? 1 : 2, blockSize);
                for (int ch = 0; ch < block.getNumChannels(); ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        block.setSample (ch, i, (float) (1 + next + i) * (ch == 0 ? 1.0f : -1.0f));

                if (round % 2 == 0)
                    d.remember (block);
                else
                    d.process (block, delay);

                if (round % 2 == 1)
                {
                    for (int ch = 0; ch < block.getNumChannels(); ++ch)
                    {
                        for (int i = 0; i < blockSize; ++i)
                        {
                            const auto source = next + i - expectedDelay;
                            // Round 3 fed channel 1 nothing, so its samples there read as silence.
                            const bool silent = source < 0 || (ch == 1 && source >= 3 * blockSize && source < 4 * blockSize);
                            const auto expected = silent ? 0.0f : (float) (1 + source) * (ch == 0 ? 1.0f : -1.0f);
                            ASSERT_EQ (block.getSample (ch, i), expected)
                                << "delay " << delay << ", blocks of " << blockSize << ", round " << round << ", channel " << ch << ", sample " << i;
                        }
                    }
                }

                next += blockSize;
            }
        }
    }
}
