#pragma once

// A plain, unoptimised model of the signal path, written from its definition with JUCE's own
// building blocks: JUCE's state-variable, IIR and Linkwitz-Riley filters and oversamplers, one
// sample and one channel at a time, the stages in series, and every curve evaluated as defined
// (the diode curves by their eight single-precision Newton steps). The engine's shared
// antiderivative tables and the Tape equaliser are used as they are; their own tests check
// them against their definitions.

#include "AntiderivativeTables.h"
#include "BiquadCascade.h"
#include "CurveVariants.h"
#include "TransferCurves.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace pyrelith::test
{
/** y + Is sinh (y / Vt) = a, by exactly eight Newton steps in single precision. */
inline float referenceDiodeClip (float a, float Is) noexcept
{
    constexpr float Vt = 0.0453f;
    const float s = a < 0.0f ? -1.0f : 1.0f;
    float y = s * std::min (std::abs (a), Vt * std::asinh (std::abs (a) / Is));

    for (int step = 0; step < 8; ++step)
    {
        const float t = std::clamp (y / Vt, -40.0f, 40.0f);
        y = y - (Is * std::sinh (t) + y - a) / ((Is / Vt) * std::cosh (t) + 1.0f);
    }

    return y;
}

inline float referenceDiode1 (float x) noexcept { return 2.451f * referenceDiodeClip (x, 0.001f); }
inline float referenceDiode2 (float x) noexcept { return 1.551f * referenceDiodeClip (x, 0.000011f); }
inline float referenceDiode3 (float x) noexcept { return 1.303f * referenceDiodeClip (x, 0.000001f); }

/** The curve of (type, variant) as defined. */
inline ShaperFunction referenceCurve (int type, int variant) noexcept
{
    if (type == 4)
    {
        const ShaperFunction diodes[] { referenceDiode1, referenceDiode2, referenceDiode3 };
        return diodes[std::clamp (variant, 0, 2)];
    }

    return selectShaper (type, variant);
}

/** One distortion stage. */
class ReferenceStage
{
public:
    explicit ReferenceStage (int stageType) : type (stageType) { setVariant (0); }

    void prepare (double stageRate, int channels)
    {
        rate = stageRate;
        const juce::dsp::ProcessSpec spec { rate, 4096, (juce::uint32) channels };
        lowSplit.prepare (spec);
        highSplit.prepare (spec);
        drive.reset (rate, 0.02);
        mix.reset (rate, 0.02);
        output.reset (rate, 0.02);
        drive.setCurrentAndTargetValue (drive.getTargetValue());
        mix.setCurrentAndTargetValue (mix.getTargetValue());
        output.setCurrentAndTargetValue (output.getTargetValue());

        for (auto& c : cascade)
            c.design (rate);

        previous = {};
        applyBand();
    }

    void setVariant (int v)
    {
        variant = std::clamp (v, 0, getNumVariants (type) - 1);
        table = AntiderivativeTables::forType (type) + variant;
        curve = referenceCurve (type, variant);
    }

    /** Requested edges; clamped against the stage rate as the engine's band rule says. */
    void setBand (float lowHz, float highHz)
    {
        requestedLow = lowHz;
        requestedHigh = highHz;
        applyBand();
    }

    void setTargets (float driveGain, float mixAmount, float outputGain)
    {
        drive.setTargetValue (driveGain);
        mix.setTargetValue (mixAmount);
        output.setTargetValue (outputGain);
    }

    /** One frame of up to two channels, in place. */
    void processFrame (float* const* channels, int numChannels, int i)
    {
        const auto d = drive.getNextValue();
        const auto m = mix.getNextValue();
        const auto g = output.getNextValue();

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto x = channels[ch][i];
            float low, high, band, rest;
            lowSplit.processSample (ch, x, low, high);
            highSplit.processSample (ch, high, band, rest);

            auto u = band;
            if (type == 1 && variant == 1)
                u = (float) cascade[(size_t) ch].processSample ((double) band);
            u *= d;

            const auto x1 = previous[(size_t) ch];
            const auto y = std::abs (u - x1) > 1.0e-4f ? (table->lookup (u) - table->lookup (x1)) / (u - x1)
                                                        : curve ((x1 + u) * 0.5f);
            previous[(size_t) ch] = u;
            channels[ch][i] = (x + (y - band) * m) * g;
        }
    }

private:
    void applyBand()
    {
        const auto nyquist = (float) (rate * 0.5);
        const auto low = requestedLow < 20.0f ? 20.0f : std::min (0.9f * nyquist, requestedLow);
        const auto high = requestedHigh < 1.05f * low ? 1.05f * low : std::min (0.95f * nyquist, requestedHigh);
        lowSplit.setCutoffFrequency (low);
        highSplit.setCutoffFrequency (high);
    }

    int type;
    int variant = 0;
    double rate = 44100.0;
    float requestedLow = 20.0f, requestedHigh = 20000.0f;
    juce::dsp::LinkwitzRileyFilter<float> lowSplit, highSplit;
    std::array<BiquadCascade, 2> cascade {};
    juce::SmoothedValue<float> drive { 1.0f }, mix { 0.0f }, output { 1.0f };
    std::array<float, 2> previous {};
    const AntiderivativeTable* table = nullptr;
    ShaperFunction curve = nullptr;
};

/** The whole path: low cut, high cut, focus shelf, the six stages in series (inside a 2x or 4x
    oversampler when selected), the tone shelves and the DC blocker. Setters take the values
    in the parameters' own units; changes apply from the next block on. */
class ReferenceEngine
{
public:
    static constexpr int numStages = 6;

    ReferenceEngine()
    {
        for (int i = 0; i < numStages; ++i)
            stages.emplace_back (i);
    }

    void prepare (double sampleRate, int maxBlock, int channels)
    {
        rate = sampleRate;
        numChannels = channels;
        using OS = juce::dsp::Oversampling<float>;
        oversampler2x = std::make_unique<OS> ((size_t) channels, 1, OS::filterHalfBandPolyphaseIIR, true, false);
        oversampler4x = std::make_unique<OS> ((size_t) channels, 2, OS::filterHalfBandPolyphaseIIR, true, false);
        oversampler2x->initProcessing ((size_t) maxBlock);
        oversampler4x->initProcessing ((size_t) maxBlock);

        const juce::dsp::ProcessSpec spec { rate, (juce::uint32) maxBlock, (juce::uint32) channels };
        lowCutFilter.prepare (spec);
        highCutFilter.prepare (spec);
        lowCutFilter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
        highCutFilter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);

        applyFilters();

        // After the second-order coefficients are in, so the states are sized for them.
        for (auto* shelf : { &focusShelf, &toneLowShelf, &toneHighShelf })
            for (auto& f : *shelf)
                f.reset();

        dcCoefficient = (float) (1.0 - 62.83185307179586 / rate);
        dcInput = {};
        dcOutput = {};
        prepareStages();
    }

    void setLowCut (float hz)     { lowCut = std::clamp (hz, 20.0f, 2000.0f); applyFilters(); }
    void setHighCut (float hz)    { highCut = std::clamp (hz, 1000.0f, 20000.0f); applyFilters(); }
    void setTone (float percent)  { tone = std::clamp (percent, -100.0f, 100.0f); applyFilters(); }
    void setFocus (float percent) { focus = std::clamp (percent, 0.0f, 100.0f); applyFilters(); }

    /** A factor change prepares the stages afresh for their new rate; the oversamplers keep
        their states. */
    void setOversampling (int choice)
    {
        const int newFactor = choice <= 0 ? 1 : (choice == 1 ? 2 : 4);
        if (newFactor != factor)
        {
            factor = newFactor;
            prepareStages();
        }
    }

    void setStage (int i, float driveDb, float mixPercent, float outDb, float lowHz, float highHz, int variant)
    {
        auto& s = stages[(size_t) i];
        s.setTargets (juce::Decibels::decibelsToGain (driveDb), std::clamp (mixPercent * 0.01f, 0.0f, 1.0f),
                      juce::Decibels::decibelsToGain (outDb));
        s.setBand (lowHz, highHz);
        s.setVariant (variant);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        const auto n = (int) block.getNumSamples();

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* x = block.getChannelPointer ((size_t) ch);
            for (int i = 0; i < n; ++i)
            {
                auto v = lowCutFilter.processSample (ch, x[i]);
                v = highCutFilter.processSample (ch, v);
                x[i] = focusShelf[(size_t) ch].processSample (v);
            }
        }

        if (factor == 1)
        {
            runStages (block);
        }
        else
        {
            auto& os = factor == 2 ? *oversampler2x : *oversampler4x;
            auto up = os.processSamplesUp (block);
            runStages (up);
            os.processSamplesDown (block);
        }

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* x = block.getChannelPointer ((size_t) ch);
            for (int i = 0; i < n; ++i)
            {
                const auto v = toneHighShelf[(size_t) ch].processSample (toneLowShelf[(size_t) ch].processSample (x[i]));
                dcOutput[(size_t) ch] = dcCoefficient * dcOutput[(size_t) ch] + (v - dcInput[(size_t) ch]);
                dcInput[(size_t) ch] = v;
                x[i] = dcOutput[(size_t) ch];
            }
        }
    }

private:
    void prepareStages()
    {
        for (auto& s : stages)
            s.prepare (rate * factor, numChannels);
    }

    void runStages (juce::dsp::AudioBlock<float>& block)
    {
        float* channels[2] { block.getChannelPointer (0), numChannels > 1 ? block.getChannelPointer (1) : nullptr };

        for (int i = 0; i < (int) block.getNumSamples(); ++i)
            for (auto& s : stages)
                s.processFrame (channels, numChannels, i);
    }

    void applyFilters()
    {
        // The state-variable filters stay below 0.475 x the host rate, where the stages' band
        // edges end too; above that they would turn unstable at low host rates.
        const auto limit = (float) (rate * 0.475);
        lowCutFilter.setCutoffFrequency (std::min (lowCut, limit));
        highCutFilter.setCutoffFrequency (std::min (highCut, limit));

        using Coefficients = juce::dsp::IIR::Coefficients<float>;
        const auto t = (tone / 100.0f) * 6.0f;
        const auto focusShelfCoefficients = Coefficients::makeHighShelf (rate, 2000.0f, 0.707f, juce::Decibels::decibelsToGain ((focus / 100.0f) * 6.0f));
        const auto lowShelfCoefficients = Coefficients::makeLowShelf (rate, 700.0f, 0.707f, juce::Decibels::decibelsToGain (-t));
        const auto highShelfCoefficients = Coefficients::makeHighShelf (rate, 700.0f, 0.707f, juce::Decibels::decibelsToGain (t));

        for (size_t ch = 0; ch < 2; ++ch)
        {
            *focusShelf[ch].coefficients = *focusShelfCoefficients;
            *toneLowShelf[ch].coefficients = *lowShelfCoefficients;
            *toneHighShelf[ch].coefficients = *highShelfCoefficients;
        }
    }

    using Shelf = std::array<juce::dsp::IIR::Filter<float>, 2>;

    double rate = 44100.0;
    int numChannels = 2;
    int factor = 2;
    float lowCut = 20.0f, highCut = 20000.0f, tone = 0.0f, focus = 0.0f;
    juce::dsp::StateVariableTPTFilter<float> lowCutFilter, highCutFilter;
    Shelf focusShelf, toneLowShelf, toneHighShelf;   // each filter with its own coefficients
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler2x, oversampler4x;
    std::vector<ReferenceStage> stages;
    float dcCoefficient = 0.0f;
    std::array<float, 2> dcInput {}, dcOutput {};
};
} // namespace pyrelith::test
