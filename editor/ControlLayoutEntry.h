#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where one knob and its value label sit in the editor's 1920 x 1080 design space, and which
// parameter the knob moves. Knob k, its attachment and its value label all belong to entry k.
struct ControlLayoutEntry
{
    juce::String paramID;
    int moduleIndex = -1;              // stage index 0..5, -1 for the global knobs
    int slot = 0;                      // drive 0, mix 1, out 2; or low cut 0, tone 1, high cut 2, oversample 3
    juce::Rectangle<float> controlBounds;
    juce::Rectangle<float> labelBounds; // always 16 units high
};

constexpr int numLayoutKnobs = 22;
using ControlLayout = std::array<ControlLayoutEntry, numLayoutKnobs>;

// The design rectangle of each stage's band slider, before the editor grows it by its margin.
// The skin painter draws the band-slider filmstrips in the same places.
const std::array<juce::Rectangle<float>, 6>& bandSliderDesignBounds() noexcept;

// The 22 knobs: drive, mix and out of stages 1 to 6, then low cut, tone, high cut, oversample.
ControlLayout makeControlLayout();
