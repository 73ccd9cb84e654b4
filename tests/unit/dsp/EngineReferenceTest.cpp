#include "CurveVariants.h"
#include "DistortionEngine.h"
#include "unit/ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
/** Every routed parameter, in the units the parameter state holds them. */
struct Settings
{
    float lowCut, highCut, tone, focus;
    int oversample;
    struct Stage
    {
        float drive, mix, out, lo, hi;
        int variant;
    };
    std::array<Stage, 6> stages;
};

float logBetween (juce::Random& r, float low, float high)
{
    return low * std::pow (high / low, r.nextFloat());
}

Settings randomSettings (juce::Random& r, int block, int oversample)
{
    Settings s {};
    s.lowCut = logBetween (r, 20.0f, 2000.0f);
    s.highCut = logBetween (r, 1000.0f, 20000.0f);
    s.tone = r.nextFloat() * 200.0f - 100.0f;
    s.focus = r.nextFloat() * 100.0f;
    s.oversample = oversample;

    for (int i = 0; i < 6; ++i)
    {
        auto& st = s.stages[(size_t) i];
        st.drive = r.nextFloat() * 24.0f;
        st.mix = r.nextInt (5) == 0 ? 0.0f : r.nextFloat() * 100.0f;   // dry stages too
        st.out = r.nextFloat() * 30.0f - 24.0f;                          // -24..6 dB keeps six in series finite
        st.lo = logBetween (r, 20.0f, 5000.0f);
        st.hi = r.nextInt (6) == 0 ? st.lo * 0.5f : logBetween (r, 20.0f, 20000.0f);   // crossed edges as well
        st.variant = (block + i) % getNumVariants (i);                   // every variant in turn
    }

    return s;
}

void apply (DistortionEngine& engine, const Settings& s)
{
    engine.setLowCut (s.lowCut);
    engine.setHighCut (s.highCut);
    engine.setTone (s.tone);
    engine.setFocus (s.focus);

    for (int i = 0; i < 6; ++i)
    {
        const auto& st = s.stages[(size_t) i];
        engine.setModuleDrive (i, st.drive);
        engine.setModuleMix (i, st.mix * 0.01f);
        engine.setModuleOutput (i, st.out);
        engine.setModuleBand (i, st.lo, st.hi);
        engine.setModuleVariant (i, st.variant);
    }

    engine.setOversampling (s.oversample);
}

void apply (pyrelith::test::ReferenceEngine& reference, const Settings& s)
{
    reference.setLowCut (s.lowCut);
    reference.setHighCut (s.highCut);
    reference.setTone (s.tone);
    reference.setFocus (s.focus);

    for (int i = 0; i < 6; ++i)
    {
        const auto& st = s.stages[(size_t) i];
        reference.setStage (i, st.drive, st.mix, st.out, st.lo, st.hi, st.variant);
    }

    // After the stages: a factor change prepares them afresh, their levels at the new targets.
    reference.setOversampling (s.oversample);
}

/** Noise and a sine at a level that changes from block to block, loud to very quiet, so both
    of the stages' shaping branches are taken. */
juce::AudioBuffer<float> makeInput (juce::Random& r, int block, int numSamples, double rate)
{
    static constexpr float levels[] { 0.8f, 0.05f, 0.3f, 1.0e-3f, 1.5f, 1.0e-5f };
    const auto level = levels[block % 6];
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (double) (block * numSamples + i) / rate;
            const auto sine = (float) std::sin (juce::MathConstants<double>::twoPi * (110.0 + 40.0 * ch) * t)
                              + 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 2500.0 * t);
            buffer.setSample (ch, i, level * (0.7f * sine + 0.3f * (2.0f * r.nextFloat() - 1.0f)));
        }

    return buffer;
}
} // namespace

// The whole signal path against a plain model of its definition (tests/unit/ReferenceEngine.h):
// filters, focus and tone shelves, six stages in series with their bands, every (type, variant)
// curve, smoothing, oversampling and the DC blocker, sample for sample, with every parameter
// and the oversampling factor changed between blocks, and again after a second prepare at
// another rate.
//
// Tolerance: the model shares the engine's antiderivative tables and Tape equaliser and uses
// JUCE's filters and oversamplers with the same settings, so the two differ only by rounding:
// the diode curves (a few ulps between the engine's small-signal form and eight float Newton
// steps) and the low tone shelf (the engine's own cookbook arithmetic against JUCE's, an ulp
// or so per coefficient). The stages after the Hard Clip stage grow such differences by at
// most their drive (up to 24 dB, x 16) times their steepest slope (4.4), a factor below 100,
// and the tone shelves and DC blocker do not grow them further: a few ulps (1e-7 relative),
// grown by 100, stay below 1e-4 of the block's peak (measured: at most about 2e-5), plus 1e-7
// for blocks that are all but silent. A fault in the path (a filter in the wrong place, a lost
// ramp, a stale table or curve, a wrong band or rate) is far larger.
TEST (EngineReference, MatchesThePlainModelAcrossRatesFactorsAndEveryParameter)
{
    struct Case
    {
        double rate, secondRate;
        int firstOversample;
    };
    const Case cases[] { { 44100.0, 96000.0, 0 }, { 48000.0, 44100.0, 1 }, { 96000.0, 48000.0, 2 } };
    constexpr int maxBlock = 512, blocksPerPhase = 18;

    std::set<std::pair<int, int>> curvesSeen;
    std::set<std::pair<double, int>> ratesAndFactorsSeen;

    for (const auto& c : cases)
    {
        juce::Random random ((juce::int64) c.rate);
        auto engine = std::make_unique<DistortionEngine>();
        pyrelith::test::ReferenceEngine reference;

        // The starting settings reach both before the first prepare, as a restored state would.
        const auto initial = randomSettings (random, 0, c.firstOversample);
        apply (*engine, initial);
        apply (reference, initial);

        int block = 0;
        for (const auto rate : { c.rate, c.secondRate })
        {
            engine->prepare (rate, maxBlock, 2);
            reference.prepare (rate, maxBlock, 2);

            for (int k = 0; k < blocksPerPhase; ++k, ++block)
            {
                if (k > 0)
                {
                    // The factor steps through off, 2x and 4x every three blocks.
                    const auto settings = randomSettings (random, block, (c.firstOversample + block / 3) % 3);
                    apply (*engine, settings);
                    apply (reference, settings);
                }

                const auto numSamples = k % 4 == 3 ? 1 + random.nextInt (maxBlock) : maxBlock;
                auto fromEngine = makeInput (random, block, numSamples, rate);
                auto fromReference = fromEngine;
                engine->process (fromEngine);
                reference.process (fromReference);

                ratesAndFactorsSeen.insert ({ rate, engine->getOversamplingFactor() });
                for (int i = 0; i < 6; ++i)
                    curvesSeen.insert ({ i, engine->getModuleVariant (i) });

                const auto tolerance = 1.0e-4f * fromReference.getMagnitude (0, numSamples) + 1.0e-7f;
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < numSamples; ++i)
                        ASSERT_NEAR (fromEngine.getSample (ch, i), fromReference.getSample (ch, i), tolerance)
                            << "first rate " << c.rate << ", now " << rate << " Hz, factor " << engine->getOversamplingFactor()
                            << ", block " << block << ", channel " << ch << ", sample " << i;
            }
        }
    }

    EXPECT_EQ (curvesSeen.size(), 21u);
    EXPECT_EQ (ratesAndFactorsSeen.size(), 9u);
}
