/*
 * Removes DC from the first two channels with a one-zero, one-pole high-pass whose pole sits just
 * inside 1, carrying each channel's last input and output across blocks so that block boundaries
 * leave no step.
 */
#include "DcBlocker.h"

void DcBlocker::prepare (double sampleRate) noexcept
{
    // For example, at 48 kHz r = 1 - 62.83 / 48000 ≈ 0.99869.
    coefficient = static_cast<float> (1.0 - 62.83185307179586 / sampleRate);   // 1 - 2 pi 10 / fs
    reset();
}

void DcBlocker::reset() noexcept
{
    lastInput = {};
    lastOutput = {};
}

void DcBlocker::process (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = juce::jmin ((int) block.getNumChannels(), 2);
    const auto numSamples = (int) block.getNumSamples();
    const auto r = coefficient;

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* samples = block.getChannelPointer ((size_t) ch);
        auto x1 = lastInput[(size_t) ch];
        auto y1 = lastOutput[(size_t) ch];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = samples[i];
            y1 = r * y1 + (x - x1);
            x1 = x;
            samples[i] = y1;
        }

        lastInput[(size_t) ch] = x1;
        lastOutput[(size_t) ch] = y1;
    }
}
