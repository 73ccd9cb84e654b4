/*
 * Keeps a reference to the parameter state it is given; processMidi and loadMappings do nothing,
 * so MIDI changes no parameter.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Placeholder until controller mapping lands: ignores MIDI.
class MidiLearnManager
{
public:
    explicit MidiLearnManager (juce::AudioProcessorValueTreeState& state) : parameters (state) {}

    void processMidi (const juce::MidiBuffer&) noexcept {}
    void loadMappings() {}

private:
    juce::AudioProcessorValueTreeState& parameters;
};
