#pragma once

// The signals every benchmark of the audio path plays, and how it reports its speed.

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace bench
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;

enum class Signal { loudNoise, silence, dc, quietSine, lowSine };

constexpr std::array<const char*, 5> signalNames { "loud noise", "silence", "DC", "-50 dBFS 100 Hz sine",
                                                   "-20 dBFS 50 Hz sine" };

/** 0.64 s of a signal: whole blocks and whole periods of both sines, so cycling through it
    block by block keeps every signal continuous. */
inline std::vector<float> makeSignal (Signal signal, int channel)
{
    std::vector<float> samples (60 * blockSize);
    juce::Random random (1 + channel);

    auto sine = [&] (float dBFS, float hz)
    {
        const auto amplitude = juce::Decibels::decibelsToGain (dBFS);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / sampleRate);
    };

    switch (signal)
    {
        case Signal::loudNoise:
            for (auto& s : samples)
                s = 2.0f * random.nextFloat() - 1.0f;
            break;
        case Signal::silence:   break;
        case Signal::dc:        std::fill (samples.begin(), samples.end(), 0.25f); break;
        case Signal::quietSine: sine (-50.0f, 100.0f); break;
        case Signal::lowSine:   sine (-20.0f, 50.0f); break;
    }

    return samples;
}

inline void setRealTimeFactor (benchmark::State& state)
{
    state.counters["rt"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                               benchmark::Counter::kIsRate);
}
} // namespace bench
