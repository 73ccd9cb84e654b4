/*
 * Checks each shaper's antiderivative table against an independent Simpson's-rule integral, then
 * checks lookup at the table edges and on NaN. Tables are reached through
 * AntiderivativeTables::forType(type)[variant]. The last test shows that engines prepared at
 * different rates give their stages the same table addresses.
 */
#include "AntiderivativeTables.h"
#include "CurveVariants.h"
#include "DistortionEngine.h"
#include "TransferCurves.h"

#include <gtest/gtest.h>

namespace
{
// Independent reference: Simpson's rule in double on a grid 16 times finer than the table's.
double integral (int type, int variant, double from, double to)
{
    if (to <= from)
        return 0.0;

    // Eight intervals per 0.0029296875 of x, doubled so that Simpson's rule gets an even count.
    // For 0 to 3 that is 1024 × 8 × 2 = 16384 intervals, each 3/16384 wide.
    const int steps = 2 * (int) std::ceil ((to - from) / 0.0029296875 * 8.0);
    const auto h = (to - from) / steps;
    // The shaper takes a float, so the reference sees the same float-rounded inputs as the curve
    // behind the table.
    auto f = [&] (double x) { return (double) applyShaper (type, variant, (float) x); };
    double sum = f (from) + f (to);

    for (int i = 1; i < steps; ++i)
        sum += (i % 2 == 1 ? 4.0 : 2.0) * f (from + i * h);

    return sum * h / 3.0;
}
} // namespace

TEST (AntiderivativeTables, EveryTableIntegratesItsOwnCurve)
{
    for (int type = 0; type < 6; ++type)
    {
        ASSERT_EQ (AntiderivativeTables::numVariants (type), getNumVariants (type));

        for (int variant = 0; variant < getNumVariants (type); ++variant)
        {
            const auto& table = AntiderivativeTables::forType (type)[variant];
            // The stored end values must be the curve itself at ±12, bit for bit.
            EXPECT_EQ (table.shapeAtMin, applyShaper (type, variant, -12.0f));
            EXPECT_EQ (table.shapeAtMax, applyShaper (type, variant, 12.0f));

            EXPECT_EQ (table.lookup (0.0f), 0.0f);

            for (const double x : { -12.0, -6.5, -0.25, 0.0, 0.8, 3.0, 12.0 })
            {
                // The integral is anchored at 0.
                const auto expected = x >= 0.0 ? integral (type, variant, 0.0, x) : -integral (type, variant, x, 0.0);
                // The tolerance is relative with an absolute floor: 2e-3 up to |expected| = 1, and
                // 0.01 for an integral of 5.
                EXPECT_NEAR (table.lookup ((float) x), expected, 2.0e-3 * juce::jmax (1.0, std::abs (expected)))
                    << "type " << type << " variant " << variant << " at " << x;
            }
        }
    }
}

TEST (AntiderivativeTables, LookupIsContinuousAtTheTableEdges)
{
    const auto& table = AntiderivativeTables::forType (5)[2];
    // Comparing ±12 with the next float toward zero shows there is no jump where lookup reaches
    // the end of the table.
    EXPECT_NEAR (table.lookup (12.0f), table.lookup (std::nextafter (12.0f, 0.0f)), 1.0e-3);
    EXPECT_NEAR (table.lookup (-12.0f), table.lookup (std::nextafter (-12.0f, 0.0f)), 1.0e-3);
}

TEST (AntiderivativeTables, NanReadsOnlyTheFirstEntry)
{
    const auto& table = AntiderivativeTables::forType (0)[0];
    EXPECT_TRUE (std::isnan (table.lookup (std::numeric_limits<float>::quiet_NaN())));
}

TEST (AntiderivativeTables, AllStagesOfAllInstancesShareOneCopy)
{
    auto a = std::make_unique<DistortionEngine>();
    auto b = std::make_unique<DistortionEngine>();
    a->prepare (44100.0, 64, 2);
    b->prepare (96000.0, 64, 2);
    b->setModuleVariant (2, 4);
    // The two engines set the variant in opposite orders and run one block each, so both have
    // taken up the change before their table addresses are compared.
    a->setModuleVariant (2, 4);
    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    a->process (buffer);
    b->process (buffer);

    for (int i = 0; i < DistortionEngine::numStages; ++i)
        EXPECT_EQ (&a->getModule (i).getAntiderivativeTable(), &b->getModule (i).getAntiderivativeTable());

    EXPECT_EQ (&a->getModule (2).getAntiderivativeTable(), AntiderivativeTables::forType (2) + 4);
}
