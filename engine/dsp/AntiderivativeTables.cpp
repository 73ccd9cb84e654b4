#include "AntiderivativeTables.h"

#include "CurveVariants.h"
#include "TransferCurves.h"

#include <algorithm>

void AntiderivativeTable::build (int type, int variant) noexcept
{
    // The sum is kept in double so that 8192 small steps do not lose the curve's detail;
    // each midpoint is rounded to float exactly as the audio path reads the curve.
    constexpr double dx = step;
    std::array<double, numSteps + 1> sums {};
    double previous = lowerEdge;

    for (int i = 1; i <= numSteps; ++i)
    {
        const double xi = i * dx + lowerEdge;
        const auto mid = static_cast<float> ((xi + previous) * 0.5);
        sums[(size_t) i] = sums[(size_t) i - 1] + static_cast<double> (applyShaper (type, variant, mid)) * dx;
        previous = xi;
    }

    auto integralAt = [&sums] (int i) { return sums[(size_t) i] - sums[(size_t) zeroIndex]; };
    auto scaledSlopeAt = [&] (int i)
    {
        return dx * static_cast<double> (applyShaper (type, variant, static_cast<float> (i * dx + lowerEdge)));
    };

    // Cubic Hermite coefficients, worked out in double from the double sums so that the rise
    // over a cell keeps its precision even where F itself is large.
    double m0 = scaledSlopeAt (0);

    for (int i = 0; i < numSteps; ++i)
    {
        const double m1 = scaledSlopeAt (i + 1);
        const double rise = integralAt (i + 1) - integralAt (i);
        auto& cell = cells[(size_t) i];
        cell.integral = static_cast<float> (integralAt (i));
        cell.slope = static_cast<float> (m0);
        cell.curvature = static_cast<float> (3.0 * rise - 2.0 * m0 - m1);
        cell.cubic = static_cast<float> (m0 + m1 - 2.0 * rise);
        m0 = m1;
    }

    integralAtMin = static_cast<float> (integralAt (0));
    integralAtMax = static_cast<float> (integralAt (numSteps));
    shapeAtMin = applyShaper (type, variant, lowerEdge);
    shapeAtMax = applyShaper (type, variant, upperEdge);
}

namespace
{
static_assert (variantCounts.size() == (size_t) AntiderivativeTables::numTypes);

constexpr int firstTableOf (int type) noexcept
{
    int index = 0;
    for (int t = 0; t < type; ++t)
        index += variantCounts[(size_t) t];
    return index;
}

constexpr int totalTables = firstTableOf (AntiderivativeTables::numTypes);

/** Built in place inside static storage: the set is far too large for a stack temporary. */
struct TableStore
{
    TableStore() noexcept
    {
        for (int type = 0; type < AntiderivativeTables::numTypes; ++type)
            for (int v = 0; v < variantCounts[(size_t) type]; ++v)
                tables[(size_t) (firstTableOf (type) + v)].build (type, v);
    }

    std::array<AntiderivativeTable, totalTables> tables;
};
} // namespace

const AntiderivativeTable* AntiderivativeTables::forType (int type) noexcept
{
    static_assert (totalTables == 21);
    static const TableStore store;   // thread-safe one-time construction
    const auto t = std::clamp (type, 0, numTypes - 1);
    return store.tables.data() + firstTableOf (t);
}

int AntiderivativeTables::numVariants (int type) noexcept
{
    return variantCounts[(size_t) std::clamp (type, 0, numTypes - 1)];
}
