#include "InputGuard.h"
#include "ParameterIds.h"
#include "ParameterTestSupport.h"
#include "QZPyrelithAudioProcessor.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

enum class Stages { dry, driven };

std::unique_ptr<QZPyrelithAudioProcessor> makeProcessor (int oversampleChoice, Stages stages)
{
    auto p = std::make_unique<QZPyrelithAudioProcessor>();
    paramtest::set (*p, oversampleParamID, (float) oversampleChoice);

    if (stages == Stages::driven)
    {
        for (int stage = 0; stage < numStages; ++stage)
        {
            paramtest::set (*p, driveParamID (stage), 24.0f);
            paramtest::set (*p, mixParamID (stage), 100.0f);
        }
    }

    p->prepareToPlay (rate, blockSize);
    return p;
}

float signalAt (int channel, int index)
{
    return 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * index / rate + channel);
}

// Runs both instances over the same sine, the first with `bad` in place of one sample of each
// channel, and returns the largest difference between their outputs from `compareFrom` on.
struct TwinRun
{
    bool finite = true;
    float largestDifference = 0.0f;
    double hitEnergy = 0.0, twinEnergy = 0.0, differenceEnergy = 0.0;

    double levelDifferenceDb() const        { return 10.0 * std::log10 (hitEnergy / twinEnergy); }
    double differenceBelowTwinDb() const    { return 10.0 * std::log10 (twinEnergy / differenceEnergy); }
};

TwinRun runTwins (QZPyrelithAudioProcessor& hit, QZPyrelithAudioProcessor& twin, float bad,
                  int badIndex, int compareFrom, int total)
{
    TwinRun result;
    juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto index = start + i;
                b.setSample (ch, i, signalAt (ch, index));
                // Channel 1 gets its bad sample one later, so each channel has its own.
                a.setSample (ch, i, index == badIndex + ch ? bad : signalAt (ch, index));
            }
        }

        hit.processBlock (a, midi);
        twin.processBlock (b, midi);
        result.finite = result.finite && pyrelith::test::allFinite (a);

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                if (start + i < compareFrom)
                    continue;

                const auto difference = a.getSample (ch, i) - b.getSample (ch, i);
                result.largestDifference = juce::jmax (result.largestDifference, std::abs (difference));
                result.hitEnergy += juce::square ((double) a.getSample (ch, i));
                result.twinEnergy += juce::square ((double) b.getSample (ch, i));
                result.differenceEnergy += juce::square ((double) difference);
            }
        }
    }

    return result;
}
} // namespace

// One bad sample from upstream must neither reach the host nor stay in the filters: the output
// stays finite, and half a second later it is what an instance that never saw it gives.
//
// With the stages dry that holds sample for sample. Six stages driven hard in series never
// settle back onto the same samples after any difference at all: one of 1e-7 in a single input
// sample leaves the two outputs about 35 dB apart for good, so there the test asks what is
// heard, the same level and a difference of the size such a tiny one leaves.
TEST (BadInput, OneBadSampleLeavesNoTraceAfterHalfASecond)
{
    constexpr auto maxFloat = std::numeric_limits<float>::max();
    const std::pair<const char*, float> badValues[] {
        { "NaN", std::numeric_limits<float>::quiet_NaN() },
        { "+inf", std::numeric_limits<float>::infinity() },
        { "-inf", -std::numeric_limits<float>::infinity() },
        { "1e20", 1.0e20f },
        { "float limit", maxFloat },
    };

    constexpr int badIndex = 4800;
    constexpr int compareFrom = badIndex + 1 + (int) (rate / 2);
    constexpr int total = compareFrom + 9600;

    for (const auto stages : { Stages::dry, Stages::driven })
    {
        for (const int choice : { 0, 1, 2 })
        {
            for (const auto& [name, bad] : badValues)
            {
                const auto hit = makeProcessor (choice, stages);
                const auto twin = makeProcessor (choice, stages);
                const auto run = runTwins (*hit, *twin, bad, badIndex, compareFrom, total);
                const auto where = juce::String (name) + ", oversampling choice " + juce::String (choice)
                                   + (stages == Stages::dry ? ", stages dry" : ", stages driven");

                EXPECT_TRUE (run.finite) << where;

                if (stages == Stages::dry)
                {
                    EXPECT_LT (run.largestDifference, 1.0e-5f) << where;   // -100 dBFS
                }
                else
                {
                    EXPECT_NEAR (run.levelDifferenceDb(), 0.0, 0.05) << where;
                    EXPECT_GT (run.differenceBelowTwinDb(), 25.0) << where;
                }
            }
        }
    }
}

// The guard must not touch a real signal, however loud: whatever is within +80 dBFS passes bit
// for bit, so a full-scale sine at 4x through every driven stage sounds as it did without it.
TEST (BadInput, SamplesWithinTheBoundPassBitForBit)
{
    juce::AudioBuffer<float> loud (2, 4096);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < loud.getNumSamples(); ++i)
            loud.setSample (ch, i, (float) std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * i / rate + ch));

    // The edges of what passes: the bound itself, the smallest numbers, both zeros.
    const float edges[] { maxInputLevel, -maxInputLevel, std::numeric_limits<float>::denorm_min(),
                          -std::numeric_limits<float>::min(), 0.0f, -0.0f, 1.0f, -1.0f };
    for (size_t i = 0; i < std::size (edges); ++i)
        loud.setSample (1, (int) i, edges[i]);

    juce::AudioBuffer<float> guarded;
    guarded.makeCopyOf (loud);
    guardInput (guarded);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (guarded.getReadPointer (ch), loud.getReadPointer (ch), sizeof (float) * (size_t) loud.getNumSamples()), 0);

    // Through the whole path, at 4x with every stage at full drive, the output is finite and
    // has the level of a heavily driven signal: the guard did not limit it to anything.
    auto p = makeProcessor (2, Stages::driven);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, blockSize);
    float peak = 0.0f;

    for (int start = 0; start + blockSize <= loud.getNumSamples(); start += blockSize)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, loud, ch, start, blockSize);
        p->processBlock (block, midi);
        ASSERT_TRUE (pyrelith::test::allFinite (block));
        peak = juce::jmax (peak, block.getMagnitude (0, blockSize));
    }

    EXPECT_GT (peak, 0.5f);
}

TEST (BadInput, ValuesBeyondTheBoundAreLimitedAndNonFiniteOnesSilenced)
{
    const std::pair<float, float> cases[] {
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { -std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { std::numeric_limits<float>::infinity(), 0.0f },
        { -std::numeric_limits<float>::infinity(), 0.0f },
        { 1.0e20f, maxInputLevel },
        { -1.0e20f, -maxInputLevel },
        { std::numeric_limits<float>::max(), maxInputLevel },
        { std::nextafter (maxInputLevel, 2.0f * maxInputLevel), maxInputLevel },
    };

    for (const auto& [in, out] : cases)
    {
        juce::AudioBuffer<float> buffer (1, 3);
        buffer.setSample (0, 0, 0.25f);
        buffer.setSample (0, 1, in);
        buffer.setSample (0, 2, -0.25f);
        guardInput (buffer);

        EXPECT_EQ (buffer.getSample (0, 0), 0.25f) << in;
        EXPECT_EQ (buffer.getSample (0, 1), out) << in;
        EXPECT_EQ (buffer.getSample (0, 2), -0.25f) << in;
    }
}
