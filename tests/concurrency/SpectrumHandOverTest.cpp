#include "SpectrumAnalyser.h"
#include "support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

// The audio thread hands blocks over while the editor's timer consumes them, each on its own
// thread as in the plug-in. Under ThreadSanitizer this shows the hand-over free of races; in any
// build the audio side stays allocation- and lock-free and every consumed block is a whole one.
TEST (SpectrumHandOverTest, AudioThreadAndEditorShareBlocksWithoutRaces)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    constexpr int bin = 64;
    constexpr int blocksToPush = 200;

    std::atomic<bool> audioDone { false };
    long audioAllocations = -1, audioLocks = -1;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        const pyrelith::test::AudioThreadGuard guard;
        long sample = 0;

        for (int block = 0; block < blocksToPush * SpectrumAnalyser::fftSize / buffer.getNumSamples(); ++block)
        {
            // A full-scale sine centred on one bin, with the same phase in every 2048-sample block.
            for (int i = 0; i < buffer.getNumSamples(); ++i, ++sample)
            {
                const auto value = (float) std::sin (juce::MathConstants<double>::twoPi * bin
                                                     * (double) (sample % SpectrumAnalyser::fftSize) / SpectrumAnalyser::fftSize);
                buffer.setSample (0, i, value);
                buffer.setSample (1, i, value);
            }

            analyser->pushBlock (buffer);

            if (block % 16 == 0)
                std::this_thread::yield();
        }

        audioAllocations = guard.allocations();
        audioLocks = guard.locks();
        audioDone = true;
    });

    int consumed = 0;
    while (! audioDone.load())
    {
        const auto hadBlock = analyser->blockReady.load();
        analyser->updateSpectrum();
        consumed += hadBlock ? 1 : 0;
        std::this_thread::yield();
    }

    audio.join();
    analyser->updateSpectrum();

    EXPECT_EQ (audioAllocations, 0);
    EXPECT_EQ (audioLocks, 0);
    EXPECT_GT (consumed, 0);

    // Every block held the same whole sine, so the displayed level never moved from it.
    EXPECT_NEAR (analyser->smoothedDb[(size_t) bin], -6.02f, 0.01f);
    for (const auto level : analyser->smoothedDb)
    {
        ASSERT_GE (level, -100.0f);
        ASSERT_LE (level, 0.0f);
    }
}
