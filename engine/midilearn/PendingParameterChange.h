#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// One controller value on its way from the audio thread to the message thread.
// A null parameter marks an empty slot and is skipped when drained. The sequence number counts
// the values sent to this parameter, so that an older value is never applied over a newer one.
struct PendingParameterChange
{
    juce::RangedAudioParameter* parameter = nullptr;
    float value = 0.0f;
    juce::uint32 sequence = 0;
};
