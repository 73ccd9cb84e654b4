#include "DistortionModule.h"

#include <cmath>

// GCC and Clang vector extensions carry the stereo path; other compilers use the scalar
// path, which produces the same samples.
#if defined (__GNUC__)
 #define PYRELITH_STEREO_VECTORS 1
#else
 #define PYRELITH_STEREO_VECTORS 0
#endif

DistortionModule::DistortionModule() noexcept
{
    setType (0);
}

void DistortionModule::setType (int newType) noexcept
{
    type = juce::jlimit (0, AntiderivativeTables::numTypes - 1, newType);
    typeTables = AntiderivativeTables::forType (type);
    selectCurve();
}

void DistortionModule::selectCurve() noexcept
{
    // The variant is clamped by the engine; selectShaper clamps once more so the pointer and
    // the table can never disagree about which curve they stand for.
    shaper = selectShaper (type, variant);
    antiderivative = typeTables + juce::jlimit (0, AntiderivativeTables::numVariants (type) - 1, variant);

    for (auto& memo : midpointMemo)
        memo.reset (shaper);
}

void DistortionModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    preparedChannels = (int) spec.numChannels;

    bandLowFilter.prepare (sampleRate);
    bandHighFilter.prepare (sampleRate);

    driveGain.reset (sampleRate, rampSeconds);
    mix.reset (sampleRate, rampSeconds);
    outputGain.reset (sampleRate, rampSeconds);

    for (auto& cascade : tapeCascade)
        cascade.design (sampleRate);

    prepared = true;
    updateBandFilters();
    buildAntiderivativeTable();
    reset();
}

void DistortionModule::reset() noexcept
{
    bandLowFilter.reset();
    bandHighFilter.reset();

    for (auto& cascade : tapeCascade)
        cascade.reset();

    lastInput.fill (0.0f);

    driveGain.setCurrentAndTargetValue (driveGain.getTargetValue());
    mix.setCurrentAndTargetValue (mix.getTargetValue());
    outputGain.setCurrentAndTargetValue (outputGain.getTargetValue());
}

void DistortionModule::updateBandFilters() noexcept
{
    if (! prepared)
        return;

    bandLowFilter.setCutoffFrequency (bandLow);
    bandHighFilter.setCutoffFrequency (bandHigh);
}

void DistortionModule::buildAntiderivativeTable() noexcept
{
    selectCurve();
}

void DistortionModule::setVariant (int newVariant) noexcept
{
    variant = newVariant;

    if (prepared)
        buildAntiderivativeTable();
}

void DistortionModule::setBand (float lowHz, float highHz) noexcept
{
    bandLow = lowHz;
    bandHigh = highHz;
    updateBandFilters();
}

void DistortionModule::process (juce::dsp::AudioBlock<float>& block) noexcept
{
    DistortionModule* const single[] { this };
    processSeries (single, 1, block);
}

/** One stage's per-block working copy: coefficients, states and per-block decisions, held
    together so the series loop can keep several stages in flight at once. */
struct DistortionModule::Lane
{
    explicit Lane (DistortionModule& s) noexcept
        : stage (s), lowCoeffs (s.bandLowFilter.coefficients()), highCoeffs (s.bandHighFilter.coefficients()),
          table (s.antiderivative), curve (s.shaper),
          ramping (s.driveGain.isSmoothing() || s.mix.isSmoothing() || s.outputGain.isSmoothing()),
          dry (! ramping && s.mix.getTargetValue() == 0.0f),
          cascade (s.usesTapeCascade()),
          d (s.driveGain.getTargetValue()), m (s.mix.getTargetValue()), g (s.outputGain.getTargetValue())
    {
        for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
        {
            low[ch] = s.bandLowFilter.state ((int) ch);
            high[ch] = s.bandHighFilter.state ((int) ch);
            x1[ch] = s.lastInput[ch];
            fx1[ch] = table->lookup (x1[ch]);   // F(x1) is carried from sample to sample
            memo[ch] = s.midpointMemo[ch];
        }

       #if PYRELITH_STEREO_VECTORS
        loadStereo();
       #endif
    }

    void store() noexcept
    {
       #if PYRELITH_STEREO_VECTORS
        storeStereo();
       #endif

        for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
        {
            stage.bandLowFilter.state ((int) ch) = low[ch];
            stage.bandHighFilter.state ((int) ch) = high[ch];
            stage.lastInput[ch] = x1[ch];
            stage.midpointMemo[ch] = memo[ch];
        }
    }

    template <int numCh>
    void step (float* const* channels, int i) noexcept
    {
        if (ramping)
        {
            d = stage.driveGain.getNextValue();
            m = stage.mix.getNextValue();
            g = stage.outputGain.getNextValue();
        }

        for (size_t ch = 0; ch < (size_t) numCh; ++ch)
        {
            float* const __restrict samples = channels[ch];
            const auto x = samples[i];

            float lowPart, highPart, band, rest;
            LinkwitzRileySplitter::split (lowCoeffs, low[ch], x, lowPart, highPart);
            LinkwitzRileySplitter::split (highCoeffs, high[ch], highPart, band, rest);

            auto u = band;
            if (cascade)
                u = static_cast<float> (stage.tapeCascade[ch].processSample (static_cast<double> (band)));

            u *= d;

            if (dry)
            {
                // Mix is 0 for the whole block: the shaped band would be weighted by 0, so
                // only the filter, cascade and previous-sample states need to move on.
                x1[ch] = u;
                samples[i] = x * g;
            }
            else
            {
                float fu = table->lookup (u);
                const auto diff = u - x1[ch];
                const auto y = std::abs (diff) > midpointThreshold ? (fu - fx1[ch]) / diff
                                                                   : memo[ch] (curve, (x1[ch] + u) * 0.5f);
                x1[ch] = u;
                fx1[ch] = fu;
                samples[i] = (x + (y - band) * m) * g;
            }
        }
    }

   #if PYRELITH_STEREO_VECTORS
    // Both channels of a stereo block travel through the same arithmetic side by side in the
    // two low lanes of one vector: the same IEEE single-precision operations in the same
    // order as the scalar path, so the same samples, at about half the instructions.
    using Vec = float __attribute__ ((vector_size (16)));

    static Vec splat (float v) noexcept      { return Vec { v, v, v, v }; }

    struct VecSplit
    {
        Vec g, r2, r2PlusG, h;
        Vec s1, s2, s3, s4;

        void load (const LinkwitzRileySplitter::Coefficients& c,
                   const std::array<LinkwitzRileySplitter::State, maxChannels>& st) noexcept
        {
            g = splat (c.g);
            r2 = splat (c.r2);
            r2PlusG = splat (c.r2 + c.g);
            h = splat (c.h);
            s1 = Vec { st[0].s1, st[1].s1, 0.0f, 0.0f };
            s2 = Vec { st[0].s2, st[1].s2, 0.0f, 0.0f };
            s3 = Vec { st[0].s3, st[1].s3, 0.0f, 0.0f };
            s4 = Vec { st[0].s4, st[1].s4, 0.0f, 0.0f };
        }

        void store (std::array<LinkwitzRileySplitter::State, maxChannels>& st) const noexcept
        {
            for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
                st[ch] = { s1[ch], s2[ch], s3[ch], s4[ch] };
        }

        // LinkwitzRileySplitter::split, lane-wise.
        void split (Vec x, Vec& lowOut, Vec& highOut) noexcept
        {
            const Vec yH = (x - r2PlusG * s1 - s2) * h;
            const Vec yB = g * yH + s1;
            s1 = g * yH + yB;
            const Vec yL = g * yB + s2;
            s2 = g * yB + yL;

            const Vec yH2 = (yL - r2PlusG * s3 - s4) * h;
            const Vec yB2 = g * yH2 + s3;
            s3 = g * yH2 + yB2;
            const Vec yL2 = g * yB2 + s4;
            s4 = g * yB2 + yL2;

            lowOut = yL2;
            highOut = yL - r2 * yB + yH - yL2;
        }
    };

    void loadStereo() noexcept
    {
        lowV.load (lowCoeffs, low);
        highV.load (highCoeffs, high);
        x1V = Vec { x1[0], x1[1], 0.0f, 0.0f };
        fx1V = Vec { fx1[0], fx1[1], 0.0f, 0.0f };
    }

    void storeStereo() noexcept
    {
        if (! usedStereo)
            return;

        lowV.store (low);
        highV.store (high);
        x1 = { x1V[0], x1V[1] };
        fx1 = { fx1V[0], fx1V[1] };
    }

    void stepStereo (float* const* channels, int i) noexcept
    {
        usedStereo = true;

        if (ramping)
        {
            d = stage.driveGain.getNextValue();
            m = stage.mix.getNextValue();
            g = stage.outputGain.getNextValue();
        }

        float* const __restrict left = channels[0];
        float* const __restrict right = channels[1];
        const Vec x { left[i], right[i], 0.0f, 0.0f };

        Vec lowPart, highPart, band, rest;
        lowV.split (x, lowPart, highPart);
        highV.split (highPart, band, rest);

        Vec u = band;
        if (cascade)
        {
            u[0] = static_cast<float> (stage.tapeCascade[0].processSample (static_cast<double> (band[0])));
            u[1] = static_cast<float> (stage.tapeCascade[1].processSample (static_cast<double> (band[1])));
        }

        u = u * splat (d);
        Vec out;

        if (dry)
        {
            x1V = u;
            out = x * splat (g);
        }
        else
        {
            const Vec q = u * splat (AntiderivativeTable::inverseStep);
            const Vec fu { table->lookup (u[0], q[0]), table->lookup (u[1], q[1]), 0.0f, 0.0f };
            const Vec diff = u - x1V;
            Vec y = (fu - fx1V) / diff;

            const bool quotient0 = std::abs (diff[0]) > midpointThreshold;
            const bool quotient1 = std::abs (diff[1]) > midpointThreshold;

            if (! (quotient0 && quotient1))   // rare in loud material: keep the curve calls off its path
            {
                const Vec mid = (x1V + u) * splat (0.5f);

                // Silence and the tails filters leave of it, in both channels: answered here.
                if (! quotient0 && ! quotient1 && std::abs (mid[0]) < MidpointMemo::linearBelow
                    && std::abs (mid[1]) < MidpointMemo::linearBelow)
                {
                    y[0] = memo[0].linear (mid[0]);
                    y[1] = memo[1].linear (mid[1]);
                }
                else
                {
                    y = midpointFallback (y, mid, quotient0, quotient1);
                }
            }

            x1V = u;
            fx1V = fu;
            out = (x + (y - band) * splat (m)) * splat (g);
        }

        left[i] = out[0];
        right[i] = out[1];
    }

    // Out of line: loud material never gets here, and quiet material mostly finds the memo.
    // The vectors travel in registers, both ways.
    __attribute__ ((noinline)) Vec midpointFallback (Vec y, Vec mid, bool quotient0, bool quotient1) noexcept
    {
        if (! quotient0)
            y[0] = memo[0] (curve, mid[0]);
        if (! quotient1)
            y[1] = memo[1] (curve, mid[1]);
        return y;
    }

    VecSplit lowV, highV;
    Vec x1V, fx1V;
    bool usedStereo = false;
   #endif

    DistortionModule& stage;
    const LinkwitzRileySplitter::Coefficients lowCoeffs, highCoeffs;
    const AntiderivativeTable* const table;
    const ShaperFunction curve;
    const bool ramping, dry, cascade;
    float d, m, g;
    std::array<LinkwitzRileySplitter::State, maxChannels> low {}, high {};
    std::array<float, maxChannels> x1 {}, fx1 {};
    std::array<MidpointMemo, maxChannels> memo {};
};

template <int numCh>
void DistortionModule::runSeries (Lane* lanes, int count, float* const* channels, int numSamples) noexcept
{
    // Stage k works on sample n - k while stage k + 1 works on sample n - k - 1: the stages'
    // filter recursions are then independent of each other within one pass, so the CPU
    // overlaps them instead of waiting out one stage's recursion latency after another.
    // Every stage still sees exactly the samples its predecessor produced, in order.
    for (int n = 0; n < numSamples + count - 1; ++n)
    {
        for (int k = 0; k < count; ++k)
        {
            const int i = n - k;

            if (i >= 0 && i < numSamples)
            {
               #if PYRELITH_STEREO_VECTORS
                if constexpr (numCh == 2)
                {
                    lanes[k].stepStereo (channels, i);
                    continue;
                }
               #endif

                lanes[k].template step<numCh> (channels, i);
            }
        }
    }
}

void DistortionModule::processSeries (DistortionModule* const* stages, int count, juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = (int) block.getNumSamples();
    auto numCh = juce::jmin ((int) block.getNumChannels(), maxChannels);

    std::array<DistortionModule*, maxSeries> active {};
    int numActive = 0;

    for (int k = 0; k < count && numActive < maxSeries; ++k)
    {
        if (stages[k] != nullptr && stages[k]->prepared)
        {
            active[(size_t) numActive++] = stages[k];
            numCh = juce::jmin (numCh, stages[k]->preparedChannels);
        }
    }

    if (numActive == 0 || numCh <= 0 || numSamples <= 0)
        return;

    float* channels[maxChannels] {};
    for (int ch = 0; ch < numCh; ++ch)
        channels[ch] = block.getChannelPointer ((size_t) ch);

    // Lanes are built in place; they hold references and cannot be default-constructed.
    alignas (Lane) unsigned char storage[sizeof (Lane) * maxSeries];
    auto* lanes = reinterpret_cast<Lane*> (storage);

    for (int k = 0; k < numActive; ++k)
        new (lanes + k) Lane (*active[(size_t) k]);

    if (numCh == 2)
        runSeries<2> (lanes, numActive, channels, numSamples);
    else
        runSeries<1> (lanes, numActive, channels, numSamples);

    for (int k = 0; k < numActive; ++k)
    {
        lanes[k].store();
        lanes[k].~Lane();
    }
}
