/*
 * Tests the editor side of SpectrumAnalyser, updateSpectrum, by writing fftData and raising
 * blockReady directly, as the audio thread's hand-over would, then reading the smoothed decibel
 * levels. A full-scale bin-centred sine must read -6.02 dB. Rises are taken at once, while falls
 * close 30 % of the gap to the new level per update, and levels stay finite within [-100, 0].
 * Without a raised flag nothing changes, and an update neither allocates nor locks.
 */
#include "SpectrumAnalyser.h"
#include "support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
constexpr int fftSize = SpectrumAnalyser::fftSize;
constexpr int numBins = fftSize / 2;

// Hands a block to the analyser as the audio thread does: the newest samples, the rest zero.
template <typename Generator>
void handOver (SpectrumAnalyser& analyser, Generator sampleAt)
{
    // fftData holds twice fftSize values, and the whole array is zeroed first so nothing from an
    // earlier block stays in the upper half.
    analyser.fftData.fill (0.0f);
    for (int n = 0; n < fftSize; ++n)
        analyser.fftData[(size_t) n] = sampleAt (n);
    analyser.blockReady.store (true);
}

void handOverSilence (SpectrumAnalyser& analyser)
{
    handOver (analyser, [] (int) { return 0.0f; });
}

auto binCentredSine (int bin, float amplitude)
{
    // A sine with exactly bin cycles per fftSize samples sits at a bin centre, so only the
    // window's own leakage spreads it.
    return [=] (int n)
    {
        return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * bin * n / fftSize);
    };
}
} // namespace

TEST (SpectrumAnalyser, WithoutABlockNothingChanges)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    // Distinct values in both arrays make any write by an update without a block detectable.
    for (int k = 0; k < numBins; ++k)
        analyser->smoothedDb[(size_t) k] = -(float) (k % 100);
    for (int n = 0; n < 2 * fftSize; ++n)
        analyser->fftData[(size_t) n] = (float) n;

    const auto levels = analyser->smoothedDb;
    const auto data = analyser->fftData;
    analyser->updateSpectrum();

    EXPECT_EQ (analyser->smoothedDb, levels);
    EXPECT_EQ (analyser->fftData, data);
    EXPECT_FALSE (analyser->blockReady.load());
}

TEST (SpectrumAnalyser, FullScaleBinCentredSineReadsMinusSixDecibels)
{
    for (const auto bin : { 1, 64, 300, 1000 })
    {
        auto analyser = std::make_unique<SpectrumAnalyser>();
        handOver (*analyser, binCentredSine (bin, 1.0f));
        analyser->updateSpectrum();

        EXPECT_FALSE (analyser->blockReady.load());
        // A full-scale sine reads half its amplitude, 20 log10 0.5 = -6.02 dB. The neighbours at
        // half that level read -12.04 dB.
        EXPECT_NEAR (analyser->smoothedDb[(size_t) bin], -6.0206f, 0.01f) << bin;
        // The normalised Hann window leaks into the two neighbours at half the level, and no further.
        EXPECT_NEAR (analyser->smoothedDb[(size_t) bin + 1], -12.04f, 0.01f) << bin;
        if (bin + 3 < numBins)
        {
            EXPECT_LT (analyser->smoothedDb[(size_t) bin + 3], -60.0f) << bin;
        }
    }
}

TEST (SpectrumAnalyser, FallsClosingThirtyPercentOfTheGapPerBlock)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    constexpr size_t bin = 100;
    analyser->smoothedDb[bin] = 0.0f;

    for (int n = 1; n <= 10; ++n)
    {
        handOverSilence (*analyser);
        analyser->updateSpectrum();
        // Silence reads the -100 floor, and each update keeps 70 % of the gap. Starting from 0, n
        // updates give -100 + 100 × 0.7^n: -30 after one, -97.18 after ten.
        EXPECT_NEAR (analyser->smoothedDb[bin], -100.0f + 100.0f * std::pow (0.7f, (float) n), 1.0e-3f) << n;
    }

    EXPECT_NEAR (analyser->smoothedDb[bin], -97.18f, 0.01f);
}

TEST (SpectrumAnalyser, RisesAreTakenAtOnce)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    handOverSilence (*analyser);
    analyser->updateSpectrum();
    EXPECT_EQ (analyser->smoothedDb[64], -100.0f);

    handOver (*analyser, binCentredSine (64, 0.01f));
    analyser->updateSpectrum();
    // An amplitude of 0.01 is -40 dB, minus the same 6.02 dB, giving -46.02, reached in one update
    // with no smoothing.
    EXPECT_NEAR (analyser->smoothedDb[64], -46.02f, 0.01f);
}

// However loud or broken a block is, the displayed levels stay in [-100, 0].
TEST (SpectrumAnalyser, LevelsStayBetweenMinusHundredAndZero)
{
    const struct
    {
        const char* name;
        float (*sampleAt) (int);
    } cases[] = {
        { "sine at +12 dB", [] (int n) { return 4.0f * (float) std::sin (juce::MathConstants<double>::twoPi * 64 * n / fftSize); } },
        { "full-scale noise", [] (int n) { return (n * 7919 % 2003) / 1001.5f - 1.0f; } },
        { "a NaN sample", [] (int n) { return n == 10 ? std::numeric_limits<float>::quiet_NaN() : 0.5f; } },
        { "an infinite sample", [] (int n) { return n == 10 ? std::numeric_limits<float>::infinity() : 0.0f; } },
        { "huge samples", [] (int n) { return n % 2 == 0 ? 3.0e38f : -3.0e38f; } },
    };

    for (const auto& c : cases)
    {
        auto analyser = std::make_unique<SpectrumAnalyser>();
        analyser->smoothedDb.fill (-50.0f);

        // Three updates let smoothing act on the broken input as well, not just the first write.
        for (int block = 0; block < 3; ++block)
        {
            handOver (*analyser, c.sampleAt);
            analyser->updateSpectrum();
        }

        for (const auto level : analyser->smoothedDb)
        {
            ASSERT_TRUE (std::isfinite (level)) << c.name;
            ASSERT_GE (level, -100.0f) << c.name;
            ASSERT_LE (level, 0.0f) << c.name;
        }
    }

    auto loud = std::make_unique<SpectrumAnalyser>();
    handOver (*loud, cases[0].sampleAt);
    loud->updateSpectrum();
    // An amplitude of 4 would read about +6 dB; the level is clamped to exactly 0.
    EXPECT_EQ (loud->smoothedDb[64], 0.0f);

    // After a broken block the analyser recovers at the usual pace.
    auto recovering = std::make_unique<SpectrumAnalyser>();
    handOver (*recovering, cases[2].sampleAt);
    recovering->updateSpectrum();
    // The NaN block must not poison the levels: the next full-scale sine reads -6.02 dB in a
    // single update, since rises are taken at once.
    handOver (*recovering, binCentredSine (64, 1.0f));
    recovering->updateSpectrum();
    EXPECT_NEAR (recovering->smoothedDb[64], -6.02f, 0.01f);
}

TEST (SpectrumAnalyser, UpdateAllocatesNothing)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    handOver (*analyser, binCentredSine (64, 1.0f));

    pyrelith::test::AudioThreadGuard guard;
    // updateSpectrum returns whether it consumed a block, and clears blockReady when it does.
    EXPECT_TRUE (analyser->updateSpectrum());
    EXPECT_FALSE (analyser->updateSpectrum()); // without a block the levels stay as they are
    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);
    EXPECT_FALSE (analyser->blockReady.load());
}

// The audio thread's side and the editor's side together: a block is handed over only once the
// previous one has been consumed.
TEST (SpectrumAnalyser, HandOverWaitsForTheEditor)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    // fftSize + 1 pushes: the last push hands over the full block of the sine at bin 64.
    for (int n = 0; n <= fftSize; ++n)
        analyser->push (std::sin (juce::MathConstants<float>::twoPi * 64.0f * (float) n / (float) fftSize));
    ASSERT_TRUE (analyser->blockReady.load());

    for (int n = 0; n < fftSize; ++n) // a second, silent block is dropped while the first waits
        analyser->push (0.0f);

    analyser->updateSpectrum();
    EXPECT_NEAR (analyser->smoothedDb[64], -6.02f, 0.01f);
}
