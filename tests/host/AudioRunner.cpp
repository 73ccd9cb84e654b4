/*
 * Runs a plug-in instance from its own thread, as an audio device would. Construction prepares the
 * instance and starts the thread, the loop feeds it stereo 220 Hz sine blocks at real-time pace,
 * and destruction stops the thread, joins it and releases the instance. Results reach other
 * threads only through atomics.
 */
#include "AudioRunner.h"

#include "PluginHost.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include <pthread.h>

namespace pyrelith::host
{
namespace
{
double threadCpuSeconds() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}
} // namespace

AudioRunner::AudioRunner (juce::AudioPluginInstance& pluginInstance, float sineLevel, double rate, int samplesPerBlock)
    : instance (pluginInstance), level (sineLevel), sampleRate (rate), blockSize (samplesPerBlock)
{
    instance.prepareToPlay (sampleRate, blockSize);
    thread = std::thread ([this] { run(); });
}

AudioRunner::~AudioRunner()
{
    // The flag is set before join, or run would never leave its loop. Releasing after join means
    // releaseResources never overlaps a running processBlock.
    stopping = true;
    thread.join();
    instance.releaseResources();
}

void AudioRunner::run()
{
    pthread_setname_np (pthread_self(), "host audio");
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto blockDuration = std::chrono::duration<double> (blockSize / sampleRate);
    auto due = std::chrono::steady_clock::now();
    double phase = 0.0;
    const double step = 2.0 * juce::MathConstants<double>::pi * 220.0 / sampleRate;

    while (! stopping.load())
    {
        for (int i = 0; i < blockSize; ++i, phase += step)
        {
            const auto value = level * (float) std::sin (phase);
            buffer.setSample (0, i, value);
            buffer.setSample (1, i, value);
        }

        // Wrapping the phase once per block keeps it small, so sin keeps its precision over long
        // runs.
        phase = std::fmod (phase, 2.0 * juce::MathConstants<double>::pi);
        midi.clear();
        instance.processBlock (buffer, midi);

        if (! PluginHost::allFinite (buffer))
            finite = false;

        ++blocks;
        cpu = threadCpuSeconds();

        // Each deadline follows the previous one, not now, so lateness does not pile up. 512
        // samples at 48000 Hz is about 10.67 ms.
        due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
        std::this_thread::sleep_until (due);
    }
}
} // namespace pyrelith::host
