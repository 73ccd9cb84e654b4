#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Tells the host about a new latency without ever doing the telling on the audio thread.
//
// JUCE's setLatencySamples notifies the processor's listeners under their lock, and the VST3
// wrapper answers by posting a message to the host's message thread. An oversampling change
// can arrive on the audio thread (host automation just before a block), so a report from any
// thread but the message thread only raises a flag, and this timer delivers the latency on
// the message thread at most one tick later. The value is always read from the engine when it
// is delivered, so the host ends up with the latest latency whatever the threads' order.
class LatencyReporter : private juce::Timer
{
public:
    LatencyReporter (juce::AudioProcessor& processorToReportFor, const std::atomic<int>& currentLatency);
    ~LatencyReporter() override;

    // Any thread; lock-free and allocation-free off the message thread.
    void latencyChanged() noexcept;

    // Tells the host the current latency now, on the calling thread (prepareToPlay's).
    void reportNow();

    // The latency the host was last told, for the audio thread: JUCE's own copy is a plain int
    // that the message thread writes.
    int getReportedLatency() const noexcept { return reported.load (std::memory_order_relaxed); }

    static constexpr int intervalMs = 20;

private:
    void timerCallback() override;

    bool isMessageThread() const noexcept;

    juce::AudioProcessor& processor;
    const std::atomic<int>& latency;
    std::atomic<bool> pending { false };
    std::atomic<int> reported { 0 };

    // Taken from the message manager on construction and confirmed by the timer, which runs on
    // the message thread: JUCE's own check of the current thread takes a mutex, which the
    // audio thread must not.
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };
};
