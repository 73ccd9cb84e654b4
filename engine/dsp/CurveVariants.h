#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The variants of each distortion type: the curves a stage of that type can take, and the
// names the parameters, presets and editor show for them. The counts are constexpr so that the
// signal path can lay out its per-variant tables at compile time.

// Variant count of each distortion type, in type order.
inline constexpr std::array<int, 6> variantCounts { 4, 2, 6, 3, 3, 3 };

// Variant count of a distortion type: 4, 2, 6, 3, 3, 3 for types 0..5; 10 for any other type.
int getNumVariants (int type) noexcept;

// Variant name with the index limited to the type's range; "Base" for a type outside 0..5.
juce::String getVariantName (int type, int variant);
