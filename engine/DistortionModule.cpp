/*
 * Runs one distortion stage: each channel's band between bandLow and bandHigh is optionally run
 * through that channel's tape cascade, scaled by the drive, shaped with the selected curve and its
 * shared antiderivative table, and put back in place of the dry band at the mix weight before
 * output gain. Nothing is processed until prepare has set up filters, smoothers and cascades; the
 * curve pointer and table are always chosen together in selectCurve.
 */
#include "DistortionModule.h"

#include <cmath>

DistortionModule::DistortionModule() noexcept
{
    setType (0);
}

void DistortionModule::setType (int newType) noexcept
{
    // Clamped to 0..5, so 9 selects type 5; the table pointer is refetched before selectCurve
    // reads it.
    type = juce::jlimit (0, AntiderivativeTables::numTypes - 1, newType);
    typeTables = AntiderivativeTables::forType (type);
    selectCurve();
}

void DistortionModule::selectCurve() noexcept
{
    // The variant is clamped by the engine; selectShaper clamps once more so the pointer and
    // the table can never disagree about which curve they stand for.
    shaper = selectShaper (type, variant);
    // With three variants, variant 5 is clamped to 2, the type's last table.
    antiderivative = typeTables + juce::jlimit (0, AntiderivativeTables::numVariants (type) - 1, variant);
}

void DistortionModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    preparedChannels = (int) spec.numChannels;

    bandLowFilter.prepare (spec);
    bandHighFilter.prepare (spec);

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

    // Snaps each smoother to its target, so the block after a reset starts at the set values
    // without a ramp.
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
    // Limited by preparedChannels and maxChannels so every channel index stays within what the
    // filters were prepared for and within the channels array.
    const auto numCh = juce::jmin ((int) block.getNumChannels(), maxChannels, preparedChannels);
    const auto numSamples = (int) block.getNumSamples();

    if (! prepared || numCh <= 0 || numSamples <= 0)
        return;

    float* channels[maxChannels] {};
    for (int ch = 0; ch < numCh; ++ch)
        channels[ch] = block.getChannelPointer ((size_t) ch);

    const bool ramping = driveGain.isSmoothing() || mix.isSmoothing() || outputGain.isSmoothing();
    // Dry only when nothing ramps and mix is exactly 0, so the whole block can skip shaping.
    const bool dry = ! ramping && mix.getTargetValue() == 0.0f;
    const bool cascade = usesTapeCascade();

    // One specialised loop per case keeps every per-block decision out of the sample loop.
    auto run = [&] (auto numChTag, auto cascadeTag)
    {
        constexpr int n = decltype (numChTag)::value;
        constexpr bool c = decltype (cascadeTag)::value;

        if (ramping)   processFrames<n, c, true, false>  (channels, numSamples);
        else if (dry)  processFrames<n, c, false, true>  (channels, numSamples);
        else           processFrames<n, c, false, false> (channels, numSamples);
    };

    using One = std::integral_constant<int, 1>;
    using Two = std::integral_constant<int, 2>;

    // Exactly two channels take the stereo loop; any other count runs the one-channel loop, which
    // processes channel 0 only.
    if (numCh == 2)
        cascade ? run (Two{}, std::true_type{}) : run (Two{}, std::false_type{});
    else
        cascade ? run (One{}, std::true_type{}) : run (One{}, std::false_type{});
}

template <int numCh, bool withCascade, bool ramping, bool dry>
void DistortionModule::processFrames (float* const* channels, int numSamples) noexcept
{
    const auto& table = *antiderivative;
    const auto curveAt = shaper;

    std::array<float, (size_t) numCh> x1 {}, fx1 {};
    // F of the carried input is recomputed from the current table, so a variant change between
    // blocks never mixes two curves.
    for (size_t ch = 0; ch < (size_t) numCh; ++ch)
    {
        x1[ch] = lastInput[ch];
        fx1[ch] = table.lookup (x1[ch]);   // F(x1) is carried from sample to sample
    }

    float d = driveGain.getTargetValue();
    float m = mix.getTargetValue();
    float g = outputGain.getTargetValue();

    for (int i = 0; i < numSamples; ++i)
    {
        if constexpr (ramping)
        {
            d = driveGain.getNextValue();
            m = mix.getNextValue();
            g = outputGain.getNextValue();
        }

        for (size_t ch = 0; ch < (size_t) numCh; ++ch)
        {
            const auto x = channels[ch][i];

            float low, high, band, rest;
            // The first split takes everything above bandLow; the second splits that at bandHigh,
            // leaving band between the two and rest above.
            bandLowFilter.processSample ((int) ch, x, low, high);
            bandHighFilter.processSample ((int) ch, high, band, rest);

            auto u = band;
            if constexpr (withCascade)
                u = static_cast<float> (tapeCascade[ch].processSample (static_cast<double> (band)));

            u *= d;

            if constexpr (dry)
            {
                // Mix is 0 for the whole block: the shaped band is weighted by 0, so only the
                // filter, cascade and previous-sample states need to move on.
                x1[ch] = u;
                channels[ch][i] = x * g;
            }
            else
            {
                float fu;
                // Given the previous driven input and its F, returns the shaped sample and leaves
                // F(u) in fu for the next one.
                const auto y = shapeSample (table, curveAt, u, x1[ch], fx1[ch], fu);
                x1[ch] = u;
                fx1[ch] = fu;
                // Only the band is replaced: x 0.5, band 0.2, y 0.3, m 0.5 and g 1 give 0.5 + 0.1
                // × 0.5 = 0.55.
                channels[ch][i] = (x + (y - band) * m) * g;
            }
        }
    }

    for (size_t ch = 0; ch < (size_t) numCh; ++ch)
        lastInput[ch] = x1[ch];
}
