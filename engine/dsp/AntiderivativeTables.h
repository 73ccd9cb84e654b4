#pragma once

#include <array>
#include <cstddef>

/** Running integral of one transfer curve over [-12, 12], used by the stages'
    first-order antiderivative anti-aliasing.

    Two choices keep quiet signals clean. The integral is anchored at 0 (F(0) = 0) rather than
    at -12, where it would be about -11 near the origin and single precision would leave only
    about 1e-6 of resolution for differences taken over 1e-4. And between the table's points
    F is interpolated with a cubic whose slopes at the points are the curve itself: a straight
    line between points would make every difference quotient inside one 0.0029-wide cell the
    cell's average slope, which turns a signal of a few cells' amplitude into a staircase. The
    points still hold the midpoint-rule integral, less its value at 0. */
struct AntiderivativeTable
{
    static constexpr int numSteps = 8192;
    static constexpr float lowerEdge = -12.0f;
    static constexpr float upperEdge = 12.0f;
    static constexpr float step = 0.0029296875f;   // 24 / 8192, exact in binary
    static constexpr float inverseStep = 8192.0f / 24.0f;

    static constexpr int zeroIndex = numSteps / 2;    // the point at v = 0

    // One cell of the table, from the point -12 + i * step to the next: the cubic in the cell
    // fraction t, F = integral + t (slope + t (curvature + t cubic)), whose values at both ends
    // are the integral there (F(0) = 0) and whose slopes are the curve there times the step.
    // Kept as four coefficients so that a lookup is one 16-byte read and three multiply-adds.
    struct alignas (16) Cell
    {
        float integral = 0.0f;
        float slope = 0.0f;
        float curvature = 0.0f;
        float cubic = 0.0f;
    };

    std::array<Cell, numSteps> cells {};
    float integralAtMin = 0.0f;   // F(-12)
    float integralAtMax = 0.0f;   // F(+12)
    float shapeAtMin = 0.0f;   // the curve at -12: slope of the integral below the table
    float shapeAtMax = 0.0f;   // the curve at +12: slope of the integral above the table

    /** The integral at v, continued linearly outside [-12, 12] with the curve's end values
        as slopes so it stays continuous. Inline: one of these and one division per sample
        and channel is the stage's whole shaping cost (F of the previous sample is carried).
        A NaN input takes the lower branch and reads entry 0 only. */
    float lookup (float v) const noexcept
    {
        return lookup (v, v * inverseStep);
    }

    /** lookup (v) with q = v / step, the position in steps from the point at 0, computed by the
        caller, which lets a caller compute several positions at once. Measuring from 0 keeps
        the full single-precision resolution of v: v + 12 would resolve v only to about 1e-6,
        far too coarsely for the differences of quiet signals. */
    float lookup (float v, float q) const noexcept
    {
        if (! (v > lowerEdge))
            return integralAtMin + (v - lowerEdge) * shapeAtMin;

        if (v >= upperEdge)
            return integralAtMax + (v - upperEdge) * shapeAtMax;

        auto cell = static_cast<int> (q);             // rounds towards zero ...
        cell -= q < static_cast<float> (cell) ? 1 : 0; // ... so step down for negative positions
        auto i = cell + zeroIndex;
        i = i < 0 ? 0 : (i > numSteps - 1 ? numSteps - 1 : i);
        const auto t = q - static_cast<float> (i - zeroIndex);
        const auto& c = cells[(std::size_t) i];
        return c.integral + t * (c.slope + t * (c.curvature + t * c.cubic));
    }

    /** Integrates the curve of (type, variant) by the midpoint rule into this table. */
    void build (int type, int variant) noexcept;
};

/** The 21 antiderivative tables, one per (type, variant).

    A table depends only on its curve, never on the sample rate or on an instance, so all
    stages of all plug-in instances share one read-only set (about 2.8 MB in static storage).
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
