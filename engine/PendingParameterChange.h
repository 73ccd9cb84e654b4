#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// One controller value on its way from the audio thread to the message thread.
// A null parameter marks an empty slot and is skipped when drained.
struct PendingParameterChange
{
    juce::RangedAudioParameter* parameter = nullptr;
    float value = 0.0f;
};
