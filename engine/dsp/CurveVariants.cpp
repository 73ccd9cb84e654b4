/*
 * Gives a distortion type's variant count from variantCounts and a variant's display name from
 * per-type name rows, handling out-of-range types and variants instead of reading past the arrays.
 */
#include "CurveVariants.h"

namespace
{
// Rows are six wide to fit the longest type; shorter rows end in null pointers, which
// getVariantName never reaches because it limits the index to the type's count.
const std::array<std::array<const char*, 6>, 6> variantNames { {
    { "Warm Tube", "Analog Tube I", "Analog Tube II", "Analog Tube III" },
    { "Magnetic Tape", "Studio Tape" },
    { "Console I", "Console II", "Console III", "Console IV", "UK 73", "UK 4K" },
    { "Cubic", "Sine", "Tanh" },
    { "Diode I", "Diode II", "Diode III" },
    { "Triangle", "Sine", "West Coast" },
} };
} // namespace

int getNumVariants (int type) noexcept
{
    if (type < 0 || type >= (int) variantCounts.size())
        return 10;

    return variantCounts[(size_t) type];
}

juce::String getVariantName (int type, int variant)
{
    if (type < 0 || type >= (int) variantNames.size())
        return "Base";

    const auto index = juce::jlimit (0, getNumVariants (type) - 1, variant);
    return variantNames[(size_t) type][(size_t) index];
}
