/*
 * Tests the transfer curves that the shaper table holds by (type, variant). They check each curve
 * at zero, at known reference values, for oddness, for finite results on NaN, infinite and huge
 * inputs, and for how variant indices are clamped. They also check the stored lookup tables entry
 * by entry, and the cheaper small-signal forms against the reference engine's evaluation. The
 * anonymous-namespace helpers are shared by all of this. allCurves names every table cell for
 * failure messages. smallSignalSlope turns a curve into a constant function so a slope fits the
 * same case table. floatUlp sets the scale of the ulp-based tolerances.
 */
#include "CurveVariants.h"
#include "TransferCurves.h"
#include "unit/ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace curves;

namespace
{
// Pairs a curve pointer taken from shaperTable with the name printed when a check on it fails.
struct NamedCurve
{
    const char* name;
    ShaperFunction fn;
};

// Every curve with its (type, variant) position.
std::vector<NamedCurve> allCurves()
{
    // Rows are shaper types and columns are variants, in the same order as shaperTable. The loop
    // reads only the first getNumVariants(type) cells of a row, so each row must name at least
    // that many curves.
    static const char* const names[6][6] = {
        { "warmTube", "analogTube1", "analogTube2", "analogTube3" },
        { "magneticTape", "studioTape" },
        { "console1", "console2", "console3", "console4", "uk73", "uk4k" },
        { "cubicClip", "sineClip", "tanhClip" },
        { "diode1", "diode2", "diode3" },
        { "triangleFold", "sineFold", "westCoastFold" },
    };
    std::vector<NamedCurve> result;
    // Type-then-variant order gives 4 + 2 + 6 + 3 + 3 + 3 = 21 entries, the count the first test
    // asserts.
    for (int type = 0; type < numShaperTypes; ++type)
        for (int variant = 0; variant < getNumVariants (type); ++variant)
            result.push_back ({ names[type][variant], shaperTable[(size_t) type][(size_t) variant] });
    return result;
}

// The Langevin function coth(u) - 1/u in double precision, used as the magneticTape reference.
// Near zero the two terms are large and nearly equal. At u = 1e-3 they are about 1000.000333 and
// 1000, so the subtraction would keep only a few of the answer's digits; that is why small
// arguments take the series instead.
double langevinReference (double u)
{
    if (std::abs (u) < 0.1)
    {
        const double u2 = u * u;
        // The Taylor series u/3 - u^3/45 + 2u^5/945 - u^7/4725 + 2u^9/93555 in Horner form. For
        // |u| < 0.1 the first dropped term, of order u^11, is far below double precision relative
        // to u/3.
        return u * (1.0 / 3.0 + u2 * (-1.0 / 45.0 + u2 * (2.0 / 945.0 + u2 * (-1.0 / 4725.0 + u2 * (2.0 / 93555.0)))));
    }
    return 1.0 / std::tanh (u) - 1.0 / u;
}

// Small-signal slope of a curve, as a curve of its own (its argument is ignored).
template <ShaperFunction curve>
float smallSignalSlope (float) noexcept
{
    // Dividing the value at 1e-4 by 1e-4 gives the secant slope from the origin. Every curve is
    // zero at zero, so this approximates the derivative there to within terms of order 1e-4. The
    // template parameter fixes the curve, so each instance is a plain function convertible to
    // ShaperFunction.
    return curve (1.0e-4f) * 1.0e4f;
}

// The gap from |v| to the next float above it, for example 2^-23 (about 1.19e-7) at 1.0. It is the
// same for v and -v, and at a power of two it is the larger of the two neighbouring gaps.
float floatUlp (float v)
{
    const float a = std::abs (v);
    return std::nextafter (a, std::numeric_limits<float>::infinity()) - a;
}
} // namespace

TEST (TransferCurves, EveryCurveIsZeroAtZero)
{
    const auto curvesList = allCurves();
    // Asserting the count first catches a table that gains or loses a curve without the name list
    // following.
    ASSERT_EQ (curvesList.size(), 21u);
    for (const auto& c : curvesList)
        EXPECT_EQ (c.fn (0.0f), 0.0f) << c.name;
}

// Values the curves are known to produce; tolerance is half a unit of the last printed digit.
TEST (TransferCurves, ReferenceValues)
{
    struct Case
    {
        const char* what;
        ShaperFunction fn;
        float x;
        double expected;
        double tolerance;
    };

    // Half a unit in the third, fourth and seventh decimal, matching the digits each expected
    // value is printed with. For example, 0.159 with d3 accepts 0.1585 to 0.1595.
    constexpr double d3 = 0.0005, d4 = 0.00005, d7 = 0.00000005;
    const ShaperFunction warmTubeSlope = smallSignalSlope<warmTube>;
    const ShaperFunction diode1Slope = smallSignalSlope<diode1>;
    const ShaperFunction diode2Slope = smallSignalSlope<diode2>;
    const ShaperFunction diode3Slope = smallSignalSlope<diode3>;

    // A tolerance of 0.0 demands the exact float. Repeated values show where a curve is flat:
    // warmTube gives 1.0000173 from 0.623 to 100 and -0.9386769 from -0.623 down, console1 gives
    // 0.6532 from 0.707 up, and analogTube1 gives the same values at 12 and 40 as at the tube
    // table's end entries. The magneticTape row below 1e-4 expects, bit for bit, the float product
    // 3x times 0.33333334f, the leading series term. The slope rows ignore their 0.0 argument.
    const Case cases[] = {
        // Shapes at a glance
        { "warmTube", warmTube, 0.1f, 0.159, d3 }, { "warmTube", warmTube, 0.5f, 0.803, d3 },
        { "warmTube", warmTube, 1.0f, 1.0000173, d7 }, { "warmTube", warmTube, 4.0f, 1.0000173, d7 },
        { "warmTube", warmTube, -1.0f, -0.9386769, d7 }, { "warmTube slope", warmTubeSlope, 0.0f, 1.58, 0.005 },
        { "analogTube1", analogTube1, 0.1f, 0.101, d3 }, { "analogTube1", analogTube1, 0.5f, 0.515, d3 },
        { "analogTube1", analogTube1, 1.0f, 1.002, d3 }, { "analogTube1", analogTube1, 4.0f, 2.409, d3 },
        { "analogTube1", analogTube1, -1.0f, -0.778, d3 },
        { "console1", console1, 0.1f, 0.101, d3 }, { "console1", console1, 0.5f, 0.477, d3 },
        { "console1", console1, 1.0f, 0.653, d3 }, { "console1", console1, 4.0f, 0.653, d3 },
        { "console1", console1, -1.0f, -0.653, d3 },
        { "console2", console2, 0.1f, 0.099, d3 }, { "console2", console2, 0.5f, 0.434, d3 },
        { "console2", console2, 1.0f, 0.434, d3 }, { "console2", console2, 4.0f, 0.434, d3 },
        { "console2", console2, -1.0f, -0.408, d3 },
        { "console3", console3, 0.1f, 0.100, d3 }, { "console3", console3, 0.5f, 0.338, d3 },
        { "console3", console3, 1.0f, 0.483, d3 }, { "console3", console3, 4.0f, 0.711, d3 },
        { "console3", console3, -1.0f, -0.483, d3 },
        { "uk73", uk73, 0.1f, 0.079, d3 }, { "uk73", uk73, 0.5f, 0.321, d3 }, { "uk73", uk73, 1.0f, 0.519, d3 },
        { "uk73", uk73, 4.0f, 0.970, d3 }, { "uk73", uk73, -1.0f, -0.519, d3 },
        { "uk4k", uk4k, 0.1f, 0.100, d3 }, { "uk4k", uk4k, 0.5f, 0.486, d3 }, { "uk4k", uk4k, 1.0f, 0.922, d3 },
        { "uk4k", uk4k, 4.0f, 1.000, d3 }, { "uk4k", uk4k, -1.0f, -0.922, d3 },
        { "diode1", diode1, 0.1f, 0.235, d3 }, { "diode1", diode1, 0.5f, 0.678, d3 },
        { "diode1", diode1, 1.0f, 0.800, d3 }, { "diode1", diode1, 4.0f, 0.986, d3 },
        { "diode1", diode1, -1.0f, -0.800, d3 },
        { "magneticTape", magneticTape, 1.0f, 0.672, d3 },
        // Edge cases
        { "cubicClip", cubicClip, 0.5f, 0.6875, 0.0 }, { "cubicClip", cubicClip, 1.0f, 1.0, 0.0 },
        { "cubicClip", cubicClip, 3.0f, 1.0, 0.0 }, { "sineClip", sineClip, -2.0f, -1.0, 0.0 },
        { "triangleFold", triangleFold, 0.5f, 0.5, 0.0 }, { "triangleFold", triangleFold, 1.5f, 0.5, 0.0 },
        { "triangleFold", triangleFold, 2.0f, 0.0, 0.0 }, { "triangleFold", triangleFold, 3.5f, -0.5, 0.0 },
        { "triangleFold", triangleFold, -0.5f, -0.5, 0.0 }, { "triangleFold", triangleFold, 4.0f, 0.0, 0.0 },
        { "magneticTape below 1e-4", magneticTape, 3.3e-5f, (double) (3.0f * 3.3e-5f * 0.33333334f), 0.0 },
        { "analogTube1", analogTube1, -12.0f, -0.881009, 5e-7 }, { "analogTube1", analogTube1, -40.0f, -0.881009, 5e-7 },
        { "analogTube1", analogTube1, 12.0f, 2.436486, 5e-7 }, { "analogTube1", analogTube1, 40.0f, 2.436486, 5e-7 },
        { "console1", console1, 0.707f, 0.6532, d4 }, { "console1", console1, 3.0f, 0.6532, d4 },
        { "console1", console1, -0.75f, -0.6532, d4 },
        { "warmTube", warmTube, 0.623f, 1.0000173, d7 }, { "warmTube", warmTube, 100.0f, 1.0000173, d7 },
        { "warmTube", warmTube, -0.623f, -0.9386769, d7 }, { "warmTube", warmTube, -100.0f, -0.9386769, d7 },
        { "westCoastFold", westCoastFold, 4.0f, -2.227, d3 }, { "westCoastFold", westCoastFold, -4.0f, 2.227, d3 },
        { "westCoastFold", westCoastFold, 12.0f, -14.07, 0.005 },
        { "diode1 slope", diode1Slope, 0.0f, 2.398, d3 }, { "diode2 slope", diode2Slope, 0.0f, 1.551, d3 },
        { "diode3 slope", diode3Slope, 0.0f, 1.303, d3 },
        { "diode2", diode2, 1.0f, 0.80, 0.005 }, { "diode3", diode3, 1.0f, 0.80, 0.005 },
    };

    // The float result is promoted to double and compared with the double expectation.
    for (const auto& c : cases)
        EXPECT_NEAR (c.fn (c.x), c.expected, c.tolerance) << c.what << " at " << c.x;
}

TEST (TransferCurves, DiodeCurvesAreOdd)
{
    // Exact equality: negating the input must negate the output bit for bit, with no rounding
    // difference between the two signs.
    for (const ShaperFunction f : { diode1, diode2, diode3 })
        for (const float x : { 1.0e-3f, 0.3f, 1.0f, 7.0f })
            EXPECT_EQ (f (-x), -f (x)) << x;
}

TEST (TransferCurves, ApplyShaperClampsTheVariant)
{
    // volatile: a constant argument lets the compiler fold a libm call with its own (differently
    // rounded) arithmetic, while the call through the table runs the library's.
    volatile float input = 0.37f;
    const float x = input;
    // Type 1 has two variants, so variant 5 clamps to the last one, studioTape. Variant -1 of type
    // 2 clamps to the first one, console1.
    EXPECT_EQ (applyShaper (1, 5, x), studioTape (x));
    EXPECT_EQ (applyShaper (2, -1, x), console1 (x));

    for (int type = 0; type < numShaperTypes; ++type)
    {
        const int count = getNumVariants (type);
        // Sweeps from -2 to count + 2, two indices past each end.
        for (int variant = -2; variant < count + 3; ++variant)
        {
            // With three variants, for example, -2 and -1 map to 0, indices 0 to 2 stay as they
            // are, and 3 to 5 map to 2.
            const int expected = variant < 0 ? 0 : (variant >= count ? count - 1 : variant);
            const auto curve = shaperTable[(size_t) type][(size_t) expected];
            // selectShaper must return the very pointer stored in the table, not just an
            // equivalent curve.
            EXPECT_EQ (selectShaper (type, variant), curve) << type << "/" << variant;
            EXPECT_EQ (applyShaper (type, variant, x), curve (x)) << type << "/" << variant;
        }
    }
}

// NaN, infinities and huge inputs must never index outside a table (run under the sanitizers):
// the table curves give a finite value for them, and no curve turns a large finite input into NaN.
TEST (TransferCurves, NonFiniteAndHugeInputsStayInsideTheTables)
{
    const float inf = std::numeric_limits<float>::infinity();
    // 1.0e-38f is a normal float just above the smallest normal, about 1.18e-38.
    const float inputs[] = { std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1.0e30f, -1.0e30f, 1.0e-38f };
    // These ten curves must map even NaN and infinity to a finite value; the other curves are not
    // held to that.
    const ShaperFunction tableCurves[] = { warmTube, analogTube1, analogTube2, analogTube3, console1,
                                           console2, console3, console4, uk73, uk4k };

    for (const auto f : tableCurves)
        for (const float x : inputs)
            EXPECT_TRUE (std::isfinite (f (x))) << x;

    for (const auto& c : allCurves())
    {
        for (const float x : inputs)
        {
            // Only finite inputs are checked across all curves. A huge input may give an infinite
            // output but never NaN.
            if (std::isfinite (x))
            {
                EXPECT_FALSE (std::isnan (c.fn (x))) << c.name << " at " << x;
            }
        }
    }
}

TEST (TransferCurves, TablesPassThroughTheMeasuredRows)
{
    struct Row200
    {
        const CurveTable200* table;
        int index;
        float value;
    };
    // Each row pins one table entry to its exact float value. Indices 199 and 143 are the highest
    // ones checked in those tables.
    const Row200 rows200[] = {
        { &transformerCoreTable, 1, 0.00009601744f }, { &transformerCoreTable, 10, 0.0009663898f },
        { &transformerCoreTable, 50, 0.004730036f }, { &transformerCoreTable, 100, 0.009210486f },
        { &transformerCoreTable, 150, 0.01345003f }, { &transformerCoreTable, 199, 0.017379280179739f },
        { &asymmetricPositiveTable, 1, 0.001016154f }, { &asymmetricPositiveTable, 10, 0.01017142f },
        { &asymmetricPositiveTable, 50, 0.05106981f }, { &asymmetricPositiveTable, 100, 0.1026347f },
        { &asymmetricPositiveTable, 150, 0.1546193f }, { &asymmetricPositiveTable, 199, 0.2058735f },
        { &asymmetricNegativeTable, 1, 0.001015818f }, { &asymmetricNegativeTable, 10, 0.01013782f },
        { &asymmetricNegativeTable, 50, 0.05023483f }, { &asymmetricNegativeTable, 100, 0.09932923f },
        { &asymmetricNegativeTable, 150, 0.1472820f }, { &asymmetricNegativeTable, 199, 0.1931740f },
        { &kneeTableA, 1, 0.005100266f }, { &kneeTableA, 10, 0.05141974f }, { &kneeTableA, 50, 0.2460859f },
        { &kneeTableA, 100, 0.4683573f }, { &kneeTableA, 120, 0.5511846f }, { &kneeTableA, 142, 0.6381969f },
        { &kneeTableA, 143, 0.6420462f },
        { &kneeTableB, 1, 0.003652647f }, { &kneeTableB, 10, 0.04270331f }, { &kneeTableB, 50, 0.2145596f },
        { &kneeTableB, 100, 0.4284337f }, { &kneeTableB, 120, 0.5136869f }, { &kneeTableB, 142, 0.6072700f },
        { &kneeTableB, 143, 0.6115189f },
        { &kneeTableC, 1, 0.02216162f }, { &kneeTableC, 10, 0.1560522f }, { &kneeTableC, 50, 0.1623846f },
        { &kneeTableC, 100, 0.1687496f }, { &kneeTableC, 120, 0.1694112f }, { &kneeTableC, 142, 0.1700245f },
        { &kneeTableC, 143, 0.1700519f },
    };
    for (const auto& r : rows200)
        EXPECT_EQ ((*r.table)[(size_t) r.index], r.value) << r.index;

    for (const auto* table : { &transformerCoreTable, &asymmetricPositiveTable, &asymmetricNegativeTable,
                               &kneeTableA, &kneeTableB, &kneeTableC })
    {
        // Every table starts at exactly zero and never decreases. ASSERT_GE stops at the first
        // drop, so one broken entry does not produce a flood of failures.
        EXPECT_EQ ((*table)[0], 0.0f);
        for (size_t i = 1; i < table->size(); ++i)
            ASSERT_GE ((*table)[i], (*table)[i - 1]) << i;
    }

    struct TubeRows
    {
        const TubeTable* table;
        double values[11];   // as printed
    };
    // Indices cluster around 2048, which holds 0.0. With the grid x = -12 + i * 24 / 4096 used
    // below, index 0 is x = -12, 2048 is x = 0 and 4096 is x = 12.
    const int tubeIndices[11] = { 0, 1024, 1536, 1792, 1920, 2048, 2176, 2304, 2560, 3072, 4096 };
    const TubeRows tubes[] = {
        { &analogTubeTable1, { -0.881009, -0.8929985, -0.9270718, -0.9454059, -0.6353706, 0.0,
                               0.7664044, 1.412283, 2.216956, 2.46165, 2.436486 } },
        { &analogTubeTable2, { -0.29020575, -0.2902057, -0.2861872, -0.2941778, -0.3175346, 0.0,
                               0.6298538, 0.7992639, 0.8023789, 0.8005236, 0.8005236 } },
        { &analogTubeTable3, { -0.10053816, -0.1005382, -0.1005382, -0.1003138, -0.09927987, 0.0,
                               0.2736508, 0.2769391, 0.2773314, 0.2773314, 0.2773314 } },
    };
    for (const auto& t : tubes)
    {
        // The rows are printed to seven significant digits; the entries are floats.
        for (int k = 0; k < 11; ++k)
        {
            const auto printed = t.values[k];
            // One unit in the seventh significant digit. For -0.8929985, floor(log10 0.893) is -1,
            // so the unit is 1e-7 and the tolerance is 0.5e-7 plus one float ulp at 0.893. A
            // printed 0.0 gets a zero unit, so that entry must be zero to within the smallest
            // denormal.
            const auto lastDigit = printed == 0.0 ? 0.0 : std::pow (10.0, std::floor (std::log10 (std::abs (printed))) - 6.0);
            EXPECT_NEAR ((double) (*t.table)[(size_t) tubeIndices[k]], printed, 0.5 * lastDigit + floatUlp ((float) printed))
                << tubeIndices[k];
        }

        // Slope about 1 through the origin.
        const auto& e = *t.table;
        // Entries 2047 and 2049 are two grid steps of 24/4096 apart. The central difference
        // divided by 48/4096 is the table's slope at x = 0.
        EXPECT_NEAR ((e[2049] - e[2047]) * (4096.0f / 48.0f), 1.0f, 0.01f);
    }

    // Exactly constant beyond about +-4.88 (table 2) and +-1.68 (table 3): every entry there,
    // and so every input, gives the end value.
    for (const auto& [table, flatFrom] : { std::pair { &analogTubeTable2, 4.88f }, { &analogTubeTable3, 1.68f } })
    {
        for (size_t i = 0; i < table->size(); ++i)
        {
            // The same grid as above: entry i stands for x = -12 + i * 24 / 4096.
            const auto x = -12.0f + (float) i * (24.0f / 4096.0f);
            if (x <= -flatFrom)
            {
                ASSERT_EQ ((*table)[i], (*table)[0]) << "x = " << x;
            }

            if (x >= flatFrom)
            {
                ASSERT_EQ ((*table)[i], (*table)[4096]) << "x = " << x;
            }
        }
    }
    // A step of 0.0013 does not divide the 24/4096 grid spacing, so most inputs fall between
    // entries. The curve, not just the table, must return the end value there. Each point checks
    // both signs through -x.
    for (float x = -12.0f; x <= -4.89f; x += 0.0013f)
    {
        ASSERT_EQ (analogTube2 (x), analogTubeTable2[0]) << x;
        ASSERT_EQ (analogTube2 (-x), analogTubeTable2[4096]) << x;
    }
    for (float x = -12.0f; x <= -1.69f; x += 0.0013f)
    {
        ASSERT_EQ (analogTube3 (x), analogTubeTable3[0]) << x;
        ASSERT_EQ (analogTube3 (-x), analogTubeTable3[4096]) << x;
    }
}

// The Langevin function of 3x must not lose its digits to cancellation just above the
// small-argument branch (quiet passages would become quantisation noise).
TEST (TransferCurves, MagneticTapeMatchesTheLangevinFunction)
{
    float worstUlps = 0.0f;
    // About 6000 magnitudes from 1e-6 to 1, spaced evenly in log10 and taken with both signs. They
    // span the small-argument branch and the region just above it where cancellation would show.
    for (double e = -6.0; e <= 0.0; e += 0.001)
    {
        for (const double sign : { 1.0, -1.0 })
        {
            const float x = (float) (sign * std::pow (10.0, e));
            // 3x is rounded to float first, so the reference gets the same argument the curve is
            // assumed to form.
            const double u = (double) (3.0f * x);
            const double reference = langevinReference (u);
            const float got = magneticTape (x);
            // The error is measured in float ulps at the reference value; at most 2 are allowed.
            const float ulps = (float) (std::abs ((double) got - reference) / floatUlp ((float) reference));
            worstUlps = std::max (worstUlps, ulps);
            ASSERT_LE (ulps, 2.0f) << "x = " << x << " got " << got << " want " << reference;
        }
    }
    // The largest error seen is written into the test's recorded output, whether or not the test
    // passes.
    RecordProperty ("worstUlps", std::to_string (worstUlps));
}

// Two curves take cheaper forms for small inputs, where quiet passages call them on every
// sample: the diodes solve their equation in double precision instead of by eight float Newton
// steps, and the warm tube's linear first table cells become one factor. Both must give the
// defined evaluation to a few ulps, on a dense grid across the switch-over, down to the smallest
// normal inputs and out to large drives.
TEST (TransferCurves, CheapSmallSignalFormsMatchTheDefinedEvaluation)
{
    using namespace pyrelith::test;
    // Wraps the reference engine's characterStage at 1.5 times the input, with the other arguments
    // fixed as shown.
    const ShaperFunction warmTubeAsDefined = [] (float x) noexcept { return characterStage (1.5f * x, 0, false, 1.2732); };
    const std::tuple<const char*, ShaperFunction, ShaperFunction> pairs[] { { "diode1", diode1, referenceDiode1 },
                                                                            { "diode2", diode2, referenceDiode2 },
                                                                            { "diode3", diode3, referenceDiode3 },
                                                                            { "warmTube", warmTube, warmTubeAsDefined } };
    std::vector<float> inputs;
    // 120001 points, 1e-6 apart, covering the region around the switch-over densely.
    for (int i = -60000; i <= 60000; ++i)
        inputs.push_back ((float) i * 1.0e-6f);                   // across +-0.06, step 1e-6
    // Steps of 1 percent give about 8300 magnitudes from 1e-37 up to 0.1, each taken with both
    // signs.
    for (float x = 1.0e-37f; x < 0.1f; x *= 1.01f)
        inputs.insert (inputs.end(), { x, -x });                  // quiet down to the normal limit
    // Steps of 0.05 percent give about 13000 magnitudes from 0.06 to 40, each taken with both
    // signs.
    for (float x = 0.06f; x < 40.0f; x *= 1.0005f)
        inputs.insert (inputs.end(), { x, -x });

    for (const auto& [name, curve, reference] : pairs)
    {
        for (const auto x : inputs)
        {
            const auto want = reference (x);
            const auto got = curve (x);
            // Up to four ulps at the reference value; the difference is taken in float.
            ASSERT_LE (std::abs (got - want), 4.0f * floatUlp (want)) << name << " at " << x << ": " << got << ", want " << want;
        }
    }
}
