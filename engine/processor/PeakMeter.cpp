/*
 * Computes the meter state from one processed block and publishes it through relaxed atomics.
 */
#include "PeakMeter.h"

namespace
{
constexpr float clipThreshold = 0.999f;
constexpr float peakDecayPerBlock = 0.85f;
} // namespace

void updatePeakMeter (const juce::AudioBuffer<float>& processed,
                      std::atomic<float>& peakLevel,
                      std::atomic<bool>& clipped) noexcept
{
    const auto numSamples = processed.getNumSamples();
    auto blockPeak = 0.0f;

    // An empty block leaves blockPeak at 0, and channels past the second are ignored.
    if (numSamples > 0)
        for (int channel = 0; channel < juce::jmin (2, processed.getNumChannels()); ++channel)
            blockPeak = juce::jmax (blockPeak, processed.getMagnitude (channel, 0, numSamples));

    clipped.store (blockPeak >= clipThreshold, std::memory_order_relaxed);

    // The hold decays per block: a held 0.8 followed by silence reads 0.68 on the next block.
    const auto held = juce::jmax (blockPeak, peakLevel.load (std::memory_order_relaxed) * peakDecayPerBlock);
    peakLevel.store (juce::jlimit (0.0f, 1.0f, held), std::memory_order_relaxed);
}
