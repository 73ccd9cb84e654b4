#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// Pixel-level helpers that JUCE's Graphics does not offer. All are deterministic: the same input
// gives the same bytes on every run and machine.
namespace effects
{
// Approximately Gaussian blur (three box passes each way) of an ARGB image, in place. The radius
// is in pixels; 0 leaves the image unchanged.
void blur (juce::Image& image, int radius);

// Adds fine grain and faint horizontal brushing to an opaque image, so that large dark areas are
// not flat. amount is the grain's peak deviation in 8-bit levels.
void addGrain (juce::Image& image, std::uint32_t seed, float amount);

// A stateless hash giving a uniform value in [0, 1) for an integer pair.
float hashUnit (std::uint32_t a, std::uint32_t b) noexcept;
} // namespace effects
