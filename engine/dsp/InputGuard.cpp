#include "InputGuard.h"

#include <cmath>

namespace
{
// Counting rather than returning early keeps the loop branch-free, so it vectorises; a NaN
// fails the comparison and is counted.
int countUnusable (const float* samples, int numSamples) noexcept
{
    int unusable = 0;

    for (int i = 0; i < numSamples; ++i)
        unusable += ! (std::abs (samples[i]) <= maxInputLevel);

    return unusable;
}

void repair (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];

        if (! std::isfinite (x))
            samples[i] = 0.0f;
        else if (std::abs (x) > maxInputLevel)
            samples[i] = std::copysign (maxInputLevel, x);
    }
}
} // namespace

void guardInput (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        // Read-only access first, so that a clean block keeps JUCE's "is clear" flag.
        if (countUnusable (buffer.getReadPointer (channel), numSamples) > 0)
            repair (buffer.getWritePointer (channel), numSamples);
    }
}
