#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Identifiers shared by the processor, the routing, the presets, MIDI learn and the editor.
// They are built by static initialisation when the module loads and never change afterwards.

extern const std::array<juce::String, 6> distortionTypeNames;

extern const juce::String lowCutParamID;
extern const juce::String lowCutParamName;
extern const juce::String highCutParamID;
extern const juce::String highCutParamName;
extern const juce::String toneParamID;
extern const juce::String toneParamName;
extern const juce::String focusParamID;
extern const juce::String focusParamName;
extern const juce::String oversampleParamID;
extern const juce::String oversampleParamName;
extern const juce::String presetIndexParamID;
extern const juce::StringArray oversampleChoices;

constexpr int numStages = 6;

// Per-stage IDs: "m" + stage number (index + 1) + suffix. Callers pass indices 0..5 only.
juce::String driveParamID (int stageIndex);
juce::String mixParamID (int stageIndex);
juce::String outParamID (int stageIndex);
juce::String loParamID (int stageIndex);
juce::String hiParamID (int stageIndex);
juce::String varParamID (int stageIndex);
