#pragma once

#include <array>
#include <cmath>
#include <cstddef>

/** A two-output 24 dB/octave Linkwitz-Riley crossover for up to two channels.

    It computes exactly what juce::dsp::LinkwitzRileyFilter<float> computes (the same
    coefficient rounding and the same operation order, so the same samples; a unit test
    holds the two side by side), but it is header-inline and keeps its state in plain
    arrays. JUCE's per-sample processSample is an out-of-line call on vector-held state;
    the stages run two splits per sample, channel and stage, up to 4x oversampled, and
    inlining them with the state held in registers is most of what makes six stages cheap.
*/
class LinkwitzRileySplitter
{
public:
    static constexpr int maxChannels = 2;

    struct Coefficients
    {
        float g = 0.0f, r2 = 0.0f, h = 0.0f;
    };

    struct State
    {
        float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
    };

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        update();
        reset();
    }

    void setCutoffFrequency (float hz) noexcept
    {
        cutoff = hz;
        update();
    }

    float getCutoffFrequency() const noexcept      { return cutoff; }

    void reset() noexcept                          { states.fill ({}); }

    const Coefficients& coefficients() const noexcept { return coeffs; }
    State& state (int channel) noexcept            { return states[(std::size_t) channel]; }

    /** One sample through the crossover: the low-pass and high-pass outputs. */
    static void split (const Coefficients& c, State& s, float x, float& low, float& high) noexcept
    {
        const auto yH = (x - (c.r2 + c.g) * s.s1 - s.s2) * c.h;
        const auto yB = c.g * yH + s.s1;
        s.s1 = c.g * yH + yB;
        const auto yL = c.g * yB + s.s2;
        s.s2 = c.g * yB + yL;

        const auto yH2 = (yL - (c.r2 + c.g) * s.s3 - s.s4) * c.h;
        const auto yB2 = c.g * yH2 + s.s3;
        s.s3 = c.g * yH2 + yB2;
        const auto yL2 = c.g * yB2 + s.s4;
        s.s4 = c.g * yB2 + yL2;

        low = yL2;
        high = yL - c.r2 * yB + yH - yL2;
    }

private:
    void update() noexcept
    {
        // Rounded exactly as JUCE rounds them.
        coeffs.g = (float) std::tan (3.141592653589793238 * (double) cutoff / sampleRate);
        coeffs.r2 = (float) std::sqrt (2.0);
        coeffs.h = (float) (1.0 / (1.0 + coeffs.r2 * coeffs.g + coeffs.g * coeffs.g));
    }

    double sampleRate = 44100.0;
    float cutoff = 2000.0f;
    Coefficients coeffs;
    std::array<State, maxChannels> states {};
};
