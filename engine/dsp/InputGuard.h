#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The loudest input sample the signal path takes: +80 dBFS, far above any real signal.

    Every filter on the path keeps state, and one NaN or infinite sample from upstream (a
    plug-in that blew up once, a broken file) would stay in those states and silence the
    channel until the host prepared the plug-in again; a finite but absurd sample would leave
    the output far off for seconds. */
inline constexpr float maxInputLevel = 10000.0f;

/** Makes a block safe to process, in place: a NaN or infinite sample becomes silence, and a
    finite one beyond maxInputLevel is limited to it. Every other sample is left as it is, bit
    for bit, and a block without such samples is only read. Audio thread; no allocation. */
void guardInput (juce::AudioBuffer<float>& buffer) noexcept;
