#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>

// Placeholder signal path: passes audio through until the distortion chain lands.
class DistortionEngine
{
public:
    void prepare (double newSampleRate, int newBlockSize, int newNumChannels);
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    std::function<void()> onLatencyChanged;
    std::atomic<int> latencySamples { 0 };

private:
    double sampleRate = 44100.0;
    int blockSize = 512;
    int numChannels = 2;
};
