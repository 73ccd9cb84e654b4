#pragma once

#include <array>
#include <cstddef>

/** The fixed seven-section equaliser that colours the Studio Tape variant.

    Each section is a trapezoidal state-variable filter whose output mixes its input,
    band-pass and low-pass outputs. The whole cascade runs in double precision: the
    20 Hz high-pass and the 27 Hz bell sit so far below the stage rate (up to 4x the
    host rate) that their integrators would drift audibly in single precision.
*/
class BiquadCascade
{
public:
    static constexpr int numSections = 7;

    struct Section
    {
        double a1 = 0.0, a2 = 0.0, a3 = 0.0;
        double m0 = 0.0, m1 = 0.0, m2 = 0.0;
        double ic1eq = 0.0, ic2eq = 0.0;
    };

    /** Computes every section for the given rate (48 kHz when the rate is not positive)
        and clears the integrator states. */
    void design (double sampleRate) noexcept;

    /** Clears the integrator states and keeps the coefficients. */
    void reset() noexcept;

    /** Runs one sample through the seven sections in order. Inline: it sits in the
        stage's per-sample loop. */
    double processSample (double input) noexcept
    {
        auto s = input;

        for (auto& sec : sections)
        {
            const auto t  = s - sec.ic2eq;
            const auto bp = sec.a1 * sec.ic1eq + sec.a2 * t;
            const auto lp = sec.ic2eq + sec.a2 * sec.ic1eq + sec.a3 * t;
            sec.ic1eq = 2.0 * bp - sec.ic1eq;
            sec.ic2eq = 2.0 * lp - sec.ic2eq;
            s = sec.m0 * s + sec.m1 * bp + sec.m2 * lp;
        }

        return s;
    }

    const Section& getSection (int index) const noexcept    { return sections[(std::size_t) index]; }

private:
    std::array<Section, numSections> sections {};
};
