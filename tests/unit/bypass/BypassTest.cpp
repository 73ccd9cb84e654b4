#include "BypassDelay.h"
#include "MidiLearnTestSupport.h"
#include "ParameterIds.h"
#include "ParameterTestSupport.h"
#include "QZPyrelithAudioProcessor.h"
#include "TestSignals.h"
#include "support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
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


// A bass line and a melody, a note every quarter of a second, the two channels apart in phase.
std::vector<std::vector<float>> music (int length, int silentFrom)
{
    constexpr std::array<double, 4> bass { 55.0, 73.42, 82.41, 110.0 };
    constexpr std::array<double, 4> melody { 440.0, 523.25, 659.26, 783.99 };
    std::vector<std::vector<float>> signal (2, std::vector<float> ((size_t) length));

    for (int ch = 0; ch < 2; ++ch)
    {
        double bassPhase = 0.3 * ch, melodyPhase = 1.1 * ch;

        for (int i = 0; i < juce::jmin (length, silentFrom); ++i)
        {
            const auto note = (size_t) (i / 12000) % bass.size();
            bassPhase += juce::MathConstants<double>::twoPi * bass[note] / rate;
            melodyPhase += juce::MathConstants<double>::twoPi * melody[(note * 3 + 1) % melody.size()] / rate;
            signal[(size_t) ch][(size_t) i] = (float) (0.45 * std::sin (bassPhase) + 0.2 * std::sin (melodyPhase));
        }
    }

    return signal;
}

// Plays the whole signal through the processor in blocks, bypassing those whose first sample
// the schedule names; returns the output and where bypass first began and first ended.
struct Played
{
    std::vector<std::vector<float>> out;
    int bypassBegan = -1, bypassEnded = -1;
};

Played playSwitching (QZPyrelithAudioProcessor& p, const std::vector<std::vector<float>>& in, int blockSize,
                      const std::function<bool (int)>& bypassedAt)
{
    const auto length = (int) in[0].size();
    Played played { std::vector<std::vector<float>> (2, std::vector<float> ((size_t) length)) };
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, length - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);
        const bool bypassed = bypassedAt (start);

        if (bypassed && played.bypassBegan < 0)
            played.bypassBegan = start;
        if (! bypassed && played.bypassBegan >= 0 && played.bypassEnded < 0)
            played.bypassEnded = start;

        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, in[(size_t) ch].data() + start, n);

        if (bypassed)
            p.processBlockBypassed (block, midi);
        else
            p.processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            std::copy (block.getReadPointer (ch), block.getReadPointer (ch) + n, played.out[(size_t) ch].begin() + start);
    }

    return played;
}

float largestStep (const std::vector<float>& samples, int from, int to)
{
    float largest = 0.0f;
    for (int i = juce::jmax (1, from); i < juce::jmin (to, (int) samples.size()); ++i)
        largest = juce::jmax (largest, std::abs (samples[(size_t) i] - samples[(size_t) i - 1]));
    return largest;
}

float peak (const std::vector<float>& samples, int from, int to)
{
    float largest = 0.0f;
    for (int i = from; i < juce::jmin (to, (int) samples.size()); ++i)
        largest = juce::jmax (largest, std::abs (samples[(size_t) i]));
    return largest;
}

// The first sample in [from, to) where the two differ, or -1.
int firstDifference (const std::vector<float>& a, const std::vector<float>& b, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (a[(size_t) i] != b[(size_t) i])
            return i;
    return -1;
}

std::vector<float> delayedBy (const std::vector<float>& samples, int latency)
{
    std::vector<float> delayed (samples.size());
    std::copy (samples.begin(), samples.end() - latency, delayed.begin() + latency);
    return delayed;
}
} // namespace

// A user compares the sound with and without the plug-in by switching its bypass while the
// music plays. Each switch fades between the processed and the delayed input, so no step at a
// switch is larger than the two signals' own; once a fade is over, the bypassed output is
// exactly the input delayed by the reported latency, and the resumed output exactly what an
// instance never bypassed plays: nothing the engine held at the switch comes back.
TEST (Bypass, SwitchingFadesAndComesBackAsANeverBypassedTwin)
{
    struct Row
    {
        const char* name;
        int choice;              // Off, 2x, 4x
        bool driven;             // Tube at +18 dB and 100 % mix
        bool inputStops;         // the music ends where bypass begins
        int blockSize;           // prepared for 512
    };

    const Row rows[] {
        { "Off", 0, false, false, 512 },
        { "2x", 1, false, false, 512 },
        { "4x", 2, false, false, 512 },
        { "Off, driven", 0, true, false, 512 },
        { "2x, driven", 1, true, false, 512 },
        { "4x, driven", 2, true, false, 512 },
        { "2x, blocks longer than prepared", 1, false, false, 1300 },
        { "4x, driven, blocks of 37", 2, true, false, 37 },
        { "2x, music stops as bypass begins", 1, false, true, 512 },
        { "4x, driven, music stops as bypass begins", 2, true, true, 512 },
    };

    constexpr int bypassFrom = 48000, bypassTo = 72000, length = 96000;
    const auto fade = juce::roundToInt (rate * BypassFade::fadeSeconds);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        QZPyrelithAudioProcessor switched, twin;

        for (auto* p : { &switched, &twin })
        {
            paramtest::set (*p, oversampleParamID, (float) row.choice);
            if (row.driven)
            {
                paramtest::set (*p, driveParamID (0), 18.0f);
                paramtest::set (*p, mixParamID (0), 100.0f);
            }
            p->prepareToPlay (rate, 512);
        }

        const auto in = music (length, row.inputStops ? bypassFrom : length);
        const auto played = playSwitching (switched, in, row.blockSize, [] (int start) { return start >= bypassFrom && start < bypassTo; });
        const auto heard = playSwitching (twin, in, row.blockSize, [] (int) { return false; }).out;
        const auto latency = switched.getLatencySamples();
        const auto began = played.bypassBegan, ended = played.bypassEnded;
        ASSERT_GE (began, bypassFrom);
        ASSERT_GT (ended, began + fade);

        for (int ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE ("channel " + std::to_string (ch));
            const auto& out = played.out[(size_t) ch];
            const auto delayed = delayedBy (in[(size_t) ch], latency);

            EXPECT_EQ (firstDifference (out, heard[(size_t) ch], 0, began), -1) << "before bypass";
            EXPECT_EQ (firstDifference (out, delayed, began + fade, ended), -1) << "bypassed";
            EXPECT_EQ (firstDifference (out, heard[(size_t) ch], ended + fade, length), -1) << "resumed";

            for (const auto at : { began, ended })
            {
                const auto from = at - 64, to = at + fade + 64;
                const auto ownSteps = juce::jmax (largestStep (heard[(size_t) ch], from, to), largestStep (delayed, from, to));
                EXPECT_LE (largestStep (out, from, to), ownSteps * 1.05f + 0.001f) << "switch at " << at;
            }

            if (row.inputStops)
            {
                EXPECT_LT (peak (heard[(size_t) ch], ended, length), 1.0e-3f);
                EXPECT_LE (peak (out, ended, length), peak (heard[(size_t) ch], ended, length));
            }
        }
    }
}

// A user who clicks the bypass again before its fade is over: the fade turns around where it
// stands, so no switch jumps, and the last return ends on what the twin plays.
TEST (Bypass, SwitchingAgainDuringAFadeTurnsItAround)
{
    constexpr int length = 24000, blockSize = 100, lastSwitch = 12000;
    const auto fade = juce::roundToInt (rate * BypassFade::fadeSeconds);
    QZPyrelithAudioProcessor switched, twin;

    for (auto* p : { &switched, &twin })
    {
        paramtest::set (*p, driveParamID (4), 24.0f);   // Hard Clip, far from the input
        paramtest::set (*p, mixParamID (4), 100.0f);
        p->prepareToPlay (rate, 512);
    }

    const auto in = music (length, length);
    // On and off every 100 to 400 samples, then on to the end.
    const auto played = playSwitching (switched, in, blockSize, [] (int start) { return start < lastSwitch && start / 100 % 7 % 2 == 1; }).out;
    const auto heard = playSwitching (twin, in, blockSize, [] (int) { return false; }).out;
    const auto delayed = delayedBy (in[0], switched.getLatencySamples());

    const auto ownSteps = juce::jmax (largestStep (heard[0], 0, length), largestStep (delayed, 0, length));
    EXPECT_LE (largestStep (played[0], 0, length), ownSteps * 1.05f + 0.001f);
    EXPECT_EQ (firstDifference (played[0], heard[0], lastSwitch + fade, length), -1);
}

// Blocks of 512, 3 and 1 samples at each factor: the bypassed output is the input delayed by
// the reported latency from the end of the fade on. An instance never prepared has told the host
// no latency and has no fade to play, so its bypassed output is the input from the first sample.
TEST (Bypass, OutputIsTheInputDelayedByTheReportedLatencyAfterTheFade)
{
    struct Row
    {
        const char* name;
        int choice;              // Off, 2x, 4x
        int blockSize;
        bool prepared;           // for blocks of 512, then played unbypassed until the switch
    };

    const Row rows[] {
        { "Off, blocks of 512", 0, 512, true },
        { "Off, blocks of 3", 0, 3, true },
        { "Off, blocks of 1", 0, 1, true },
        { "2x, blocks of 512", 1, 512, true },
        { "2x, blocks of 3", 1, 3, true },
        { "2x, blocks of 1", 1, 1, true },
        { "4x, blocks of 512", 2, 512, true },
        { "4x, blocks of 3", 2, 3, true },
        { "4x, blocks of 1", 2, 1, true },
        { "not prepared", 2, 512, false },
    };

    const auto fade = juce::roundToInt (rate * BypassFade::fadeSeconds);

    for (const auto& row : rows)
    {
        QZPyrelithAudioProcessor p;
        paramtest::set (p, oversampleParamID, (float) row.choice);
        auto from = 0;

        if (row.prepared)
        {
            p.prepareToPlay (rate, 512);
            EXPECT_EQ (p.getLatencySamples(), p.engine.latencySamples.load()) << row.name;

            play (p, false, 0, 2000, 512);
            play (p, true, 2000, fade, row.blockSize);
            from = 2000 + fade;
        }
        else
        {
            EXPECT_EQ (p.getLatencySamples(), 0) << row.name;
        }

        expectDelayedInput (play (p, true, from, 1500, row.blockSize), from, p.getLatencySamples(), row.name);
    }

    QZPyrelithAudioProcessor p;
    paramtest::set (p, oversampleParamID, 0.0f);
    p.prepareToPlay (rate, 512);
    EXPECT_EQ (p.getLatencySamples(), 0);
}

// prepareToPlay starts with no fade under way: a host that starts playback bypassed gets the
// delayed input from the first sample.
TEST (Bypass, PreparedWhileBypassedStartsWithoutAFade)
{
    QZPyrelithAudioProcessor p;
    p.prepareToPlay (rate, 512);
    play (p, false, 0, 1024, 512);
    p.releaseResources();

    p.prepareToPlay (rate, 512);
    const auto latency = p.getLatencySamples();
    auto out = play (p, true, 5000, 1024, 512);

    for (auto& channel : out)
        channel.erase (channel.begin(), channel.begin() + latency);   // the cleared delay's silence

    expectDelayedInput (out, 5000 + latency, latency, "after prepare");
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

// While bypassed only the engine runs, unheard: MIDI learn neither captures nor applies
// controllers, and the meter and the analyser keep what they had. Nothing is allocated or
// locked, in the fades either way or in between.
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

    juce::MidiBuffer noMidi;
    pyrelith::test::AudioThreadGuard guard;
    for (int block = 0; block < 4; ++block)
    {
        buffer.clear();
        p.processBlock (buffer, noMidi);   // the fade back from bypass
    }
    EXPECT_EQ (guard.allocations(), 0);
    if (pyrelith::test::AudioThreadGuard::countsMallocAndLocks())
    {
        EXPECT_EQ (guard.locks(), 0);
    }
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
