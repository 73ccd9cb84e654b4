/*
 * Keeps a per-channel ring of the newest input so bypass can output it delayed: remember writes
 * each block in, process swaps each sample with the one delay samples older, and writeIndex,
 * shared by all channels, advances by the block length in both. Channels missing from the block
 * are written as silence so every ring stays in step.
 */
#include "BypassDelay.h"

#include <algorithm>

void BypassDelay::prepare (int numChannels, int maxDelaySamples)
{
    // A capacity of 0 is allowed: process then clamps the delay to 0, and remember stores nothing.
    history.setSize (juce::jmax (1, numChannels), juce::jmax (0, maxDelaySamples));
    history.clear();
    writeIndex = 0;
}

void BypassDelay::remember (const juce::AudioBuffer<float>& block) noexcept
{
    const auto capacity = history.getNumSamples();

    if (capacity == 0)
        return;

    // Older samples would be overwritten within this block anyway.
    const auto count = juce::jmin (block.getNumSamples(), capacity);
    // Example: capacity 100, writeIndex 90, a 256-sample block gives count 100, start 156 and
    // firstPart 10; slots 90..99 and 0..89 are filled and writeIndex returns to 90.
    const auto start = block.getNumSamples() - count;
    const auto firstPart = juce::jmin (count, capacity - writeIndex);
    const auto channels = juce::jmin (block.getNumChannels(), history.getNumChannels());

    for (int channel = 0; channel < history.getNumChannels(); ++channel)
    {
        auto* ring = history.getWritePointer (channel);

        if (channel < channels)
        {
            const auto* input = block.getReadPointer (channel, start);
            std::copy (input, input + firstPart, ring + writeIndex);
            std::copy (input + firstPart, input + count, ring);
        }
        else
        {
            writeSilence (ring, count);   // a channel the block lacks came in silent
        }
    }

    writeIndex = (writeIndex + count) % capacity;
}

void BypassDelay::process (juce::AudioBuffer<float>& block, int delaySamples) noexcept
{
    const auto numSamples = block.getNumSamples();
    const auto delay = juce::jlimit (0, getMaximumDelay(), delaySamples);
    const auto channels = juce::jmin (block.getNumChannels(), history.getNumChannels());

    for (int channel = channels; channel < block.getNumChannels(); ++channel)
        block.clear (channel, 0, numSamples);

    // With no delay the block already is the output; it is only remembered.
    if (delay == 0)
    {
        remember (block);
        return;
    }

    for (int channel = 0; channel < channels; ++channel)
        delayChannel (block.getWritePointer (channel), numSamples, history.getWritePointer (channel), delay);

    // A channel the history has but the block lacks stays in step, as silence.
    for (int channel = channels; channel < history.getNumChannels(); ++channel)
        writeSilence (history.getWritePointer (channel), juce::jmin (numSamples, getMaximumDelay()));

    // Every channel's loop began at the same writeIndex, so it advances once, after all of them.
    writeIndex = (writeIndex + numSamples) % getMaximumDelay();
}

void BypassDelay::delayChannel (float* samples, int numSamples, float* ring, int delay) const noexcept
{
    const auto capacity = getMaximumDelay();
    auto write = writeIndex;
    // Example: capacity 100, writeIndex 5, delay 10: read starts at 95.
    auto read = write - delay < 0 ? write - delay + capacity : write - delay;

    for (int i = 0; i < numSamples; ++i)
    {
        // Read before writing: with the delay at full capacity both are the same slot.
        const auto delayed = ring[read];
        ring[write] = samples[i];
        samples[i] = delayed;

        if (++write == capacity) write = 0;
        if (++read == capacity) read = 0;
    }
}

void BypassDelay::writeSilence (float* ring, int count) const noexcept
{
    const auto firstPart = juce::jmin (count, getMaximumDelay() - writeIndex);
    std::fill (ring + writeIndex, ring + writeIndex + firstPart, 0.0f);
    std::fill (ring, ring + (count - firstPart), 0.0f);
}
