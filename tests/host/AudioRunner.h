#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

namespace pyrelith::host
{
// The host's audio thread: prepares the instance, then calls processBlock at the pace of real
// time, as an audio device would, until destroyed. A sine keeps the meter and the spectrum moving;
// a level of 0 feeds silence, which keeps every picture of the editor steady.
class AudioRunner
{
public:
    AudioRunner (juce::AudioPluginInstance& instance, float level, double sampleRate = 48000.0, int blockSize = 512);
    ~AudioRunner();

    AudioRunner (const AudioRunner&) = delete;
    AudioRunner& operator= (const AudioRunner&) = delete;

    long blocksProcessed() const noexcept { return blocks.load(); }
    bool outputStayedFinite() const noexcept { return finite.load(); }

    // CPU time the audio thread has used so far, in seconds.
    double cpuSeconds() const noexcept { return cpu.load(); }

private:
    void run();

    juce::AudioPluginInstance& instance;
    const float level;
    const double sampleRate;
    const int blockSize;
    std::atomic<bool> stopping { false };
    std::atomic<bool> finite { true };
    std::atomic<long> blocks { 0 };
    std::atomic<double> cpu { 0.0 };
    std::thread thread;
};
} // namespace pyrelith::host
