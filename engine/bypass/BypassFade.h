#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Where the output stands between the processed signal (0) and the bypassed one (1).

    A switch of bypass moves it to the other end over fadeSeconds rather than at once: the two
    signals differ, and a jump from one to the other within a sample is a click. The position
    moves at a constant rate, so a switch made during a fade turns it around from where it
    stands. The gain follows a smoothstep of the position, which starts and ends the fade
    without a kink.

    Audio thread only; prepare excepted, nothing here allocates. */
class BypassFade
{
public:
    static constexpr double fadeSeconds = 0.01;

    /** Sets the fade's length for the rate; the first target after it is taken at once, since
        nothing was playing before that a fade could continue. */
    void prepare (double sampleRate) noexcept;

    /** The end to move to; the first call after prepare jumps there. */
    void setTarget (bool bypassed) noexcept;

    /** True while the position rests at its target. */
    bool isSettled() const noexcept         { return position == target; }

    /** Replaces each processed sample by processed x (1 - g) + bypassed x g, with g following
        the fade sample by sample; at either end one of the two passes unchanged. Works on the
        channels both buffers have, over numSamples, and moves the fade on by numSamples. */
    void mix (juce::AudioBuffer<float>& processed, const juce::AudioBuffer<float>& bypassed, int numSamples) noexcept;

private:
    float advance() noexcept;

    float step = 1.0f;
    float position = 0.0f;
    float target = 0.0f;
    bool primed = false;
};
