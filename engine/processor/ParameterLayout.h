#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Logarithmic frequency range from start to end: 0.5 on 20..20000 is 632.46 Hz. Values outside the
// range snap to its ends; there is no interval.
juce::NormalisableRange<float> makeFrequencyRange (float start, float end);

// The plug-in's 42 parameters in their fixed order (their index order in the processor).
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
