#pragma once

#include "BypassSwitch.h"
#include "DistortionEngine.h"
#include "FilmstripStore.h"
#include "LatencyReporter.h"
#include "MidiLearnManager.h"
#include "ParameterRoutes.h"
#include "SettlingStore.h"
#include "SpectrumAnalyser.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// One plug-in instance: owns the parameters, the signal path, the editor-facing meters and
// analyser block, and the MIDI learn state for its whole life.
class QZPyrelithAudioProcessor : public juce::AudioProcessor,
                                 public juce::AudioProcessorValueTreeState::Listener
{
public:
    QZPyrelithAudioProcessor();
    ~QZPyrelithAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    // The wrappers' bypass: the input delayed by the reported latency, with the engine kept
    // running unheard so that switching back continues where it would have been.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void updateDspFromParameters();

    // The skin images, read from disk at the first call and shared by every later editor of this
    // instance. Message thread only.
    const FilmstripStore& getFilmstrips();

    // The rate the stages run at: the host's sample rate times the factor the oversampling
    // parameter chooses.
    double getStageRate() const noexcept;

    // The band a stage plays for these edges: the engine's own clamps at the stage rate.
    juce::Range<float> bandPlayedFor (float lowHz, float highHz) const noexcept;

    // The band stage stageIndex plays for its edge parameters. Read from the parameters rather
    // than from the engine, which takes them only while prepared, so any thread may ask.
    juce::Range<float> getPlayedBand (int stageIndex) const noexcept;

    juce::AudioProcessorValueTreeState parameters;
    DistortionEngine engine;
    SpectrumAnalyser analyser;
    std::atomic<bool> prepared { false };
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<float> peakLevel { 0.0f };
    std::atomic<bool> clipped { false };
    FilmstripStore filmstrips;
    MidiLearnManager midiLearn { parameters };

    // How many states the host has restored. An open editor compares it with the count it saw
    // last, so that it learns of a restore without the restoring thread waiting on anything.
    std::atomic<juce::uint32> stateRestoreCount { 0 };

    // How parameter values reach the engine; public so that tests can widen its window.
    SettlingStore settlingStore;

private:
    template <typename Store>
    void settle (const std::atomic<float>* value, Store&& store);

    void applyLowCut();
    void applyHighCut();
    void applyTone();
    void applyFocus();
    void applyOversampling();
    void applyModuleDrive (int stageIndex);
    void applyModuleMix (int stageIndex);
    void applyModuleOutput (int stageIndex);
    void applyModuleBand (int stageIndex);
    void applyModuleVariant (int stageIndex);

    const ParameterRoutes routes { parameters };
    LatencyReporter latencyReporter { *this, engine.latencySamples };
    BypassSwitch bypassSwitch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QZPyrelithAudioProcessor)
};
