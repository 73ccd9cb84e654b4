#pragma once

#include "BypassDelay.h"
#include "BypassFade.h"

#include <juce_audio_basics/juce_audio_basics.h>

class DistortionEngine;

/** Both sides of the plug-in's bypass, and the way between them.

    The engine runs on the input whether the plug-in is bypassed or not; while bypassed its
    output is thrown away. So its filters, oversampler and stages always hold the recent input,
    and coming back from bypass continues exactly as if it had never been bypassed, instead of
    playing out what they held at the switch. The bypassed output is the input delayed by the
    latency the host was told (BypassDelay). Each switch crossfades between the two (BypassFade).

    Outside a fade and not bypassed, a block takes exactly the path it would without any of
    this: the delay remembers it and the engine processes it in place.

    prepare allocates; process runs on the audio thread and neither allocates nor locks. */
class BypassSwitch
{
public:
    /** Room for blocks of up to maxBlockSize samples on numChannels channels, and for delays of
        up to maxDelaySamples; clears the delay and starts with no fade under way. */
    void prepare (double sampleRate, int maxBlockSize, int numChannels, int maxDelaySamples);

    /** Runs the engine on the block and leaves in it the processed output, the input delayed
        by delaySamples (bypassed), or a crossfade between the two after a switch. A block
        longer than the prepared size is taken in pieces of that size. Channels beyond the
        prepared ones stay as the engine leaves them while processing, and are silent once
        bypassing or fading: they have no delayed input of their own. Before prepare the block
        stays the input, only guarded. */
    void process (juce::AudioBuffer<float>& block, DistortionEngine& engine, bool bypassed, int delaySamples) noexcept;

private:
    void processPiece (juce::AudioBuffer<float>& piece, DistortionEngine& engine, bool bypassed, int delaySamples) noexcept;
    void processPlainly (juce::AudioBuffer<float>& block, DistortionEngine& engine) noexcept;
    void processBypassedPiece (juce::AudioBuffer<float>& piece, DistortionEngine& engine, int delaySamples) noexcept;
    void processFadingPiece (juce::AudioBuffer<float>& piece, DistortionEngine& engine, int delaySamples) noexcept;
    juce::AudioBuffer<float> copyIntoScratch (const juce::AudioBuffer<float>& piece) noexcept;

    BypassDelay delay;
    BypassFade fade;
    juce::AudioBuffer<float> scratch;   // the piece's input for the engine, or its delayed input
};
