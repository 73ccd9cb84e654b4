#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// One factory preset: its display name ("001 - Warm Tube Subtle") and the
// values it sets, in the order they are applied. Each value is in the
// parameter's own unit (dB, percent, Hz, variant number); every parameter the
// list does not name stays at its default when the preset is applied.
struct FactoryPreset
{
    juce::String name;
    std::vector<std::pair<juce::String, float>> values;
};
