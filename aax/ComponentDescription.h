#pragma once

#include "IComponentDescriptor.h"

namespace pyrelith::aax
{
// The algorithm context's fields, in the order the context lays them out. The host allows no
// gaps, so the meter taps and the side-chain input keep their places as placeholders even
// though the plug-in has neither.
namespace field
{
    inline constexpr FieldIndex audioInput = 0;
    inline constexpr FieldIndex audioOutput = 1;
    inline constexpr FieldIndex bufferLength = 2;
    inline constexpr FieldIndex bypass = 3;
    inline constexpr FieldIndex midiInput = 4;
    inline constexpr FieldIndex pluginInstance = 5;
    inline constexpr FieldIndex preparedFlag = 6;
    inline constexpr FieldIndex meterTaps = 7;
    inline constexpr FieldIndex sideChainInput = 8;
} // namespace field

// Fills one component for a main input and output stem format: its fields, its properties and
// its process procedure. nativePluginId receives the component's native plug-in ID.
Result describeComponent (IComponentDescriptor& component, StemFormat input, StemFormat output,
                          PropertyValue& nativePluginId);
} // namespace pyrelith::aax
