/*
 * Tests a distortion stage that drives and shapes one frequency band of its input and mixes the
 * result back in place of the dry band. The shaping takes the difference quotient of a tabulated
 * antiderivative between consecutive driven samples. When those samples are closer than 1e-4, it
 * uses the curve at their midpoint instead. Several tests call the static shapeSample directly to
 * check both branches and the straight-line extension past ±12. Others run whole buffers through a
 * stage built by makeStage, which sets type and variant before prepare, and compare the output
 * sample for sample with a plain per-sample model built from JUCE filters and smoothers.
 */
#include "CurveVariants.h"
#include "DistortionModule.h"
#include "unit/ReferenceEngine.h"
#include "unit/TestSignals.h"

#include <gtest/gtest.h>

#include <limits>

using pyrelith::test::makeNoise;

namespace
{
// ProcessSpec lists sample rate, maximum block size and channel count in that order, so the
// arguments are reordered here; block defaults to 512.
juce::dsp::ProcessSpec specAt (double rate, int channels = 2, int block = 512)
{
    return { rate, (juce::uint32) block, (juce::uint32) channels };
}

// The whole buffer, every channel and sample, becomes one AudioBlock, so each call is one
// processing block for the stage's smoothers and filter state.
void process (DistortionModule& stage, juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);
    stage.process (block);
}

// Defaults are 44.1 kHz stereo with 512-sample blocks; drive, mix and output stay at the stage's
// own defaults until a test sets the public smoothers.
DistortionModule makeStage (int type, int variant, double rate = 44100.0, int channels = 2)
{
    DistortionModule stage;
    stage.setType (type);
    stage.setVariant (variant);
    stage.prepare (specAt (rate, channels));
    return stage;
}

// True only when both state values of every section are exactly zero; the tape test reads any
// nonzero state as proof that the cascade processed samples.
bool cascadeIsIdle (const BiquadCascade& cascade)
{
    for (int s = 0; s < BiquadCascade::numSections; ++s)
        if (cascade.getSection (s).ic1eq != 0.0 || cascade.getSection (s).ic2eq != 0.0)
            return false;
    return true;
}
} // namespace

// Mix is left at its default and no ramp is pending, so even at drive 8 and a narrow 200 to 5000
// Hz band the output must equal input times output gain bit for bit, for the last variant of each
// type.
TEST (DistortionModule, MixZeroPassesTheInputScaledByTheOutputGain)
{
    for (int type = 0; type < 6; ++type)
    {
        for (const float gain : { 1.0f, 0.5f })
        {
            auto stage = makeStage (type, getNumVariants (type) - 1);
            stage.setBand (200.0f, 5000.0f);
            stage.driveGain.setCurrentAndTargetValue (8.0f);
            stage.outputGain.setCurrentAndTargetValue (gain);

            const auto input = makeNoise (2, 2048, 0.8f, type);
            auto buffer = input;
            process (stage, buffer);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i) * gain) << "type " << type;
        }
    }
}

TEST (DistortionModule, HeldDrivenSampleGivesTheCurveItself)
{
    for (int type = 0; type < 6; ++type)
    {
        // getNumVariants gives each type's variant count, so every curve is checked.
        for (int variant = 0; variant < getNumVariants (type); ++variant)
        {
            auto stage = makeStage (type, variant);
            const auto& table = stage.getAntiderivativeTable();
            const auto curve = selectShaper (type, variant);

            for (const float u : { 0.3f, -0.7f, 2.5f, 14.0f })
            {
                // When the current and previous driven samples are equal, the result must be
                // exactly the curve there, including 14, which lies outside the table's ±12 range.
                EXPECT_EQ (DistortionModule::shapeSample (table, curve, u, u), curve (u));
                // 5e-5 is half the 1e-4 switch, so this pair also takes the midpoint branch; for u
                // = 0.3 the curve is evaluated at 0.300025.
                const auto nearby = u + 5.0e-5f;
                EXPECT_EQ (DistortionModule::shapeSample (table, curve, nearby, u), curve ((u + nearby) * 0.5f));
            }
        }
    }
}

// Past ±12 the antiderivative continues as a straight line whose slope is the curve's end value,
// so the quotient between two points beyond the same end is that end value.
TEST (DistortionModule, BeyondTheTableTheIntegralGrowsWithTheEndValues)
{
    for (int type = 0; type < 6; ++type)
    {
        for (int variant = 0; variant < getNumVariants (type); ++variant)
        {
            auto stage = makeStage (type, variant);
            const auto& table = stage.getAntiderivativeTable();
            const auto curve = selectShaper (type, variant);
            // Relative 1e-3 absorbs the float cancellation of subtracting two large integral
            // values.
            const auto tolerance = [] (float v) { return 1.0e-3f * juce::jmax (1.0f, std::abs (v)); };

            EXPECT_NEAR (DistortionModule::shapeSample (table, curve, 20.0f, 15.0f), table.shapeAtMax, tolerance (table.shapeAtMax));
            EXPECT_NEAR (DistortionModule::shapeSample (table, curve, -20.0f, -13.0f), table.shapeAtMin, tolerance (table.shapeAtMin));
        }
    }
}

TEST (DistortionModule, InsideTheTableTheDifferenceQuotientAveragesTheCurve)
{
    // tanh between 0.5 and 0.52: the quotient is the curve's mean over the step.
    auto stage = makeStage (3, 2);
    const auto y = DistortionModule::shapeSample (stage.getAntiderivativeTable(), selectShaper (3, 2), 0.52f, 0.5f);
    // About 0.470, between tanh 0.5 ≈ 0.462 and tanh 0.52 ≈ 0.478.
    const auto mean = (std::log (std::cosh (0.52)) - std::log (std::cosh (0.5))) / 0.02;
    EXPECT_NEAR (y, mean, 2.0e-4);
}

// A straight line between the integral's table points would turn every difference quotient
// within one 0.0029-wide cell into that cell's mean slope, so a -40 dBFS sine would come out as
// a staircase of a few steps. The shaping step must instead follow the exact anti-aliased value
// of the curve, here Tanh, whose integral is log cosh.
TEST (DistortionModule, QuietSignalsAreShapedWithoutAStaircase)
{
    const auto stage = makeStage (3, 2);
    const auto& table = stage.getAntiderivativeTable();
    const auto curve = selectShaper (3, 2);

    // Each pair is a sine amplitude and a phase step per sample, and consecutive samples differ by
    // at most their product. At 0.001 and 0.03 (3e-5) every sample stays in the midpoint branch.
    // The other pairs, up to 0.3 × 0.01 = 3e-3, mostly take the quotient.
    for (const auto& [amplitude, step] : { std::pair { 0.01, 0.03 }, { 0.001, 0.03 }, { 0.01, 0.2 }, { 0.3, 0.01 } })
    {
        double error = 0.0, signal = 0.0;
        auto x1 = 0.0f;

        for (int n = 1; n < 4000; ++n)
        {
            const auto u = (float) (amplitude * std::sin (step * n));
            const auto y = DistortionModule::shapeSample (table, curve, u, x1);
            // The same 1e-4 switch computed in double on the same float u, so both sides take the
            // same branch for nearly every sample and the error measures table accuracy and
            // rounding.
            const auto exact = std::abs ((double) u - x1) > 1.0e-4
                                 ? (std::log (std::cosh ((double) u)) - std::log (std::cosh ((double) x1))) / ((double) u - x1)
                                 : std::tanh (((double) x1 + u) * 0.5);
            error += juce::square (y - exact);
            signal += juce::square (exact);
            x1 = u;
        }

        // Error energy over 3999 samples must lie 80 dB below signal energy, about one part in
        // 10^4 in amplitude.
        EXPECT_LT (10.0 * std::log10 (error / signal), -80.0) << "amplitude " << amplitude << ", step " << step;
    }
}

// Twenty milliseconds is 882 samples at 44.1 kHz and 1764 at 88.2 kHz. One sample short, the ramp
// must still be moving, and the next sample must land exactly on the target. The smoother
// therefore steps once per frame, not once per channel; on these stereo buffers it would otherwise
// finish twice as fast.
TEST (DistortionModule, SmoothedValuesRampOverTwentyMilliseconds)
{
    struct Case { double rate; int rampSamples; };

    for (const auto c : { Case { 44100.0, 882 }, Case { 88200.0, 1764 } })
    {
        auto stage = makeStage (3, 0, c.rate);
        stage.mix.setTargetValue (1.0f);

        auto almost = makeNoise (2, c.rampSamples - 1, 0.1f, 1);
        process (stage, almost);
        EXPECT_TRUE (stage.mix.isSmoothing());
        EXPECT_LT (stage.mix.getCurrentValue(), 1.0f);

        auto last = makeNoise (2, 1, 0.1f, 2);
        process (stage, last);
        EXPECT_FALSE (stage.mix.isSmoothing());
        EXPECT_EQ (stage.mix.getCurrentValue(), 1.0f);
    }
}

// Ten samples into a ramp toward drive 4, prepare must jump the smoother to its target rather than
// restart the ramp or discard the target.
TEST (DistortionModule, PrepareCancelsAPendingRamp)
{
    auto stage = makeStage (0, 0);
    stage.driveGain.setTargetValue (4.0f);
    auto buffer = makeNoise (2, 10, 0.1f, 3);
    process (stage, buffer);
    ASSERT_TRUE (stage.driveGain.isSmoothing());

    stage.prepare (specAt (44100.0));
    EXPECT_FALSE (stage.driveGain.isSmoothing());
    EXPECT_EQ (stage.driveGain.getCurrentValue(), 4.0f);
}

// Variant 0 of type 1 never feeds the cascade. Variant 1 feeds it only for the channels the buffer
// has, so a mono stage leaves channel 1's cascade untouched even though it exists.
TEST (DistortionModule, TapeCascadeRunsOnlyForStudioTapeAndOnlyOnUsedChannels)
{
    struct Case { int variant; int channels; bool channel0Runs; bool channel1Runs; };

    for (const auto c : { Case { 0, 2, false, false }, Case { 1, 2, true, true }, Case { 1, 1, true, false } })
    {
        auto stage = makeStage (1, c.variant, 48000.0, c.channels);
        auto buffer = makeNoise (c.channels, 256, 0.5f, 4);
        process (stage, buffer);

        EXPECT_EQ (! cascadeIsIdle (stage.getTapeCascade (0)), c.channel0Runs) << "variant " << c.variant;
        EXPECT_EQ (! cascadeIsIdle (stage.getTapeCascade (1)), c.channel1Runs) << "variant " << c.variant;
    }
}

namespace
{
// The stage as its definition reads, one sample and channel at a time with JUCE's building
// blocks: the fast stage must produce exactly these samples.
struct ReferenceStage
{
    // Mirrors the stage's setup. Two Linkwitz-Riley filters split at the band edges, one tape
    // cascade per channel is designed at the rate, and 20 ms smoothers for drive, mix and output
    // start at 1, 0 and 1. The model builds its own antiderivative table for the curve.
    ReferenceStage (int t, int v, const juce::dsp::ProcessSpec& spec, float lo, float hi) : type (t), variant (v)
    {
        for (auto* f : { &low, &high })
            f->prepare (spec);
        low.setCutoffFrequency (lo);
        high.setCutoffFrequency (hi);
        for (auto& c : cascade)
            c.design (spec.sampleRate);
        for (auto* s : { &drive, &mix, &out })
            s->reset (spec.sampleRate, 0.02);
        table = std::make_unique<AntiderivativeTable>();
        table->build (type, variant);
    }

    // Antiderivative of the curve. Inside ±12 there are 8192 cells of width 24/8192 ≈ 0.00293,
    // each a cubic in the position t within the cell; v = 0.5 gives q ≈ 170.67, cell 4266 and t ≈
    // 0.667.
    float F (float v) const
    {
        if (v <= -12.0f) return table->integralAtMin + (v + 12.0f) * table->shapeAtMin;
        if (v >= 12.0f)  return table->integralAtMax + (v - 12.0f) * table->shapeAtMax;
        const float q = v * (8192.0f / 24.0f);
        // If float rounding makes q exactly 4096 for v just below 12, floor would give cell 8192;
        // the clamp keeps it at 8191 with t = 1.
        const int i = juce::jlimit (0, 8191, (int) std::floor (q) + 4096);
        const float t = q - (float) (i - 4096);
        const auto& c = table->cells[(size_t) i];
        return c.integral + t * (c.slope + t * (c.curvature + t * c.cubic));
    }

    // Per frame, the three smoothers advance once and are shared by all channels. Per channel, the
    // input splits into the part below lo, the band between lo and hi, and the part above hi. Only
    // the band is driven and shaped, and the mix-weighted difference from the dry band is added
    // onto the full input.
    void process (juce::AudioBuffer<float>& buffer)
    {
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            const float d = drive.getNextValue(), m = mix.getNextValue(), g = out.getNextValue();

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            {
                const float x = buffer.getSample (ch, n);
                float lowPart, highPart, band, rest;
                low.processSample (ch, x, lowPart, highPart);
                high.processSample (ch, highPart, band, rest);
                float u = band;
                // Only type 1, variant 1 passes the band through the channel's tape cascade, in
                // double, before the drive.
                if (type == 1 && variant == 1)
                    u = (float) cascade[(size_t) ch].processSample ((double) band);
                u = u * d;
                const float x1 = last[(size_t) ch];
                // The midpoint fallback avoids dividing two nearly equal antiderivative values by
                // a tiny difference, where cancellation would leave few correct digits.
                const float y = std::abs (u - x1) > 0.0001f ? (F (u) - F (x1)) / (u - x1)
                                                            : applyShaper (type, variant, (x1 + u) * 0.5f);
                last[(size_t) ch] = u;
                // With m = 0 only the input scaled by g remains; with m = 1 the dry band is fully
                // replaced by its shaped value.
                buffer.setSample (ch, n, (x + (y - band) * m) * g);
            }
        }
    }

    int type, variant;
    juce::dsp::LinkwitzRileyFilter<float> low, high;
    BiquadCascade cascade[2];
    juce::SmoothedValue<float> drive { 1.0f }, mix { 0.0f }, out { 1.0f };
    std::unique_ptr<AntiderivativeTable> table;
    // Previous driven sample per channel, starting at zero, so the first quotient runs from 0;
    // only two channels fit.
    std::array<float, 2> last {};
};
} // namespace

// Nine cases cover all six types, both type 1 variants, mono and stereo, and rates from 44.1 to
// 176.4 kHz. Inputs run from 0.01 up to 4, which drive 4 can push past the table range; the match
// must be exact.
TEST (DistortionModule, ProducesTheSamplesOfItsDefinition)
{
    struct Case { int type; int variant; int channels; double rate; float amplitude; };

    const Case cases[] {
        { 0, 0, 2, 88200.0, 0.8f }, { 0, 1, 2, 44100.0, 3.0f }, { 1, 0, 2, 48000.0, 0.5f }, { 1, 1, 2, 48000.0, 0.5f },
        { 1, 1, 1, 96000.0, 2.0f }, { 2, 4, 2, 88200.0, 1.0f }, { 3, 2, 1, 44100.0, 0.01f }, { 4, 0, 2, 176400.0, 1.0f },
        { 5, 2, 2, 88200.0, 4.0f },
    };

    for (const auto& c : cases)
    {
        const auto spec = specAt (c.rate, c.channels, 4096);
        DistortionModule stage;
        stage.setType (c.type);
        stage.setVariant (c.variant);
        stage.setBand (150.0f, 9000.0f);
        stage.prepare (spec);
        ReferenceStage reference (c.type, c.variant, spec, 150.0f, 9000.0f);

        // Ramps in the first block, steady values and a dry block afterwards.
        const float targets[][3] { { 4.0f, 1.0f, 0.7f }, { 4.0f, 1.0f, 0.7f }, { 2.0f, 0.0f, 1.0f }, { 2.0f, 0.0f, 1.0f }, { 1.0f, 0.3f, 1.0f } };

        // The first block's 700 samples are shorter than any 20 ms ramp here (882 samples at 44.1
        // kHz), so the opening ramps carry into the second block and must survive the boundary.
        for (int block = 0; block < 5; ++block)
        {
            stage.driveGain.setTargetValue (targets[block][0]);
            stage.mix.setTargetValue (targets[block][1]);
            stage.outputGain.setTargetValue (targets[block][2]);
            reference.drive.setTargetValue (targets[block][0]);
            reference.mix.setTargetValue (targets[block][1]);
            reference.out.setTargetValue (targets[block][2]);

            auto fast = makeNoise (c.channels, 700 + 997 * block, c.amplitude, block);
            // Both sides get copies of one noise buffer, so any difference comes from processing
            // alone.
            auto slow = fast;
            process (stage, fast);
            reference.process (slow);

            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < fast.getNumSamples(); ++i)
                    ASSERT_EQ (fast.getSample (ch, i), slow.getSample (ch, i))
                        << "type " << c.type << " variant " << c.variant << " block " << block << " sample " << i;
        }
    }
}

// Silence, DC and quiet or slow signals keep consecutive driven samples within 1e-4 of each
// other, so nearly every sample is the curve at the midpoint: the stage evaluates it through a
// per-channel memo and, for the diodes, a cheaper exact form. Through a whole stage, the
// output must be the defined one (the curves as defined, the diodes by eight Newton steps) to a
// few ulps, for every curve, at the rates where the branch is taken most.
TEST (DistortionModule, SteadyAndQuietSignalsGiveTheDefinedCurveAtTheMidpoint)
{
    using pyrelith::test::ReferenceStage;
    // Twelve blocks of 512 samples, with the phase counter n running on across blocks so each sine
    // stays continuous.
    constexpr int blockSize = 512, numBlocks = 12;

    struct Signal
    {
        const char* name;
        float dBFS, hz, offset;
    };
    const Signal signals[] { { "silence", -200.0f, 0.0f, 0.0f }, { "DC", -200.0f, 0.0f, 0.25f },
                             { "-50 dBFS 100 Hz", -50.0f, 100.0f, 0.0f }, { "-20 dBFS 50 Hz", -20.0f, 50.0f, 0.0f },
                             { "-90 dBFS 30 Hz on DC", -90.0f, 30.0f, -0.1f } };

    // The higher rate narrows the gap between consecutive samples. At -50 dBFS and 100 Hz, driven
    // by 12 dB, the input moves at most about 1.7e-4 per sample at 48 kHz but about 4e-5 at 192
    // kHz, under the 1e-4 switch.
    for (const double rate : { 48000.0, 192000.0 })
    {
        for (int type = 0; type < 6; ++type)
        {
            for (int variant = 0; variant < getNumVariants (type); ++variant)
            {
                for (const auto& signal : signals)
                {
                    DistortionModule stage;
                    stage.setType (type);
                    stage.setVariant (variant);
                    // Targets are set before prepare, which jumps the smoothers to them, so no
                    // block here contains a ramp; the model is given the same targets before its
                    // own prepare.
                    stage.driveGain.setTargetValue (juce::Decibels::decibelsToGain (12.0f));
                    stage.mix.setTargetValue (1.0f);
                    stage.prepare (specAt (rate, 2, blockSize));

                    // The using declaration above makes this the shared model from the test
                    // headers, not the local one earlier in this file; it processes one frame
                    // across both channels per call.
                    ReferenceStage reference (type);
                    reference.setVariant (variant);
                    reference.setTargets (juce::Decibels::decibelsToGain (12.0f), 1.0f, 1.0f);
                    reference.prepare (rate, 2);

                    // decibelsToGain gives 0 at or below the -150 dB floor, so the -200 dBFS rows
                    // are pure silence and pure 0.25 DC.
                    const auto amplitude = juce::Decibels::decibelsToGain (signal.dBFS, -150.0f);
                    int n = 0;

                    for (int b = 0; b < numBlocks; ++b)
                    {
                        juce::AudioBuffer<float> buffer (2, blockSize);
                        for (int i = 0; i < blockSize; ++i, ++n)
                        {
                            const auto v = signal.offset + amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * signal.hz * n / rate);
                            buffer.setSample (0, i, v);
                            // Channel 1 carries the same signal at half level, and its tolerance
                            // is still set by channel 0's peak.
                            buffer.setSample (1, i, 0.5f * v);
                        }

                        // The output sums the input, the band and the curve's value, all of about the
                        // driven level, so a few ulps of the curve show at that level: a few ulps of
                        // the block's peak times the drive and the steepest curve slope (4.42).
                        const auto scale = buffer.getMagnitude (0, 0, blockSize) * 4.0f * 5.42f;
                        // The scale comes from channel 0 of the input before processing; for
                        // silence it is zero, so the stage must match the model exactly.
                        auto expected = buffer;
                        process (stage, buffer);
                        for (int i = 0; i < blockSize; ++i)
                            reference.processFrame (expected.getArrayOfWritePointers(), 2, i);

                        for (int ch = 0; ch < 2; ++ch)
                            for (int i = 0; i < blockSize; ++i)
                            {
                                const auto want = expected.getSample (ch, i);
                                const auto got = buffer.getSample (ch, i);
                                // At 0.25 DC the scale is 0.25 × 4 × 5.42 ≈ 5.4, so the allowed
                                // difference is about 4 × 1.19e-7 × 5.42 ≈ 2.6e-6.
                                ASSERT_LE (std::abs (got - want), 4.0f * std::numeric_limits<float>::epsilon() * scale)
                                    << signal.name << ", type " << type << ", variant " << variant << ", rate " << rate
                                    << ", channel " << ch << ", sample " << b * blockSize + i;
                            }
                    }
                }
            }
        }
    }
}

// The stage's midpoint evaluation takes each curve's slope on either side of zero for inputs
// below 1e-20 and remembers the last value: both must give the curve as defined to an ulp or
// two, from the smallest normal inputs up, for every curve.
TEST (DistortionModule, MidpointEvaluationIsTheCurveForTinyAndRepeatedInputs)
{
    for (int type = 0; type < 6; ++type)
    {
        for (int variant = 0; variant < getNumVariants (type); ++variant)
        {
            const auto curve = selectShaper (type, variant);
            const auto defined = pyrelith::test::referenceCurve (type, variant);
            DistortionModule::MidpointMemo memo;
            // The memo is reset with the curve before first use, and each call passes the curve
            // again with the input.
            memo.reset (curve);

            auto check = [&] (float x)
            {
                const auto want = defined (x);
                const auto got = memo (curve, x);
                // One ulp of the wanted value, measured upward from its magnitude; the check
                // allows two.
                const auto ulp = std::nextafter (std::abs (want), std::numeric_limits<float>::infinity()) - std::abs (want);
                ASSERT_LE (std::abs (got - want), 2.0f * ulp) << "type " << type << ", variant " << variant << " at " << x;
            };

            check (0.0f);
            // Starting at 1.2e-38, just above the smallest normal float, and growing 7% per step
            // to 1e-17 gives about 700 values, spanning both sides of the 1e-20 switch to the
            // slope form.
            for (float x = 1.2e-38f; x < 1.0e-17f; x *= 1.07f)
                for (const float v : { x, -x, x, -x })   // twice each: the second comes from the memo
                    check (v);
            // Repeated 0.3 and -2.0 exercise the memo at ordinary values, and 13 checks a value
            // outside ±12.
            for (const float x : { 0.3f, 0.3f, -2.0f, -2.0f, 13.0f })
                check (x);
        }
    }
}
