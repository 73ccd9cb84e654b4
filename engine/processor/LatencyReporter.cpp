/*
 * Keeps latency reports on the message thread. latencyChanged reports at once only when it is
 * called there; on any other thread it raises a flag that the timer clears and answers. reportNow
 * reads the engine's latency when it runs and copies it to reported for the audio thread.
 */
#include "LatencyReporter.h"

LatencyReporter::LatencyReporter (juce::AudioProcessor& processorToReportFor, const std::atomic<int>& currentLatency)
    : processor (processorToReportFor), latency (currentLatency)
{
    if (const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        messageThread.store (messageManager->getCurrentMessageThread());

    startTimer (intervalMs);
}

LatencyReporter::~LatencyReporter()
{
    stopTimer();
}

bool LatencyReporter::isMessageThread() const noexcept
{
    const auto known = messageThread.load();
    return known != nullptr && known == juce::Thread::getCurrentThreadId();
}

void LatencyReporter::latencyChanged() noexcept
{
    if (isMessageThread())
        reportNow();
    else
        pending.store (true);
}

void LatencyReporter::timerCallback()
{
    // Records the thread each tick runs on, so later checks recognise it as the message thread.
    messageThread.store (juce::Thread::getCurrentThreadId());

    if (pending.exchange (false))
        reportNow();
}

void LatencyReporter::reportNow()
{
    const auto current = latency.load();
    reported.store (current, std::memory_order_relaxed);
    processor.setLatencySamples (current);
}
