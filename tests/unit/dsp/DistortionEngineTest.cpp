/*
 * Exercises DistortionEngine through PreparedEngine, which applies an optional oversampling
 * choice, counts onLatencyChanged calls and prepares the engine. Stage rates, smoothed gains and
 * clamped bands reach the stages only when a block is processed, so most tests call runBlock
 * before reading them. Targets and latencySamples can be read straight after a setter. The tests
 * cover defaults, setter clamping and equal-value skipping, shelf designs, oversampling switches,
 * channel handling, DC blocking, and finite output for unusable rates and random parameters.
 */
#include "DistortionEngine.h"
#include "unit/TestSignals.h"

#include <gtest/gtest.h>

using pyrelith::test::allFinite;
using pyrelith::test::gainToDb;
using pyrelith::test::makeNoise;

namespace
{
struct PreparedEngine
{
    // The lambda captures this, so the callback counts into this object; it has to stay where it
    // was built.
    explicit PreparedEngine (double rate = 44100.0, int block = 512, int channels = 2, int oversampling = -1)
    {
        // -1 keeps the engine's default choice. A choice set before prepare is only stored and
        // fires no callback.
        if (oversampling >= 0)
            engine->setOversampling (oversampling);
        // The hook is set before prepare, so a callback fired by prepare would be counted; the
        // default test expects none.
        engine->onLatencyChanged = [this] { ++latencyCallbacks; };
        engine->prepare (rate, block, channels);
    }

    // Lets the engine pick up everything handed over since its last block.
    void runBlock (int channels = 2, int samples = 16)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        buffer.clear();
        engine->process (buffer);
    }

    std::unique_ptr<DistortionEngine> engine = std::make_unique<DistortionEngine>();
    int latencyCallbacks = 0;
};

// Reference latency from a JUCE oversampler with the same half-band polyphase IIR filters.
// Exponent 1 is 2x and 2 is 4x, rounded to whole samples to compare with latencySamples.
int oversamplerLatency (int exponent, int channels = 2)
{
    juce::dsp::Oversampling<float> os ((size_t) channels, (size_t) exponent,
                                       juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    os.initProcessing (512);
    return juce::roundToInt (os.getLatencyInSamples());
}

// The default rate of 44100 matches PreparedEngine's default.
float magnitudeDb (const juce::dsp::IIR::Coefficients<float>& c, double frequency, double rate = 44100.0)
{
    return gainToDb (c.getMagnitudeForFrequency (frequency, rate));
}

// The ranges reach every clamp: low cut up to 2000, high cut 1000 to 20000, tone ±100, drive up to
// 24 dB, output ±24 dB, and variants 0 to 5, above some types' counts.
void setWildParameters (DistortionEngine& e, juce::Random& r)
{
    e.setLowCut (r.nextFloat() * 2000.0f);
    e.setHighCut (1000.0f + r.nextFloat() * 19000.0f);
    e.setTone (r.nextFloat() * 200.0f - 100.0f);
    e.setFocus (r.nextFloat() * 100.0f);

    for (int i = 0; i < DistortionEngine::numStages; ++i)
    {
        e.setModuleDrive (i, r.nextFloat() * 24.0f);
        e.setModuleMix (i, r.nextFloat());
        e.setModuleOutput (i, r.nextFloat() * 48.0f - 24.0f);
        // Band edges are log-uniform between 20 and 20000 and drawn independently, so lo can
        // exceed hi. Drawing lo in its own statement fixes the order of the draws, which the
        // reseeded mono/stereo comparison relies on.
        const auto lo = 20.0f * std::pow (1000.0f, r.nextFloat());
        e.setModuleBand (i, lo, 20.0f * std::pow (1000.0f, r.nextFloat()));
        e.setModuleVariant (i, r.nextInt (6));
    }
}
} // namespace

TEST (DistortionEngine, DefaultsAfterPrepare)
{
    PreparedEngine p;
    p.runBlock();
    const auto& e = *p.engine;

    // Choice 1 is the default, giving 2x oversampling and the 2x oversampler's latency.
    EXPECT_EQ (e.getOversamplingFactor(), 2);
    EXPECT_EQ (e.latencySamples.load(), oversamplerLatency (1));
    EXPECT_GT (e.latencySamples.load(), 0);
    EXPECT_EQ (e.getLowCutFilterFrequency(), 20.0f);
    EXPECT_EQ (e.getHighCutFilterFrequency(), 20000.0f);
    EXPECT_NEAR (magnitudeDb (e.getFocusShelf(), 10000.0), 0.0f, 1.0e-4);
    EXPECT_NEAR (magnitudeDb (e.getToneLowShelf(), 50.0), 0.0f, 1.0e-4);
    EXPECT_NEAR (magnitudeDb (e.getToneHighShelf(), 10000.0), 0.0f, 1.0e-4);
    EXPECT_EQ (p.latencyCallbacks, 0);

    for (int i = 0; i < DistortionEngine::numStages; ++i)
    {
        const auto& stage = e.getModule (i);
        EXPECT_EQ (stage.getType(), i);
        EXPECT_EQ (stage.getVariant(), 0);
        // 88200 is 2 × 44100, the stage rate under the default 2x oversampling.
        EXPECT_EQ (stage.getSampleRate(), 88200.0);
        EXPECT_EQ (stage.driveGain.getCurrentValue(), 1.0f);
        EXPECT_EQ (stage.outputGain.getCurrentValue(), 1.0f);
        // Mix starts at 0, so every stage is dry until a mix is set.
        EXPECT_EQ (stage.mix.getCurrentValue(), 0.0f);
        EXPECT_EQ (stage.getBandLow(), 20.0f);
        EXPECT_EQ (stage.getBandHigh(), 20000.0f);
    }
}

TEST (DistortionEngine, ZeroChannelsPrepareOneAndExtraChannelsPassUntouched)
{
    // With zero channels the engine prepares one. Channel 0 of a stereo buffer is then processed
    // and channel 1 is passed through unchanged.
    PreparedEngine p (44100.0, 512, 0);
    p.engine->setModuleMix (3, 1.0f);
    p.engine->setModuleDrive (3, 12.0f);

    const auto input = makeNoise (2, 512, 0.5f, 1);
    auto buffer = input;
    p.engine->process (buffer);

    EXPECT_TRUE (allFinite (buffer));
    // Stage 3 at full mix and 12 dB of drive must change channel 0.
    EXPECT_NE (buffer.getSample (0, 100), input.getSample (0, 100));
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (buffer.getSample (1, i), input.getSample (1, i));
}

TEST (DistortionEngine, MonoBufferMatchesChannelZeroOfAStereoRun)
{
    juce::Random random (7);
    PreparedEngine mono (48000.0, 256, 1), stereo (48000.0, 256, 2);
    setWildParameters (*mono.engine, random);
    // Reseeding to 7 gives the stereo engine exactly the same random parameters as the mono one.
    random.setSeed (7);
    setWildParameters (*stereo.engine, random);

    for (int block = 0; block < 8; ++block)
    {
        const auto input = makeNoise (1, 256, 0.7f, block);
        juce::AudioBuffer<float> one (input), two (2, 256);
        two.copyFrom (0, 0, input, 0, 0, 256);
        two.copyFrom (1, 0, input, 0, 0, 256);
        mono.engine->process (one);
        stereo.engine->process (two);

        // Mono output must equal stereo channel 0 bit for bit, and the two stereo channels must
        // match each other, so channels never mix.
        for (int i = 0; i < 256; ++i)
        {
            ASSERT_EQ (one.getSample (0, i), two.getSample (0, i));
            ASSERT_EQ (two.getSample (1, i), two.getSample (0, i));
        }
    }
}

TEST (DistortionEngine, GlobalSettersClampAndSkipEqualValues)
{
    // Member pointers let one loop test each setter with its getter. The setters return whether
    // the stored value changed.
    struct Case { bool (DistortionEngine::*set) (float) noexcept; float (DistortionEngine::*get)() const noexcept; float value; float stored; };

    // The clamps tested are high cut 1000..20000 Hz, low cut 20..2000 Hz, tone −100..100 and focus
    // 0..100.
    const Case cases[] {
        { &DistortionEngine::setHighCut, &DistortionEngine::getHighCut, 500.0f, 1000.0f },
        { &DistortionEngine::setHighCut, &DistortionEngine::getHighCut, 25000.0f, 20000.0f },
        { &DistortionEngine::setHighCut, &DistortionEngine::getHighCut, 8000.0f, 8000.0f },
        { &DistortionEngine::setLowCut, &DistortionEngine::getLowCut, 5.0f, 20.0f },
        { &DistortionEngine::setLowCut, &DistortionEngine::getLowCut, 3000.0f, 2000.0f },
        { &DistortionEngine::setTone, &DistortionEngine::getTone, -150.0f, -100.0f },
        { &DistortionEngine::setTone, &DistortionEngine::getTone, 130.0f, 100.0f },
        { &DistortionEngine::setFocus, &DistortionEngine::getFocus, -1.0f, 0.0f },
        { &DistortionEngine::setFocus, &DistortionEngine::getFocus, 250.0f, 100.0f },
    };

    for (const auto& c : cases)
    {
        PreparedEngine p;
        auto& e = *p.engine;
        (e.*c.set) (c.value);
        EXPECT_EQ ((e.*c.get)(), c.stored) << c.value;
        // Repeating the value that was just clamped and stored must report no change.
        EXPECT_FALSE ((e.*c.set) (c.value)) << "an equal value must not recompute";
        // NaN is refused and leaves the stored value as it was.
        EXPECT_FALSE ((e.*c.set) (std::numeric_limits<float>::quiet_NaN()));
        EXPECT_EQ ((e.*c.get)(), c.stored);
    }
}

TEST (DistortionEngine, ShelfGainsFromTheirCoefficients)
{
    struct Case { float tone; float focus; float lowShelfDb; float highShelfDb; float focusDb; };

    // Tone ±100 maps to ∓6 dB on the low shelf and ±6 dB on the high shelf, and −150 acts as −100.
    // Focus 0..100 maps to 0..6 dB.
    for (const auto c : { Case { 100.0f, 0.0f, -6.0f, 6.0f, 0.0f }, Case { -150.0f, 0.0f, 6.0f, -6.0f, 0.0f },
                          Case { 0.0f, 50.0f, 0.0f, 0.0f, 3.0f }, Case { 50.0f, 100.0f, -3.0f, 3.0f, 6.0f } })
    {
        PreparedEngine p;
        p.engine->setTone (c.tone);
        p.engine->setFocus (c.focus);
        p.runBlock();
        const auto& e = *p.engine;

        // Full shelf gain far from the corner, half of it (in dB) at the corner.
        EXPECT_NEAR (magnitudeDb (e.getToneLowShelf(), 5.0), c.lowShelfDb, 0.02);
        EXPECT_NEAR (magnitudeDb (e.getToneLowShelf(), 700.0), c.lowShelfDb * 0.5f, 0.02);
        EXPECT_NEAR (magnitudeDb (e.getToneHighShelf(), 22000.0), c.highShelfDb, 0.02);
        EXPECT_NEAR (magnitudeDb (e.getToneHighShelf(), 700.0), c.highShelfDb * 0.5f, 0.02);
        // The focus shelf's half-gain point is at 2000 Hz, while both tone shelves have theirs at
        // 700 Hz.
        EXPECT_NEAR (magnitudeDb (e.getFocusShelf(), 22000.0), c.focusDb, 0.02);
        EXPECT_NEAR (magnitudeDb (e.getFocusShelf(), 2000.0), c.focusDb * 0.5f, 0.02);

        // The low shelf is the cookbook design, as JUCE's own designer gives it.
        const auto reference = juce::dsp::IIR::Coefficients<float>::makeLowShelf (
            44100.0, 700.0f, 0.707f, juce::Decibels::decibelsToGain (-(juce::jlimit (-100.0f, 100.0f, c.tone) / 100.0f) * 6.0f));
        // A tolerance of 2e-6 allows only float rounding between the engine's coefficients and
        // JUCE's.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR (e.getToneLowShelf().coefficients[i], reference->coefficients[i], 2.0e-6);
    }
}

TEST (DistortionEngine, OversamplingSwitchesReprepareTheStagesAndReportLatency)
{
    PreparedEngine p;
    auto& e = *p.engine;

    // Choice 1 is already the default, so the setter returns false and no callback fires.
    EXPECT_FALSE (e.setOversampling (1));
    EXPECT_EQ (p.latencyCallbacks, 0);

    EXPECT_TRUE (e.setOversampling (0));
    EXPECT_EQ (p.latencyCallbacks, 1);
    // latencySamples changes at once, but the stage rate changes only after the next block.
    EXPECT_EQ (e.latencySamples.load(), 0);
    p.runBlock();
    EXPECT_EQ (e.getModule (0).getSampleRate(), 44100.0);

    // Choice 7 clamps to the highest choice, 4x: the stages run at 176400 Hz, 4 × 44100.
    EXPECT_TRUE (e.setOversampling (7));
    EXPECT_EQ (e.getOversamplingFactor(), 4);
    EXPECT_EQ (p.latencyCallbacks, 2);
    EXPECT_EQ (e.latencySamples.load(), oversamplerLatency (2));
    p.runBlock();
    EXPECT_EQ (e.getModule (5).getSampleRate(), 176400.0);

    // −4 clamps to choice 0, which still differs from choice 2, so the setter returns true.
    EXPECT_TRUE (e.setOversampling (-4));
    EXPECT_EQ (e.getOversamplingFactor(), 1);
}

TEST (DistortionEngine, OversamplingBeforePrepareOnlyStoresTheFactor)
{
    DistortionEngine e;
    int callbacks = 0;
    e.onLatencyChanged = [&] { ++callbacks; };
    // Before prepare the setter reports the change but calls no latency callback.
    EXPECT_TRUE (e.setOversampling (0));
    EXPECT_EQ (callbacks, 0);

    // prepare takes up the stored choice, 1x with zero latency, without firing the callback.
    e.prepare (44100.0, 512, 2);
    EXPECT_EQ (callbacks, 0);
    EXPECT_EQ (e.latencySamples.load(), 0);
    EXPECT_EQ (e.getModule (0).getSampleRate(), 44100.0);
}

TEST (DistortionEngine, FactorSwitchResetsTheNewStagesToTheirTargets)
{
    PreparedEngine p;
    auto& e = *p.engine;
    e.setModuleMix (1, 1.0f);
    p.runBlock();
    ASSERT_TRUE (e.getModule (1).mix.isSmoothing());

    // Mix was still ramping toward 1 when the factor switched.
    e.setOversampling (2);
    // A one-sample block is enough: the switch sets the new stages' smoothed values straight to
    // their targets.
    p.runBlock (2, 1);
    EXPECT_FALSE (e.getModule (1).mix.isSmoothing());
    EXPECT_EQ (e.getModule (1).mix.getCurrentValue(), 1.0f);
}

TEST (DistortionEngine, BandEdgesAreClampedAgainstTheStageRate)
{
    struct Case { int oversampling; float lo, hi; float expectedLo, expectedHi; };

    // The expected values are arithmetic on the stage rate. At 1x, 44100 × 0.45 = 19845 and 44100
    // × 0.475 = 20947.5. A reversed band gets hi = 1.05 × lo: 5000 → 5250, 39690 → 41674.5. A NaN
    // lo lands at 0.45 × 88200 = 39690.
    const Case cases[] {
        { 0, 30000.0f, 30000.0f, 19845.0f, 20947.5f },
        { 0, 20.0f, 20000.0f, 20.0f, 20000.0f },
        { 1, 19000.0f, 20000.0f, 19000.0f, 20000.0f },
        { 1, 5000.0f, 3000.0f, 5000.0f, 5250.0f },
        { 1, 10.0f, 100.0f, 20.0f, 100.0f },
        { 1, std::numeric_limits<float>::quiet_NaN(), 100.0f, 39690.0f, 41674.5f },
    };

    for (const auto& c : cases)
    {
        PreparedEngine p (44100.0, 512, 2, c.oversampling);
        p.engine->setModuleBand (4, c.lo, c.hi);
        p.runBlock();

        EXPECT_FLOAT_EQ (p.engine->getModuleBand (4).getStart(), c.expectedLo) << c.lo << ".." << c.hi;
        EXPECT_FLOAT_EQ (p.engine->getModuleBand (4).getEnd(), c.expectedHi) << c.lo << ".." << c.hi;
        EXPECT_FLOAT_EQ (p.engine->getModule (4).getBandLow(), c.expectedLo);
        EXPECT_FLOAT_EQ (p.engine->getModule (4).getBandHigh(), c.expectedHi);
        // Repeating the request returns false even though the stored band differs from it, because
        // the request itself is kept.
        EXPECT_FALSE (p.engine->setModuleBand (4, c.lo, c.hi));
    }
}

TEST (DistortionEngine, RateChangesReapplyTheBandClampWithoutLosingTheRequest)
{
    // At 32000 Hz the stage rates are 32000, 64000 and 128000 for choices 0, 1 and 2.
    PreparedEngine p (32000.0);
    auto& e = *p.engine;
    e.setModuleBand (0, 1000.0f, 20000.0f);

    // At 1x the high edge drops to 0.475 × 32000 = 15200. At 4x it returns to the requested 20000,
    // since the request was kept.
    const std::pair<int, float> steps[] { { 1, 20000.0f }, { 0, 15200.0f }, { 2, 20000.0f } };

    for (const auto& [choice, expectedHigh] : steps)
    {
        e.setOversampling (choice);
        p.runBlock();
        EXPECT_FLOAT_EQ (e.getModule (0).getBandHigh(), expectedHigh) << "choice " << choice;
        EXPECT_FLOAT_EQ (e.getModuleBand (0).getEnd(), expectedHigh);
    }
}

TEST (DistortionEngine, VariantsAreClampedToTheType)
{
    struct Case { int stage; int variant; int stored; };

    // Stage 1 has two variants, so 5 → 1 and −3 → 0. Stage 2 has six, so 9 → 5. Stage 0 has four,
    // so 3 is kept.
    for (const auto c : { Case { 1, 5, 1 }, Case { 1, -3, 0 }, Case { 2, 9, 5 }, Case { 0, 3, 3 } })
    {
        PreparedEngine p;
        p.engine->setModuleVariant (c.stage, c.variant);
        p.runBlock();
        EXPECT_EQ (p.engine->getModuleVariant (c.stage), c.stored);
        EXPECT_EQ (p.engine->getModule (c.stage).getVariant(), c.stored);
        // Type equals stage index by default, so the stage's table is entry `stored` of its own
        // type's array.
        EXPECT_EQ (&p.engine->getModule (c.stage).getAntiderivativeTable(), AntiderivativeTables::forType (c.stage) + c.stored);
    }
}

TEST (DistortionEngine, LevelsInDecibelsBecomeGainTargets)
{
    struct Case { float dB; float gain; };

    // −100 dB and below give a gain of exactly 0. 12 dB gives 10^(12/20) = 10^0.6.
    for (const auto c : { Case { -100.0f, 0.0f }, Case { -150.0f, 0.0f }, Case { 0.0f, 1.0f }, Case { 12.0f, std::pow (10.0f, 0.6f) } })
    {
        PreparedEngine p;
        p.engine->setModuleDrive (0, c.dB);
        p.engine->setModuleOutput (5, c.dB);
        // Targets can be read right after the setter; the stage's smoother gets them on the next
        // block.
        EXPECT_EQ (p.engine->getModuleDriveTarget (0), c.gain);
        EXPECT_EQ (p.engine->getModuleOutputTarget (5), c.gain);
        p.runBlock();
        EXPECT_EQ (p.engine->getModule (0).driveGain.getTargetValue(), c.gain);
    }

    EXPECT_NEAR (std::pow (10.0f, 0.6f), 3.981f, 1.0e-3f);
}

TEST (DistortionEngine, DcBlockerPoleFollowsTheRate)
{
    PreparedEngine p;
    EXPECT_NEAR (p.engine->getDcBlockerCoeff(), 0.998575f, 1.0e-6f);
    // The coefficient must equal 1 − 62.83185307179586/rate computed in double and rounded to
    // float, about 0.998575 at 44100 Hz.
    EXPECT_EQ (p.engine->getDcBlockerCoeff(), (float) (1.0 - 62.83185307179586 / 44100.0));
}

TEST (DcBlocker, ConstantInputDecaysWithThePoleAcrossBlocks)
{
    DcBlocker blocker;
    blocker.prepare (44100.0);
    const auto r = blocker.getCoefficient();

    juce::AudioBuffer<float> buffer (2, 100);
    float expected = 1.0f;

    for (int block = 0; block < 3; ++block)
    {
        buffer.clear();
        for (int i = 0; i < 100; ++i)
            buffer.setSample (0, i, 1.0f);
        juce::dsp::AudioBlock<float> audio (buffer);
        blocker.process (audio);

        for (int i = 0; i < 100; ++i)
        {
            ASSERT_FLOAT_EQ (buffer.getSample (0, i), expected) << "block " << block << " sample " << i;
            // Constant input of 1 gives r^n, continuing across block boundaries, so the blocker's
            // state carries from block to block. After 100 samples at 44100 Hz this is about
            // 0.867.
            expected *= r;
        }
    }
}

TEST (DistortionEngine, HighCutStaysStableBelowFortyKilohertz)
{
    for (const double rate : { 22050.0, 32000.0 })
    {
        PreparedEngine p (rate, 512, 2);
        // At 22050 Hz the default 20000 Hz high cut would be above Nyquist, so it must end up
        // below half the rate.
        EXPECT_LT (p.engine->getHighCutFilterFrequency(), rate * 0.5);

        for (int block = 0; block < 100; ++block)
        {
            auto buffer = makeNoise (2, 512, 0.5f, block);
            p.engine->process (buffer);
            ASSERT_TRUE (allFinite (buffer)) << rate;
            ASSERT_LT (buffer.getMagnitude (0, 512), 10.0f);
        }
    }
}

TEST (DistortionEngine, AnyParametersRatesAndBlockSizesGiveFiniteOutput)
{
    juce::Random random (11);

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const int oversampling : { 0, 1, 2 })
        {
            PreparedEngine p (rate, 512, 2, oversampling);

            // New random parameters before every block. Blocks of 1500 samples exceed the 512 the
            // engine was prepared for.
            for (const int samples : { 1, 17, 512, 1500 })
            {
                setWildParameters (*p.engine, random);
                auto buffer = makeNoise (2, samples, 1.0f, samples);
                p.engine->process (buffer);
                ASSERT_TRUE (allFinite (buffer)) << rate << " Hz, " << samples << " samples";
            }
        }
    }
}

TEST (DistortionEngine, ProcessBeforePrepareLeavesTheBufferAlone)
{
    DistortionEngine e;
    const auto input = makeNoise (2, 64, 0.5f, 3);
    auto buffer = input;
    // An unprepared engine must leave the buffer as it was.
    e.process (buffer);

    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i));
}

TEST (DistortionEngine, UnusableSampleRatesGetADefinedOne)
{
    struct Case { double rate; double used; };

    // Rates that are zero, negative, NaN or infinite become 44100. 1000 is raised to 8000, and
    // 192000 is kept.
    for (const auto c : { Case { 0.0, 44100.0 }, Case { -48000.0, 44100.0 }, Case { std::numeric_limits<double>::quiet_NaN(), 44100.0 },
                          Case { std::numeric_limits<double>::infinity(), 44100.0 }, Case { 1000.0, 8000.0 }, Case { 192000.0, 192000.0 } })
    {
        PreparedEngine p (c.rate, 256, 2);
        EXPECT_EQ (p.engine->getSampleRate(), c.used) << c.rate;

        auto buffer = makeNoise (2, 256, 0.5f, 9);
        p.engine->process (buffer);
        EXPECT_TRUE (allFinite (buffer)) << c.rate;
        // A coefficient below 1 in magnitude keeps the DC blocker's pole inside the unit circle at
        // whatever rate was chosen.
        EXPECT_LT (std::abs (p.engine->getDcBlockerCoeff()), 1.0f);
    }
}
