#pragma once

#include "CurveTables.h"

#include <array>
#include <cmath>

// The static nonlinearities of the six distortion types: pure float-to-float functions over
// constant data, with no state, no allocation and no locks, so any thread (the audio thread
// included) may call them at any time.
//
// Precision matters for reproducibility: the table chains behind the Transformer curves and the
// warm tube run in double, everything else in single precision with float constants. Keep the
// operation order as written; reordering changes the last bits of the output.

using ShaperFunction = float (*) (float) noexcept;

// Curve of (type, variant). The variant is clamped into the type's range; a type outside 0..5
// is clamped into 0..5 as well, so every call has a defined result.
float applyShaper (int type, int variant, float x) noexcept;

// The same selection as applyShaper, as a function pointer: pick once per block, call per sample.
ShaperFunction selectShaper (int type, int variant) noexcept;

// Curves indexed by [type][variant]. Slots past a type's variant count repeat its last variant,
// so an index in 0..5 on both axes is always callable.
constexpr int numShaperTypes = 6;
constexpr int maxShaperVariants = 6;
extern const std::array<std::array<ShaperFunction, maxShaperVariants>, numShaperTypes> shaperTable;

namespace curves
{
// Powers of ten as double (exactly the values std::pow (10.0, e) gives).
constexpr double tenPow0p5 = 3.1622776601683795;
constexpr double tenPowMinus0p5 = 0.31622776601683794;
constexpr double tenPow2p575 = 375.8374042884443;
constexpr double tenPow2p9 = 794.32823472428129;
constexpr double tenPow2p725 = 530.88444423098849;
constexpr double tenPow2p8 = 630.957344480193;
constexpr double tenPow2p325 = 211.34890398366477;

// Index scales of the 200-entry tables: the float values of 281.471 and 142.143, used as doubles.
constexpr double transformerIndexScale = 281.47100830078125;
constexpr double characterIndexScale = 142.14300537109375;

//==============================================================================
// Building blocks

// Linear interpolation in a 200-entry table (double). Below index 0 or NaN gives entry 0, at or
// beyond 199 gives entry 199; the range checks come before the integer conversion, so no input
// (NaN, inf, huge) reads outside the table.
inline double tableLookup200 (const CurveTable200& table, double p) noexcept
{
    if (! (p > -1.0))
        return (double) table[0];
    if (p >= 199.0)
        return (double) table[199];

    const int i = (int) p;
    const double frac = p - (double) i;
    return (double) table[(size_t) i] * (1.0 - frac) + (double) table[(size_t) i + 1] * frac;
}

// Odd extension of the transformer core table (double).
inline double transformerCore (double w) noexcept
{
    return std::copysign (tableLookup200 (transformerCoreTable, std::abs (w) * transformerIndexScale), w);
}

// The shared core of the character curves (double). mode 0: asymmetric tables; mode 1: knee A;
// mode 2: knee C on a tenth of the input. The result has the sign of x.
double characterCore (double x, int mode, bool unity) noexcept;

// characterCore of x, scaled by 10^2.325 and k, rounded to float.
float characterStage (float x, int mode, bool unity, double k) noexcept;

// Solves y + Is sinh (y / Vt) = a for y (Vt = 0.0453) with exactly eight Newton steps from a
// closed-form start, so its cost never exceeds that. Single precision; small inputs take an
// equally exact double-precision path that needs no sinh or cosh.
float diodeClip (float a, float Is) noexcept;

// Linear interpolation in a tube table over x in [-12, 12] (single precision); the end entries
// hold outside that range and for NaN.
inline float tubeLookup (const TubeTable& table, float x) noexcept
{
    if (! (x > -12.0f))
        return table[0];
    if (x >= 12.0f)
        return table[4096];

    const float p = (x + 12.0f) * 170.66667f;
    int i = (int) p;
    if (i > 4095)
        i = 4095;

    const float lo = table[(size_t) i];
    const float hi = table[(size_t) i + 1];
    return lo + (hi - lo) * (p - (float) i);
}

//==============================================================================
// Tube
float warmTube (float x) noexcept;
inline float analogTube1 (float x) noexcept { return tubeLookup (analogTubeTable1, x); }
inline float analogTube2 (float x) noexcept { return tubeLookup (analogTubeTable2, x); }
inline float analogTube3 (float x) noexcept { return tubeLookup (analogTubeTable3, x); }

// Tape
// Langevin function of 3x, evaluated without the cancellation of coth (u) - 1/u for small u.
float magneticTape (float x) noexcept;
inline float studioTape (float x) noexcept { return std::asinh (x); }

// Transformer
inline float console1 (float x) noexcept
{
    return (float) (transformerCore ((double) x) * 0.1 * tenPow2p575);
}
float console2 (float x) noexcept;
float console3 (float x) noexcept;
float console4 (float x) noexcept;
float uk73 (float x) noexcept;
float uk4k (float x) noexcept;

// Soft Clip
inline float cubicClip (float x) noexcept
{
    if (x >= 1.0f)
        return 1.0f;
    if (x <= -1.0f)
        return -1.0f;
    return 1.5f * x - (0.5f * x) * x * x;
}

inline float sineClip (float x) noexcept
{
    if (x >= 1.0f)
        return 1.0f;
    if (x <= -1.0f)
        return -1.0f;
    return std::sin (1.5707964f * x);
}

inline float tanhClip (float x) noexcept { return std::tanh (x); }

// Hard Clip
float diode1 (float x) noexcept;
float diode2 (float x) noexcept;
float diode3 (float x) noexcept;

// Foldback
inline float triangleFold (float x) noexcept
{
    float a = std::fmod (x, 4.0f);
    if (a < 0.0f)
        a += 4.0f;
    if (a < 1.0f)
        return a;
    if (a < 3.0f)
        return 2.0f - a;
    return a - 4.0f;
}

inline float sineFold (float x) noexcept { return std::sin (1.5f * x); }

// Piecewise-linear folder; the breakpoint terms are added in a fixed order so the float result is
// reproducible. Grows linearly for large inputs.
inline float westCoastFold (float x) noexcept
{
    const float s = 3.0f * x;
    const float sg = s < 0.0f ? -1.0f : 1.0f;
    const float b = std::abs (s);
    float c = 5.0f * s;

    if (b > 0.6f)
        c = c - (0.8333f * s - 0.5f * sg) * 12.0f;
    if (b > 2.994f)
        c = c - (0.3768f * s - 1.1281f * sg) * 27.777f;
    if (b > 5.46f)
        c = c - (0.2829f * s - 1.5446f * sg) * 21.428f;
    if (b > 1.8f)
        c = c + (0.5743f * s - 1.0338f * sg) * 17.647f;
    if (b > 4.08f)
        c = c + (0.2673f * s - 1.0907f * sg) * 36.363f;

    return c * 0.29481f;
}
} // namespace curves
