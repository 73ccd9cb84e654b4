/*
 * Test-signal helpers: seeded noise buffers, a check that every sample is finite, and a
 * gain-to-decibel conversion.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace pyrelith::test
{
// Each sample is amplitude times a uniform value in [-1, 1), and the same seed always gives the
// same buffer.
inline juce::AudioBuffer<float> makeNoise (int channels, int samples, float amplitude, juce::int64 seed)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (seed);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}

// A gain of 0.5 gives about -6.02 dB and 2.0 about +6.02 dB.
inline float gainToDb (double gain) { return (float) (20.0 * std::log10 (gain)); }
} // namespace pyrelith::test
