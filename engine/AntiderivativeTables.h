#pragma once

#include <array>
#include <cstddef>

/** Running integral of one transfer curve over [-12, 12], used by the stages'
    first-order antiderivative anti-aliasing. */
struct AntiderivativeTable
{
    static constexpr int numSteps = 8192;
    static constexpr float lowerEdge = -12.0f;
    static constexpr float upperEdge = 12.0f;
    static constexpr float step = 0.0029296875f;   // 24 / 8192, exact in binary

    std::array<float, numSteps + 1> values {};
    float shapeAtMin = 0.0f;   // the curve at -12: slope of the integral below the table
    float shapeAtMax = 0.0f;   // the curve at +12: slope of the integral above the table

    /** The integral at v, continued linearly outside [-12, 12] with the curve's end values
        as slopes so it stays continuous. Inline: one of these and one division per sample
        and channel is the stage's whole shaping cost (F of the previous sample is carried).
        A NaN input takes the lower branch and reads entry 0 only. */
    float lookup (float v) const noexcept
    {
        return lookup (v, (v - lowerEdge) / step);
    }

    /** lookup (v) with its table position p = (v + 12) / step computed by the caller, which
        lets a caller compute several positions at once. */
    float lookup (float v, float p) const noexcept
    {
        if (! (v > lowerEdge))
            return values[0] + (v - lowerEdge) * shapeAtMin;

        if (v >= upperEdge)
            return values[(std::size_t) numSteps] + (v - upperEdge) * shapeAtMax;

        auto i = static_cast<int> (p);
        i = i < 0 ? 0 : (i > numSteps - 1 ? numSteps - 1 : i);
        const auto f = p - static_cast<float> (i);
        return (1.0f - f) * values[(std::size_t) i] + f * values[(std::size_t) i + 1];
    }

    /** Integrates the curve of (type, variant) by the midpoint rule into this table. */
    void build (int type, int variant) noexcept;
};

/** The 21 antiderivative tables, one per (type, variant).

    A table depends only on its curve, never on the sample rate or on an instance, so all
    stages of all plug-in instances share one read-only set (about 690 kB in static storage).
    It is built once, on the first call of forType, by whichever thread gets there first;
    the stages call it from their constructors, so that is never the audio thread. After
    that a variant change is a pointer switch that any thread can afford.
*/
class AntiderivativeTables
{
public:
    static constexpr int numTypes = 6;

    /** The first of the type's tables; its variants follow contiguously. A type outside
        0..5 is clamped. */
    static const AntiderivativeTable* forType (int type) noexcept;

    /** How many tables follow forType (type): the type's variant count. */
    static int numVariants (int type) noexcept;
};
