#pragma once

#include "AntiderivativeTables.h"
#include "BiquadCascade.h"
#include "LinkwitzRileySplitter.h"
#include "TransferCurves.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

/** One distortion stage: splits off the band between its two edges, drives it into the
    transfer curve of its (type, variant) with first-order antiderivative anti-aliasing and
    mixes the shaped band back in place of the clean one, then applies the output gain.

    The stage is a plain single-threaded object. The engine owns the cross-thread hand-over
    and only ever touches a stage from the thread that processes it (or from prepare, which
    the host never runs concurrently with processing).
*/
class DistortionModule
{
public:
    static constexpr int maxChannels = 2;
    static constexpr double rampSeconds = 0.02;
    static constexpr float midpointThreshold = 1.0e-4f;

    DistortionModule() noexcept;

    /** Sets the distortion type (0..5). The engine does this once, at construction. */
    void setType (int newType) noexcept;

    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Processes the first one or two channels of the block in place. */
    void process (juce::dsp::AudioBlock<float>& block) noexcept;

    static constexpr int maxSeries = 8;

    /** Runs up to maxSeries stages in series over the block, in place: the same samples as
        calling process on each stage in turn, computed with the stages interleaved.
        Unprepared stages (and null entries) are skipped. */
    static void processSeries (DistortionModule* const* stages, int count, juce::dsp::AudioBlock<float>& block) noexcept;

    /** Clears the filter, cascade and anti-aliasing states and lets the smoothed values jump
        to their targets, as a fresh prepare at the same rate would. Allocation-free. */
    void reset() noexcept;

    /** Retunes the band filters to the stored edges; nothing before prepare. */
    void updateBandFilters() noexcept;

    /** Points the stage at the shared antiderivative table of its (type, variant). */
    void buildAntiderivativeTable() noexcept;

    /** Stores the variant as given (the engine clamps it) and, once prepared, selects its table. */
    void setVariant (int newVariant) noexcept;

    /** Stores the band edges as given (the engine clamps them) and retunes once prepared. */
    void setBand (float lowHz, float highHz) noexcept;

    int getType() const noexcept                    { return type; }
    int getVariant() const noexcept                 { return variant; }
    float getBandLow() const noexcept               { return bandLow; }
    float getBandHigh() const noexcept              { return bandHigh; }
    double getSampleRate() const noexcept           { return sampleRate; }
    bool isPrepared() const noexcept                { return prepared; }
    const AntiderivativeTable& getAntiderivativeTable() const noexcept { return *antiderivative; }
    const BiquadCascade& getTapeCascade (int channel) const noexcept   { return tapeCascade[(size_t) channel]; }
    bool usesTapeCascade() const noexcept           { return type == 1 && variant == 1; }

    /** The stage's curve at x: the same selection the antiderivative table was built from. */
    float curve (float x) const noexcept            { return shaper (x); }

    /** First-order antiderivative anti-aliasing of the driven sample u after x1, given
        fx1 = F(x1); also returns F(u) in fu for the next sample. Differences of at most
        1e-4 (and NaN) fall back to the curve at the midpoint. */
    static float shapeSample (const AntiderivativeTable& table, ShaperFunction curve,
                              float u, float x1, float fx1, float& fu) noexcept
    {
        fu = table.lookup (u);
        const auto diff = u - x1;
        return std::abs (diff) > midpointThreshold ? (fu - fx1) / diff
                                                   : curve ((x1 + u) * 0.5f);
    }

    static float shapeSample (const AntiderivativeTable& table, ShaperFunction curve, float u, float x1) noexcept
    {
        float fu;
        return shapeSample (table, curve, u, x1, table.lookup (x1), fu);
    }

    /** The curve at a midpoint, evaluated cheaply where the curve is called most: silence, DC
        and the tails that filters leave of them, which ask for the curve sample after sample.

        - The last midpoint and its value are remembered per channel. The value is the curve's
          own for its key, so a repeated midpoint gives exactly curve (mid); keys are compared
          bit for bit, so a value is reused only for the very same input.
        - Below 1e-20 every curve is linear to far beyond float precision (their curvature
          terms are below 1e-40 relative, and the table curves read their zero entry), with
          one slope on each side of zero (zero for the tube tables, and for the triangle folder
          below zero, whose single-precision arithmetic rounds such inputs away). So the value
          there is the input times the slope that the curve itself gives at 1e-25, within an
          ulp of evaluating it, without a call.

        The stage resets it whenever its curve changes. */
    struct MidpointMemo
    {
        static constexpr float linearBelow = 1.0e-20f;
        static constexpr float slopeProbe = 1.0e-25f;

        float key = 0.0f;
        float value = 0.0f;
        double slopeBelowZero = 0.0;
        double slopeAboveZero = 0.0;

        static std::uint32_t bits (float v) noexcept
        {
            std::uint32_t b;
            std::memcpy (&b, &v, sizeof b);
            return b;
        }

        void reset (ShaperFunction curve) noexcept
        {
            key = 0.0f;
            value = curve (0.0f);
            slopeAboveZero = (double) curve (slopeProbe) / (double) slopeProbe;
            slopeBelowZero = (double) curve (-slopeProbe) / (double) -slopeProbe;
        }

        /** The value for |mid| < linearBelow. */
        float linear (float mid) const noexcept
        {
            return (float) ((double) mid * (mid < 0.0f ? slopeBelowZero : slopeAboveZero));
        }

        float operator() (ShaperFunction curve, float mid) noexcept
        {
            if (std::abs (mid) < linearBelow)
                return linear (mid);

            if (bits (mid) != bits (key))
            {
                key = mid;
                value = curve (mid);
            }

            return value;
        }
    };

    juce::SmoothedValue<float> driveGain { 1.0f };
    juce::SmoothedValue<float> mix { 0.0f };
    juce::SmoothedValue<float> outputGain { 1.0f };

private:
    struct Lane;

    template <int numCh>
    static void runSeries (Lane* lanes, int count, float* const* channels, int numSamples) noexcept;

    void selectCurve() noexcept;

    int type = 0;
    int variant = 0;
    LinkwitzRileySplitter bandLowFilter;    // same samples as juce::dsp::LinkwitzRileyFilter
    LinkwitzRileySplitter bandHighFilter;
    std::array<BiquadCascade, maxChannels> tapeCascade {};
    double sampleRate = 44100.0;
    float bandLow = 20.0f;
    float bandHigh = 20000.0f;
    bool prepared = false;
    int preparedChannels = 0;
    const AntiderivativeTable* typeTables = nullptr;   // shared, read-only
    const AntiderivativeTable* antiderivative = nullptr;
    ShaperFunction shaper = nullptr;
    std::array<float, maxChannels> lastInput {};
    std::array<MidpointMemo, maxChannels> midpointMemo {};
};
