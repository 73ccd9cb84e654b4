#pragma once

#include "DcBlocker.h"
#include "DistortionModule.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

/** The whole signal path: low cut, high cut and focus shelf at the host rate, the six
    distortion stages in series (at the host rate or inside a 2x/4x oversampler), the tone
    tilt shelves and a DC blocker.

    Hand-over between parameter threads and the audio thread
    ---------------------------------------------------------
    Parameter changes reach the setters on any thread: the message thread, host threads and,
    in the VST3 module, the audio thread itself just before a block. So every setter is a
    few atomic stores and nothing else: it clamps, applies the change test against the value
    it stored last and stores the new value. It never touches a filter, a stage or a
    coefficient object, and it never allocates or blocks.

    The audio thread owns every DSP object. At the start of each block it reads the stored
    values once and brings its objects up to date with cheap, bounded, allocation-free work:
    cutoff changes (a tangent or two), shelf coefficients designed from fixed-size math
    straight into the filters' existing coefficient storage, smoothed-value targets, band
    retuning, and a variant change as a switch to another of the shared, read-only
    antiderivative tables. A pair of band edges travels as one 64-bit atomic, so the two
    edges always belong together; a variant and its table are chosen together by the
    thread that uses them. Each block therefore runs with the values last stored before it
    started, and nothing is ever seen half written.

    An oversampling change is the only heavy one, so it is made light: prepare() builds both
    oversamplers and three complete sets of six stages, one per factor, each prepared for its
    own rate. A factor change is then an index switch on the audio thread plus a reset of
    the newly active set (filter states, previous samples, smoothing ramps), exactly what a
    re-preparation at that rate would leave behind. The stage set and the oversampler are
    picked from the same factor value, so stages never run at a rate other than the one
    they were prepared for. The setter itself only computes the new latency (from values
    prepare() stored) and calls onLatencyChanged on its own thread.

    Band edges are kept as requested and clamped against the rate of the set that runs
    them, so a change of factor re-applies the clamp and a later change back loses nothing.

    prepare() is the host's business and never runs concurrently with process().
*/
class DistortionEngine
{
public:
    static constexpr int numStages = 6;

    DistortionEngine();

    /** Called on the thread that changed the factor, after the change, when prepared. */
    std::function<void()> onLatencyChanged;

    /** Latency added by the active oversampler, in host samples. */
    std::atomic<int> latencySamples { 0 };

    void prepare (double sampleRate, int blockSize, int numChannels);

    /** Processes the buffer in place. Its samples pass guardInput first, prepared or not: a
        NaN or infinite sample counts as silence and one beyond +80 dBFS is limited to it. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    //==============================================================================
    // Setters: any thread, lock-free, allocation-free. Each returns whether it changed the
    // stored value (a false return means nothing will be recomputed). Their loads and stores
    // are sequentially consistent, so that a caller who reads a parameter again after storing
    // it can rely on seeing any write whose own store came before its store (see
    // SettlingStore).

    /** Stores value unless juce::approximatelyEqual finds it equal to the field; a NaN is
        ignored so no filter is ever designed from one. */
    static bool setIfChanged (std::atomic<float>& field, float value) noexcept;

    bool setLowCut (float hz) noexcept;              // 20..2000 Hz
    bool setHighCut (float hz) noexcept;             // 1000..20000 Hz
    bool setTone (float percent) noexcept;           // -100..100
    bool setFocus (float percent) noexcept;          // 0..100
    bool setOversampling (int choice);               // <= 0: off, 1: 2x, else 4x
    bool setModuleDrive (int moduleIndex, float dB) noexcept;
    bool setModuleOutput (int moduleIndex, float dB) noexcept;
    bool setModuleMix (int moduleIndex, float amount) noexcept;   // factor 0..1
    bool setModuleBand (int moduleIndex, float lowHz, float highHz) noexcept;
    bool setModuleVariant (int moduleIndex, int variant) noexcept;

    //==============================================================================
    // The stored (handed-over) values; any thread.
    float getLowCut() const noexcept                 { return lowCut.load (std::memory_order_relaxed); }
    float getHighCut() const noexcept                { return highCut.load (std::memory_order_relaxed); }
    float getTone() const noexcept                   { return tone.load (std::memory_order_relaxed); }
    float getFocus() const noexcept                  { return focus.load (std::memory_order_relaxed); }
    int getOversamplingFactor() const noexcept       { return oversamplingFactor.load (std::memory_order_relaxed); }
    bool isPrepared() const noexcept                 { return prepared.load (std::memory_order_acquire); }
    double getSampleRate() const noexcept            { return sampleRate.load (std::memory_order_relaxed); }
    /** The largest latency any factor adds at the prepared rate, in host samples. */
    int getMaximumLatency() const noexcept;
    float getModuleDriveTarget (int moduleIndex) const noexcept;
    float getModuleMixTarget (int moduleIndex) const noexcept;
    float getModuleOutputTarget (int moduleIndex) const noexcept;
    int getModuleVariant (int moduleIndex) const noexcept;
    /** The band as the stage runs it at the current factor. */
    juce::Range<float> getModuleBand (int moduleIndex) const noexcept;

    /** Band edges clamped against a stage rate: low to 20 .. 0.9 x Nyquist, high to
        1.05 x low .. 0.95 x Nyquist. The one rule for the band a stage plays: the editor shows
        bands through it too. */
    static juce::Range<float> clampBand (float lowHz, float highHz, double stageRate) noexcept;

    /** The oversampling factor of an oversampling choice: off, 2x, and 4x for any higher. */
    static constexpr int factorForChoice (int choice) noexcept  { return choice <= 0 ? 1 : (choice == 1 ? 2 : 4); }

    //==============================================================================
    // The audio side, for inspection between blocks on the processing thread.
    const DistortionModule& getModule (int moduleIndex) const noexcept;
    const juce::dsp::IIR::Coefficients<float>& getFocusShelf() const noexcept     { return *focusFilter.state; }
    const juce::dsp::IIR::Coefficients<float>& getToneLowShelf() const noexcept   { return *toneLowShelf.state; }
    const juce::dsp::IIR::Coefficients<float>& getToneHighShelf() const noexcept  { return *toneHighShelf.state; }
    float getLowCutFilterFrequency() const noexcept  { return lowCutFilter.getCutoffFrequency(); }
    float getHighCutFilterFrequency() const noexcept { return highCutFilter.getCutoffFrequency(); }
    float getDcBlockerCoeff() const noexcept         { return dcBlocker.getCoefficient(); }

private:
    using Shelf = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
    using StageSet = std::array<DistortionModule, numStages>;

    struct StageControls
    {
        std::atomic<float> drive { 1.0f };
        std::atomic<float> mix { 0.0f };
        std::atomic<float> output { 1.0f };
        std::atomic<std::uint64_t> band;    // requested edges, both floats in one word
        std::atomic<int> variant { 0 };
    };

    static constexpr int numFactors = 3;    // 1x, 2x, 4x
    static int factorIndex (int factor) noexcept     { return factor >= 4 ? 2 : (factor == 2 ? 1 : 0); }
    double stageRate() const noexcept;
    void updateLatency() noexcept;

    // Audio side (and prepare)
    void pickUpChanges() noexcept;
    void applyFilterSettings (bool force) noexcept;
    void syncStage (DistortionModule& stage, const StageControls& controls, double rate) noexcept;
    void processChunk (juce::dsp::AudioBlock<float>& block) noexcept;
    void runStages (juce::dsp::AudioBlock<float>& block) noexcept;
    void designFocusShelf (float focusPercent) noexcept;
    void designToneShelves (float tonePercent) noexcept;
    float limitCutoff (float hz) const noexcept;

    // Handed-over values, written by the setters on any thread.
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> oversamplingFactor { 2 };
    std::atomic<bool> prepared { false };
    std::atomic<float> lowCut { 20.0f };
    std::atomic<float> highCut { 20000.0f };
    std::atomic<float> tone { 0.0f };
    std::atomic<float> focus { 0.0f };
    std::array<StageControls, numStages> controls;
    std::array<std::atomic<int>, numFactors> latencyOfFactor {};

    // Owned by prepare() and the audio thread.
    int blockSize = 512;
    int numChannels = 2;
    double preparedRate = 44100.0;
    int activeFactor = 2;
    float appliedLowCut = 0.0f, appliedHighCut = 0.0f, appliedTone = 0.0f, appliedFocus = 0.0f;

    juce::dsp::StateVariableTPTFilter<float> lowCutFilter;
    juce::dsp::StateVariableTPTFilter<float> highCutFilter;
    Shelf focusFilter;
    Shelf toneLowShelf;
    Shelf toneHighShelf;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler2x;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler4x;
    std::array<StageSet, numFactors> stageSets;
    DcBlocker dcBlocker;
};
