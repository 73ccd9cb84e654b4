#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The bypassed signal path: the input delayed by the latency the host was told, so that a
    bypassed track stays where the host's latency compensation puts it.

    It always holds the most recent input, whichever path ran: the normal path hands it every
    block too (remember), so the first bypassed samples continue the audio that came in before
    the switch. Only the last maximumDelay samples of each block are kept.

    prepare allocates; remember and process run on the audio thread and neither allocate nor
    lock. */
class BypassDelay
{
public:
    /** Room for delays of up to maxDelaySamples on numChannels channels; clears the history. */
    void prepare (int numChannels, int maxDelaySamples);

    /** Keeps the block's samples as the newest input, leaving the block as it is. */
    void remember (const juce::AudioBuffer<float>& block) noexcept;

    /** Replaces the block by the input delayed by delaySamples (limited to 0 .. the
        maximum delay), remembering the block's own samples. Channels beyond the prepared
        ones are cleared: they have no input of their own. */
    void process (juce::AudioBuffer<float>& block, int delaySamples) noexcept;

    int getMaximumDelay() const noexcept    { return history.getNumSamples(); }

private:
    void delayChannel (float* samples, int numSamples, float* ring, int delay) const noexcept;
    void writeSilence (float* ring, int count) const noexcept;

    juce::AudioBuffer<float> history;   // a ring of the newest input; writeIndex holds the oldest
    int writeIndex = 0;
};
