#include "BiquadCascade.h"

#include <algorithm>
#include <cmath>

namespace
{
struct SectionDesign
{
    double k48;   // prewarped tangent of the section frequency at 48 kHz
    double k;     // damping, 1/Q
    double m0, m1, m2;
};

// The equaliser was voiced at 48 kHz; the tangents are kept exactly as voiced so that
// a 48 kHz stage reproduces the original response bit for bit.
constexpr std::array<SectionDesign, BiquadCascade::numSections> designs {{
    { 0.0013089976883990935, 1.4084506542841726, 1.0, -1.4084507,     -1.0 },  // high-pass 20 Hz
    { 0.2400787594991434,    1.591834776565708,  1.0,  0.212836011,    0.0 },  // bell 3.6 kHz +1.09 dB
    { 0.07870170676435624,   1.3320154879685742, 1.0, -0.0657951799,   0.0 },  // bell 1.2 kHz -0.44 dB
    { 1.69916656553718,      1.4084507111163422, 0.0,  0.0,            1.0 },  // low-pass 15.9 kHz
    { 1.508496596469524,     3.024697546006118,  1.0, -0.325827621,    0.0 },  // bell 15 kHz -0.99 dB
    { 0.001809035739103371,  0.9627198682128626, 1.0,  0.0760035894,   0.0 },  // bell 27.6 Hz +0.66 dB
    { 0.1383167595202293,    0.5263157902240545, 1.0,  0.0,            0.0 },  // bell 2.1 kHz, flat
}};

constexpr double pi = 3.141592653589793238;
} // namespace

void BiquadCascade::design (double sampleRate) noexcept
{
    const auto fs = sampleRate > 0.0 ? sampleRate : 48000.0;
    const auto fmax = 0.49 * fs;

    for (size_t i = 0; i < sections.size(); ++i)
    {
        const auto& d = designs[i];
        const auto f = std::atan (d.k48) * 48000.0 / pi;
        const auto gw = std::tan (std::min (fmax, f) * pi / fs);

        auto& s = sections[i];
        s.a1 = 1.0 / ((gw + d.k) * gw + 1.0);
        s.a2 = s.a1 * gw;
        s.a3 = s.a2 * gw;
        s.m0 = d.m0;
        s.m1 = d.m1;
        s.m2 = d.m2;
        s.ic1eq = 0.0;
        s.ic2eq = 0.0;
    }
}

void BiquadCascade::reset() noexcept
{
    for (auto& s : sections)
        s.ic1eq = s.ic2eq = 0.0;
}
