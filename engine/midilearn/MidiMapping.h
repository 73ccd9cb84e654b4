#pragma once

#include <juce_core/juce_core.h>

// One controller-to-parameter mapping. A list read back from a saved tree may hold numbers
// outside 0..127 / 1..16; such entries are kept (so they round-trip) but map nothing.
struct MidiMapping
{
    int cc = -1;
    int channel = -1;
    juce::String paramID;

    bool operator== (const MidiMapping& other) const
    {
        return cc == other.cc && channel == other.channel && paramID == other.paramID;
    }
};
