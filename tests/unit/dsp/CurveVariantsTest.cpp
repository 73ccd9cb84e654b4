/*
 * Checks the variant count of each of the six shaper types, and the count reported for types
 * outside them. It also checks that names are looked up with clamped indices: variant 9 of type 2,
 * variant -1 of type 0, and types 7 and -1 all resolve to names.
 */
#include "CurveVariants.h"

#include <gtest/gtest.h>

#include <tuple>

TEST (CurveVariants, CountsAndNamesAreClamped)
{
    const int counts[] = { 4, 2, 6, 3, 3, 3 };
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ (getNumVariants (type), counts[type]) << type;

    EXPECT_EQ (getNumVariants (7), 10);
    EXPECT_EQ (getNumVariants (-1), 10);

    const std::tuple<int, int, const char*> names[] = {
        { 2, 9, "UK 4K" },       { 0, -1, "Warm Tube" }, { 1, 1, "Studio Tape" },
        { 5, 2, "West Coast" },  { 3, 1, "Sine" },       { 7, 0, "Base" }, { -1, 0, "Base" },
    };

    for (const auto& [type, variant, expected] : names)
        EXPECT_EQ (getVariantName (type, variant), expected) << type << "/" << variant;
}
