/*
 * Checks BiquadCascade's design against analogue prototypes evaluated at prewarped frequencies.
 * measuredGain drives a cascade designed for 48 kHz with a sine and extracts the output amplitude
 * by correlating it with sine and cosine. expectedGain multiplies the prototype responses of the
 * sections. Other tests compare coefficient sets directly: bad rates against the 48 kHz design,
 * and a low rate against the 0.49 Fs tangent.
 */
#include "BiquadCascade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{
bool sameDesign (const BiquadCascade& a, const BiquadCascade& b)
{
    // Coefficients are compared exactly, so the two designs must match bit for bit, not merely in
    // response.
    for (int i = 0; i < BiquadCascade::numSections; ++i)
    {
        const auto& x = a.getSection (i);
        const auto& y = b.getSection (i);
        if (x.a1 != y.a1 || x.a2 != y.a2 || x.a3 != y.a3 || x.m0 != y.m0 || x.m1 != y.m1 || x.m2 != y.m2)
            return false;
    }
    return true;
}

// The analogue prototype of one section, evaluated at the prewarped frequency: exact for the
// trapezoidal state-variable form.
double sectionGain (double k48, double k, double m0, double m1, double m2, double frequency)
{
    // s is j·tan(π f / 48000) scaled by the section's own k48. In the response, m1 weights
    // s/denominator and m2 weights 1/denominator.
    const std::complex<double> s (0.0, std::tan (M_PI * frequency / 48000.0) / k48);
    const auto denominator = s * s + k * s + 1.0;
    return std::abs (m0 + m1 * s / denominator + m2 / denominator);
}

double expectedGain (double frequency)
{
    // The cascade's response is the product of these section responses. Each row holds one
    // section's constants for the 48 kHz design.
    return sectionGain (0.0013089976883990935, 1.4084506542841726, 1, -1.4084507, -1, frequency)
         * sectionGain (0.2400787594991434, 1.591834776565708, 1, 0.212836011, 0, frequency)
         * sectionGain (0.07870170676435624, 1.3320154879685742, 1, -0.0657951799, 0, frequency)
         * sectionGain (1.69916656553718, 1.4084507111163422, 0, 0, 1, frequency)
         * sectionGain (1.508496596469524, 3.024697546006118, 1, -0.325827621, 0, frequency)
         * sectionGain (0.001809035739103371, 0.9627198682128626, 1, 0.0760035894, 0, frequency)
         * sectionGain (0.1383167595202293, 0.5263157902240545, 1, 0, 0, frequency);
}

double measuredGain (double frequency)
{
    BiquadCascade cascade;
    cascade.design (48000.0);

    // Three seconds of input pass before measuring, so the start-up transient has died out.
    const int settle = 3 * 48000;
    const int periods = (int) std::ceil (frequency);   // about one second of whole periods
    // Whole periods make the sine and cosine sums orthogonal, so 2·hypot/length is the amplitude.
    // At 27.64 Hz, 28 periods round to 48625 samples.
    const int length = (int) std::round (periods * 48000.0 / frequency);
    double sinPart = 0.0, cosPart = 0.0;

    for (int n = 0; n < settle + length; ++n)
    {
        const auto phase = 2.0 * M_PI * frequency * n / 48000.0;
        const auto y = cascade.processSample (std::sin (phase));

        if (n >= settle)
        {
            sinPart += y * std::sin (phase);
            cosPart += y * std::cos (phase);
        }
    }

    return 2.0 * std::hypot (sinPart, cosPart) / length;
}
} // namespace

TEST (BiquadCascade, RatesThatAreNotPositiveDesignFor48k)
{
    BiquadCascade reference;
    reference.design (48000.0);

    // A zero, negative or NaN rate must give exactly the coefficients of the 48 kHz design.
    for (const double rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN() })
    {
        BiquadCascade cascade;
        cascade.design (rate);
        EXPECT_TRUE (sameDesign (cascade, reference)) << rate;
    }
}

TEST (BiquadCascade, GainsAtTheSectionFrequenciesAt48k)
{
    for (const double frequency : { 20.0, 27.64, 1200.0, 2100.0, 3600.0, 15055.77, 15872.58 })
        EXPECT_NEAR (20.0 * std::log10 (measuredGain (frequency)), 20.0 * std::log10 (expectedGain (frequency)), 0.02)
            << frequency << " Hz";
}

TEST (BiquadCascade, HighRatesLowerOnlyTheSectionsAbove049Fs)
{
    BiquadCascade at48, at30;
    at48.design (48000.0);
    at30.design (30000.0);
    const auto lowPassTangent = std::tan (0.49 * M_PI);
    // At 30 kHz, sections 3 and 4 must have a2/a1 equal to tan(0.49π), the ratio expected once a
    // section's frequency is held at 0.49 of the rate. Section 1 must not.
    EXPECT_DOUBLE_EQ (at30.getSection (3).a2 / at30.getSection (3).a1, lowPassTangent);
    EXPECT_DOUBLE_EQ (at30.getSection (4).a2 / at30.getSection (4).a1, lowPassTangent);
    EXPECT_NE (at30.getSection (1).a2 / at30.getSection (1).a1, lowPassTangent);
}
