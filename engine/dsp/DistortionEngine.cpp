#include "DistortionEngine.h"

#include "InputGuard.h"

#include <cmath>
#include <cstring>

namespace
{
std::uint64_t packEdges (float low, float high) noexcept
{
    std::uint32_t lo, hi;
    std::memcpy (&lo, &low, sizeof lo);
    std::memcpy (&hi, &high, sizeof hi);
    return (std::uint64_t) lo | ((std::uint64_t) hi << 32);
}

std::pair<float, float> unpackEdges (std::uint64_t packed) noexcept
{
    const auto lo = (std::uint32_t) (packed & 0xffffffffu);
    const auto hi = (std::uint32_t) (packed >> 32);
    float low, high;
    std::memcpy (&low, &lo, sizeof low);
    std::memcpy (&high, &hi, sizeof high);
    return { low, high };
}

/** Levels in dB become gains as 10^(dB x 0.05) in single precision, 0 at -100 dB or below
    (and for NaN). The top is held at +100 dB so no setter can hand the stages an infinity. */
float levelToGain (float dB) noexcept
{
    return juce::Decibels::decibelsToGain (juce::jmin (dB, 100.0f));
}

bool storeIfDifferent (std::atomic<float>& field, float value) noexcept
{
    return field.exchange (value) != value;
}

bool isValidStage (int index) noexcept
{
    return index >= 0 && index < DistortionEngine::numStages;
}

/** Rates the filters cannot work at are replaced: nothing finite and positive means the
    default 44.1 kHz, and very low rates are raised to 8 kHz, where the DC blocker's pole
    is still inside the unit circle and the shelves still fit below Nyquist. */
double usableSampleRate (double rate) noexcept
{
    if (! (rate > 0.0) || ! std::isfinite (rate))
        return 44100.0;
    return juce::jmax (rate, 8000.0);
}

constexpr float shelfQ = 0.707f;
} // namespace

DistortionEngine::DistortionEngine()
{
    for (auto& c : controls)
        c.band.store (packEdges (20.0f, 20000.0f));

    for (auto& set : stageSets)
        for (int i = 0; i < numStages; ++i)
            set[(size_t) i].setType (i);   // also builds the shared tables on first use, here
}

//==============================================================================
bool DistortionEngine::setIfChanged (std::atomic<float>& field, float value) noexcept
{
    if (std::isnan (value) || juce::approximatelyEqual (field.load(), value))
        return false;

    field.store (value);
    return true;
}

bool DistortionEngine::setLowCut (float hz) noexcept
{
    return setIfChanged (lowCut, juce::jlimit (20.0f, 2000.0f, hz));
}

bool DistortionEngine::setHighCut (float hz) noexcept
{
    return setIfChanged (highCut, juce::jlimit (1000.0f, 20000.0f, hz));
}

bool DistortionEngine::setTone (float percent) noexcept
{
    return setIfChanged (tone, juce::jlimit (-100.0f, 100.0f, percent));
}

bool DistortionEngine::setFocus (float percent) noexcept
{
    return setIfChanged (focus, juce::jlimit (0.0f, 100.0f, percent));
}

bool DistortionEngine::setOversampling (int choice)
{
    const int factor = factorForChoice (choice);

    if (oversamplingFactor.exchange (factor) == factor)
        return false;

    if (isPrepared())
    {
        updateLatency();

        if (onLatencyChanged)
            onLatencyChanged();
    }

    return true;
}

bool DistortionEngine::setModuleDrive (int moduleIndex, float dB) noexcept
{
    return isValidStage (moduleIndex) && storeIfDifferent (controls[(size_t) moduleIndex].drive, levelToGain (dB));
}

bool DistortionEngine::setModuleOutput (int moduleIndex, float dB) noexcept
{
    return isValidStage (moduleIndex) && storeIfDifferent (controls[(size_t) moduleIndex].output, levelToGain (dB));
}

bool DistortionEngine::setModuleMix (int moduleIndex, float amount) noexcept
{
    if (! isValidStage (moduleIndex) || std::isnan (amount))
        return false;

    return storeIfDifferent (controls[(size_t) moduleIndex].mix, juce::jlimit (0.0f, 1.0f, amount));
}

bool DistortionEngine::setModuleBand (int moduleIndex, float lowHz, float highHz) noexcept
{
    if (! isValidStage (moduleIndex))
        return false;

    // The request itself is kept, so that a later, higher stage rate can give back what a
    // lower one had to clamp away; what counts as a change is the clamped band.
    const auto rate = stageRate();
    const auto previous = unpackEdges (controls[(size_t) moduleIndex].band.exchange (packEdges (lowHz, highHz)));
    const auto before = clampBand (previous.first, previous.second, rate);
    const auto after = clampBand (lowHz, highHz, rate);

    return ! (juce::approximatelyEqual (before.getStart(), after.getStart())
              && juce::approximatelyEqual (before.getEnd(), after.getEnd()));
}

bool DistortionEngine::setModuleVariant (int moduleIndex, int variant) noexcept
{
    if (! isValidStage (moduleIndex))
        return false;

    const auto maxIndex = AntiderivativeTables::numVariants (moduleIndex) - 1;
    const auto v = variant < 0 ? 0 : juce::jmin (maxIndex, variant);
    return controls[(size_t) moduleIndex].variant.exchange (v) != v;
}

//==============================================================================
float DistortionEngine::getModuleDriveTarget (int i) const noexcept
{
    return isValidStage (i) ? controls[(size_t) i].drive.load (std::memory_order_relaxed) : 0.0f;
}

float DistortionEngine::getModuleMixTarget (int i) const noexcept
{
    return isValidStage (i) ? controls[(size_t) i].mix.load (std::memory_order_relaxed) : 0.0f;
}

float DistortionEngine::getModuleOutputTarget (int i) const noexcept
{
    return isValidStage (i) ? controls[(size_t) i].output.load (std::memory_order_relaxed) : 0.0f;
}

int DistortionEngine::getModuleVariant (int i) const noexcept
{
    return isValidStage (i) ? controls[(size_t) i].variant.load (std::memory_order_relaxed) : 0;
}

juce::Range<float> DistortionEngine::getModuleBand (int i) const noexcept
{
    if (! isValidStage (i))
        return {};

    const auto edges = unpackEdges (controls[(size_t) i].band.load());
    return clampBand (edges.first, edges.second, stageRate());
}

juce::Range<float> DistortionEngine::clampBand (float lowHz, float highHz, double rate) noexcept
{
    const auto nyquist = static_cast<float> (rate * 0.5);
    // Written so that a NaN edge lands on the upper limit rather than passing through.
    const auto low = lowHz < 20.0f ? 20.0f : std::min (0.9f * nyquist, lowHz);
    const auto minHigh = 1.05f * low;
    const auto high = highHz < minHigh ? minHigh : std::min (0.95f * nyquist, highHz);
    return { low, high };
}

const DistortionModule& DistortionEngine::getModule (int i) const noexcept
{
    return stageSets[(size_t) factorIndex (activeFactor)][(size_t) juce::jlimit (0, numStages - 1, i)];
}

double DistortionEngine::stageRate() const noexcept
{
    return getSampleRate() * getOversamplingFactor();
}

int DistortionEngine::getMaximumLatency() const noexcept
{
    int maximum = 0;

    for (const auto& latency : latencyOfFactor)
        maximum = juce::jmax (maximum, latency.load());

    return maximum;
}

// Read, store, read again: a factor changed on another thread between the read and the store
// would otherwise leave the latency of the factor before it.
void DistortionEngine::updateLatency() noexcept
{
    for (auto factor = oversamplingFactor.load();;)
    {
        latencySamples.store (latencyOfFactor[(size_t) factorIndex (factor)].load());
        const auto again = oversamplingFactor.load();

        if (again == factor)
            return;

        factor = again;
    }
}

//==============================================================================
void DistortionEngine::prepare (double newSampleRate, int newBlockSize, int newNumChannels)
{
    const auto rate = usableSampleRate (newSampleRate);
    sampleRate.store (rate);
    preparedRate = rate;
    blockSize = juce::jmax (1, newBlockSize);
    numChannels = juce::jmax (1, newNumChannels);

    using OS = juce::dsp::Oversampling<float>;
    oversampler2x = std::make_unique<OS> ((size_t) numChannels, 1, OS::filterHalfBandPolyphaseIIR, true, false);
    oversampler4x = std::make_unique<OS> ((size_t) numChannels, 2, OS::filterHalfBandPolyphaseIIR, true, false);
    oversampler2x->initProcessing ((size_t) blockSize);
    oversampler4x->initProcessing ((size_t) blockSize);

    latencyOfFactor[0].store (0);
    latencyOfFactor[1].store (juce::roundToInt (oversampler2x->getLatencyInSamples()));
    latencyOfFactor[2].store (juce::roundToInt (oversampler4x->getLatencyInSamples()));

    const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, (juce::uint32) numChannels };
    lowCutFilter.prepare (spec);
    highCutFilter.prepare (spec);
    lowCutFilter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    highCutFilter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    focusFilter.prepare (spec);
    toneLowShelf.prepare (spec);
    toneHighShelf.prepare (spec);

    dcBlocker.prepare (rate);

    applyFilterSettings (true);

    // Every factor gets its own fully prepared stage set, so switching later is only an index.
    for (int f = 0; f < numFactors; ++f)
    {
        const int factor = 1 << f;
        const juce::dsp::ProcessSpec stageSpec { rate * factor, (juce::uint32) (blockSize * factor), (juce::uint32) numChannels };

        for (int i = 0; i < numStages; ++i)
        {
            auto& stage = stageSets[(size_t) f][(size_t) i];
            syncStage (stage, controls[(size_t) i], stageSpec.sampleRate);
            stage.prepare (stageSpec);
        }
    }

    activeFactor = getOversamplingFactor();
    prepared.store (true, std::memory_order_release);
    updateLatency();
}

//==============================================================================
void DistortionEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    // Before anything keeps state: one bad sample must not stay in the filters.
    guardInput (buffer);

    if (! isPrepared())
        return;

    pickUpChanges();

    const auto channels = juce::jmin (buffer.getNumChannels(), numChannels);
    const auto numSamples = buffer.getNumSamples();

    if (channels <= 0 || numSamples <= 0)
        return;

    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) channels, (size_t) numSamples);

    // A host may hand over more samples than it announced; the oversamplers only have room
    // for the announced block, so longer buffers are processed in pieces of that size.
    for (int start = 0; start < numSamples; start += blockSize)
    {
        auto chunk = block.getSubBlock ((size_t) start, (size_t) juce::jmin (blockSize, numSamples - start));
        processChunk (chunk);
    }
}

void DistortionEngine::pickUpChanges() noexcept
{
    const auto factor = getOversamplingFactor();
    auto& stages = stageSets[(size_t) factorIndex (factor)];
    const auto rate = preparedRate * factor;

    if (factor != activeFactor)
    {
        // The set for the new factor was prepared for its rate in prepare(); bring its
        // targets up to date, then clear it as a re-preparation would.
        activeFactor = factor;

        for (int i = 0; i < numStages; ++i)
        {
            syncStage (stages[(size_t) i], controls[(size_t) i], rate);
            stages[(size_t) i].reset();
        }
    }
    else
    {
        for (int i = 0; i < numStages; ++i)
            syncStage (stages[(size_t) i], controls[(size_t) i], rate);
    }

    applyFilterSettings (false);
}

void DistortionEngine::syncStage (DistortionModule& stage, const StageControls& c, double rate) noexcept
{
    stage.driveGain.setTargetValue (c.drive.load (std::memory_order_relaxed));
    stage.mix.setTargetValue (c.mix.load (std::memory_order_relaxed));
    stage.outputGain.setTargetValue (c.output.load (std::memory_order_relaxed));

    const auto edges = unpackEdges (c.band.load (std::memory_order_relaxed));
    const auto band = clampBand (edges.first, edges.second, rate);

    if (! juce::approximatelyEqual (band.getStart(), stage.getBandLow())
        || ! juce::approximatelyEqual (band.getEnd(), stage.getBandHigh()))
        stage.setBand (band.getStart(), band.getEnd());

    const auto variant = c.variant.load (std::memory_order_relaxed);

    if (variant != stage.getVariant())
        stage.setVariant (variant);
}

float DistortionEngine::limitCutoff (float hz) const noexcept
{
    // The state-variable filters turn unstable for a cutoff at or above Nyquist, which a
    // 20 kHz high cut reaches at host rates below 40 kHz: keep them where the stages' band
    // edges end, 0.95 x Nyquist.
    return juce::jmin (hz, static_cast<float> (preparedRate * 0.475));
}

void DistortionEngine::applyFilterSettings (bool force) noexcept
{
    const auto lc = getLowCut();
    const auto hc = getHighCut();
    const auto t = getTone();
    const auto f = getFocus();

    if (force || lc != appliedLowCut)
        lowCutFilter.setCutoffFrequency (limitCutoff (appliedLowCut = lc));

    if (force || hc != appliedHighCut)
        highCutFilter.setCutoffFrequency (limitCutoff (appliedHighCut = hc));

    if (force || f != appliedFocus)
        designFocusShelf (appliedFocus = f);

    if (force || t != appliedTone)
        designToneShelves (appliedTone = t);
}

void DistortionEngine::designFocusShelf (float focusPercent) noexcept
{
    // Fixed-size design assigned into the existing coefficient object: no allocation, so
    // this is fine on the audio thread.
    const auto gainDb = (focusPercent / 100.0f) * 6.0f;
    *focusFilter.state = juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (
        preparedRate, 2000.0f, shelfQ, juce::Decibels::decibelsToGain (gainDb));
}

void DistortionEngine::designToneShelves (float tonePercent) noexcept
{
    const auto t = (tonePercent / 100.0f) * 6.0f;

    *toneHighShelf.state = juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (
        preparedRate, 700.0f, shelfQ, juce::Decibels::decibelsToGain (t));

    // The low shelf is the classic cookbook design written out in single precision, with
    // the 700 Hz corner as the float constant 2 pi x 700 over the float rate.
    const auto G = juce::Decibels::decibelsToGain (-t);
    const auto A = std::sqrt (std::max (1.0e-15f, G));
    const auto w = 4398.23f / static_cast<float> (preparedRate);
    const auto c = std::cos (w);
    const auto beta = std::sin (w) * std::sqrt (A) / shelfQ;

    const std::array<float, 6> lowShelf {
        A * ((A + 1.0f) - (A - 1.0f) * c + beta),
        2.0f * A * ((A - 1.0f) - (A + 1.0f) * c),
        A * ((A + 1.0f) - (A - 1.0f) * c - beta),
        (A + 1.0f) + (A - 1.0f) * c + beta,
        -2.0f * ((A - 1.0f) + (A + 1.0f) * c),
        (A + 1.0f) + (A - 1.0f) * c - beta
    };

    *toneLowShelf.state = lowShelf;   // normalised by a0, into the existing storage
}

//==============================================================================
void DistortionEngine::processChunk (juce::dsp::AudioBlock<float>& block) noexcept
{
    juce::dsp::ProcessContextReplacing<float> context (block);
    lowCutFilter.process (context);
    highCutFilter.process (context);
    focusFilter.process (context);

    if (activeFactor == 1)
    {
        runStages (block);
    }
    else
    {
        auto& oversampler = activeFactor == 2 ? *oversampler2x : *oversampler4x;
        auto up = oversampler.processSamplesUp (block);
        runStages (up);
        oversampler.processSamplesDown (block);
    }

    toneLowShelf.process (context);
    toneHighShelf.process (context);
    dcBlocker.process (block);
}

void DistortionEngine::runStages (juce::dsp::AudioBlock<float>& block) noexcept
{
    auto stageBlock = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t) DistortionModule::maxChannels));

    auto& set = stageSets[(size_t) factorIndex (activeFactor)];
    std::array<DistortionModule*, numStages> series {};

    for (size_t i = 0; i < series.size(); ++i)
        series[i] = &set[i];

    DistortionModule::processSeries (series.data(), numStages, stageBlock);
}
