#include "TransferCurves.h"

#include "CurveVariants.h"

#include <algorithm>

namespace curves
{
namespace
{
double asymmetricLookup (double v) noexcept
{
    const auto& table = std::signbit (v) ? asymmetricNegativeTable : asymmetricPositiveTable;
    return std::copysign (tableLookup200 (table, std::abs (v) * characterIndexScale), v);
}

// The knee index abs(v) / (abs(v) + 3) x 142.143 stays below 142.143 for every finite input.
double kneeLookup (const CurveTable200& table, double v) noexcept
{
    const double m = std::abs (v);
    return tableLookup200 (table, m / (m + 3.0) * characterIndexScale);
}

double kneeConsole (const CurveTable200& table, double scale, float x) noexcept
{
    const double v = tenPow0p5 * (double) x;
    const double w = std::copysign (kneeLookup (table, v), -v);
    return transformerCore (w) * -0.1 * scale;
}
} // namespace

double characterCore (double x, int mode, bool unity) noexcept
{
    const double c = unity ? 1.0 : tenPowMinus0p5;

    if (mode == 0)
    {
        const double d = 1.5 * x;
        const double w = asymmetricLookup (d);
        return transformerCore (c * w) / c / 1.5;
    }

    if (mode == 1)
    {
        const double d = 1.5 * x;
        const double w = std::copysign (kneeLookup (kneeTableA, d), -d) / 1.5;
        return transformerCore (c * w) / c / -1.5;
    }

    const double d = (x / 10.0) * 1.5;
    const double w = std::copysign (kneeLookup (kneeTableC, d), -d) * 1.5;
    return transformerCore (c * w) / c / -1.5;
}

float characterStage (float x, int mode, bool unity, double k) noexcept
{
    return (float) (characterCore ((double) x, mode, unity) * tenPow2p325 * k);
}

namespace
{
constexpr float diodeVt = 0.0453f;

// Below this input the diode's solution is found in double precision from its small-signal
// form instead of by the eight float Newton steps (see diodeSmallSignal).
constexpr float diodeSmallSignalLimit = 0.02f;

// One diode of y + Is sinh (y / Vt) = a, written as c z + k (sinh z - z) = a / Vt with
// z = y / Vt, k = Is / Vt and c = 1 + k.
struct DiodeModel
{
    float saturationCurrent;
    double k;
    double inverseSlope;   // 1 / c
};

constexpr DiodeModel makeDiode (float saturationCurrent) noexcept
{
    const double k = (double) saturationCurrent / (double) diodeVt;
    return { saturationCurrent, k, 1.0 / (1.0 + k) };
}

constexpr DiodeModel diodeModel1 = makeDiode (0.001f);
constexpr DiodeModel diodeModel2 = makeDiode (0.000011f);
constexpr DiodeModel diodeModel3 = makeDiode (0.000001f);

// For |a| < 0.02, z stays below 0.45: there sinh z - z is its Taylor series (the first term
// left out is below 1e-14 relative), and the fixed-point form z = (a / Vt - k (sinh z - z)) / c
// contracts by k (cosh z - 1) / c < 0.003 per step from the linear solution, which is already
// within 1e-3. Three steps in double leave an error below 1e-11 relative, so the result rounded
// once to float is the true solution to within half an ulp; the eight float Newton steps land
// within a couple of ulps of it as well. No sinh, cosh or division on this path: quiet
// passages and silence decaying through the filters call the curve on every sample.
float diodeSmallSignal (float a, const DiodeModel& diode) noexcept
{
    constexpr double inverseVt = 1.0 / (double) diodeVt;
    const double alpha = (double) a * inverseVt;
    double z = alpha * diode.inverseSlope;

    // Tiny inputs (fades and filter tails of silence): below |z| = 1e-4 the linear solution is
    // already within 1e-10 relative, so the steps would change nothing after rounding.
    if (std::abs (z) < 1.0e-4)
        return (float) (z * (double) diodeVt);

    for (int step = 0; step < 3; ++step)
    {
        const double z2 = z * z;
        const double sinhExcess = z * z2 * (1.0 / 6.0 + z2 * (1.0 / 120.0 + z2 * (1.0 / 5040.0 + z2 * (1.0 / 362880.0 + z2 * (1.0 / 39916800.0)))));
        z = (alpha - diode.k * sinhExcess) * diode.inverseSlope;
    }

    return (float) (z * (double) diodeVt);
}

float diodeNewton (float a, float Is) noexcept
{
    constexpr float Vt = diodeVt;
    const float s = a < 0.0f ? -1.0f : 1.0f;
    const float m = std::abs (a);
    float y = s * std::min (m, Vt * std::asinh (m / Is));

    const float slopeScale = Is / Vt;
    for (int step = 0; step < 8; ++step)
    {
        const float t = std::clamp (y / Vt, -40.0f, 40.0f);
        y = y - (Is * std::sinh (t) + y - a) / (slopeScale * std::cosh (t) + 1.0f);
    }

    return y;
}

float diodeClipWith (float a, const DiodeModel& diode) noexcept
{
    if (std::abs (a) < diodeSmallSignalLimit)
        return diodeSmallSignal (a, diode);

    return diodeNewton (a, diode.saturationCurrent);
}
} // namespace

float diodeClip (float a, float Is) noexcept
{
    return diodeClipWith (a, makeDiode (Is));
}

//==============================================================================
namespace
{
// Below this driven input both of the warm tube's table reads stay in their first cell, where
// linear interpolation from the zero entry is a plain product: the whole double-precision
// chain (asymmetric table, core table, the unity scaling and the output scale) is then one
// constant factor per sign. It differs from the chain's step-by-step rounding only in the last
// bits of a double, so the rounded float is the same to an ulp, for a fraction of the cost:
// quiet passages call the curve directly on every sample.
constexpr float warmTubeLinearLimit = 0.004f;   // 1.5 x 0.004 x 142.143 < 1

double warmTubeSlope (const CurveTable200& asymmetricTable) noexcept
{
    const double c = tenPowMinus0p5;
    const double w = (double) asymmetricTable[1] * 1.5 * characterIndexScale;   // per unit of input
    const double core = (double) transformerCoreTable[1] * (c * w * transformerIndexScale);
    return core / c / 1.5 * tenPow2p325 * 1.2732;
}
} // namespace

float warmTube (float x) noexcept
{
    const float driven = 1.5f * x;

    if (std::abs (driven) < warmTubeLinearLimit)
    {
        static const double positiveSlope = warmTubeSlope (asymmetricPositiveTable);
        static const double negativeSlope = warmTubeSlope (asymmetricNegativeTable);
        return (float) ((std::signbit (driven) ? negativeSlope : positiveSlope) * (double) driven);
    }

    return characterStage (driven, 0, false, 1.2732);
}

float magneticTape (float x) noexcept
{
    const float u = 3.0f * x;
    if (std::abs (u) < 0.0001f)
        return u * 0.33333334f;

    // coth (u) - 1/u loses almost all its digits to cancellation when u is small, and in float
    // that would turn quiet passages into quantisation noise. Below 0.02 the series is exact far
    // beyond float precision (the first omitted term is below 1e-13 relative); above it the
    // difference is formed in double, where the cancellation still leaves ample digits.
    const double ud = (double) u;
    if (std::abs (ud) < 0.02)
    {
        const double u2 = ud * ud;
        return (float) (ud * (1.0 / 3.0 + u2 * (-1.0 / 45.0 + u2 * (2.0 / 945.0))));
    }

    return (float) (1.0 / std::tanh (ud) - 1.0 / ud);
}

float console2 (float x) noexcept
{
    const double v = tenPow0p5 * (double) x;
    return (float) (transformerCore (asymmetricLookup (v)) * 0.1 * tenPow2p9);
}

float console3 (float x) noexcept
{
    return (float) kneeConsole (kneeTableA, tenPow2p725, x);
}

float console4 (float x) noexcept
{
    return (float) kneeConsole (kneeTableB, tenPow2p8, x);
}

float uk73 (float x) noexcept
{
    return characterStage (x, 1, true, 0.8852);
}

float uk4k (float x) noexcept
{
    return characterStage (x, 2, false, 1.1065);
}

float diode1 (float x) noexcept
{
    return 2.451f * diodeClipWith (x, diodeModel1);
}

float diode2 (float x) noexcept
{
    return 1.551f * diodeClipWith (x, diodeModel2);
}

float diode3 (float x) noexcept
{
    return 1.303f * diodeClipWith (x, diodeModel3);
}
} // namespace curves

//==============================================================================
const std::array<std::array<ShaperFunction, maxShaperVariants>, numShaperTypes> shaperTable {{
    { curves::warmTube, curves::analogTube1, curves::analogTube2, curves::analogTube3,
      curves::analogTube3, curves::analogTube3 },
    { curves::magneticTape, curves::studioTape, curves::studioTape, curves::studioTape,
      curves::studioTape, curves::studioTape },
    { curves::console1, curves::console2, curves::console3, curves::console4, curves::uk73,
      curves::uk4k },
    { curves::cubicClip, curves::sineClip, curves::tanhClip, curves::tanhClip, curves::tanhClip,
      curves::tanhClip },
    { curves::diode1, curves::diode2, curves::diode3, curves::diode3, curves::diode3,
      curves::diode3 },
    { curves::triangleFold, curves::sineFold, curves::westCoastFold, curves::westCoastFold,
      curves::westCoastFold, curves::westCoastFold },
}};

ShaperFunction selectShaper (int type, int variant) noexcept
{
    const int t = std::clamp (type, 0, numShaperTypes - 1);
    const int count = std::min (getNumVariants (t), maxShaperVariants);
    const int v = std::clamp (variant, 0, count - 1);
    return shaperTable[(size_t) t][(size_t) v];
}

float applyShaper (int type, int variant, float x) noexcept
{
    return selectShaper (type, variant) (x);
}
