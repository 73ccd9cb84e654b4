#include "QZPyrelithAudioProcessor.h"

#include "ParameterIds.h"
#include "ParameterLayout.h"
#include "PeakMeter.h"
#include "QZPyrelithAudioProcessorEditor.h"
#include "StateBlob.h"

namespace
{
// The 41 routed parameters, in registration order: every parameter except the preset index,
// whose changes must never reach the engine.
juce::StringArray routedParameterIDs()
{
    juce::StringArray ids;

    for (int stage = 0; stage < numStages; ++stage)
        ids.addArray ({ driveParamID (stage), mixParamID (stage), outParamID (stage),
                        loParamID (stage), hiParamID (stage), varParamID (stage) });

    ids.addArray ({ lowCutParamID, highCutParamID, toneParamID, focusParamID, oversampleParamID });
    return ids;
}
} // namespace

QZPyrelithAudioProcessor::QZPyrelithAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    engine.onLatencyChanged = [this] { latencyReporter.latencyChanged(); };

    for (const auto& id : routedParameterIDs())
        parameters.addParameterListener (id, this);
}

QZPyrelithAudioProcessor::~QZPyrelithAudioProcessor()
{
    for (const auto& id : routedParameterIDs())
        parameters.removeParameterListener (id, this);
}

const juce::String QZPyrelithAudioProcessor::getName() const
{
    return "Pyrelith Distortion FX Suite";
}

// Hosts (and the VST3 validator) reject a program list whose only entry has no name.
const juce::String QZPyrelithAudioProcessor::getProgramName (int)
{
    return "Default";
}

void QZPyrelithAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate = newSampleRate;
    engine.prepare (newSampleRate, maximumExpectedSamplesPerBlock, getTotalNumInputChannels());
    bypassSwitch.prepare (newSampleRate, maximumExpectedSamplesPerBlock, getTotalNumInputChannels(), engine.getMaximumLatency());
    updateDspFromParameters();
    latencyReporter.reportNow();
    prepared = true;

    // A change made on another thread while this ran found the processor not prepared and was
    // not routed; reading every value again once it is prepared takes it in.
    updateDspFromParameters();
}

void QZPyrelithAudioProcessor::releaseResources()
{
    prepared = false;
}

void QZPyrelithAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    midiLearn.processMidi (midiMessages);

    juce::ScopedNoDenormals noDenormals;

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    bypassSwitch.process (buffer, engine, false, latencyReporter.getReportedLatency());

    updatePeakMeter (buffer, peakLevel, clipped);
    analyser.pushBlock (buffer);
}

// Hosts keep compensating the latency while a plug-in is bypassed, so the bypassed audio is
// delayed by the latency they were told. The engine goes on unheard; MIDI learn, the meter and
// the analyser rest.
void QZPyrelithAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    bypassSwitch.process (buffer, engine, true, latencyReporter.getReportedLatency());
}

const FilmstripStore& QZPyrelithAudioProcessor::getFilmstrips()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! filmstrips.loaded)
        filmstrips.load (findResourcesFolder());

    return filmstrips;
}

double QZPyrelithAudioProcessor::getStageRate() const noexcept
{
    return sampleRate.load() * DistortionEngine::factorForChoice (juce::roundToInt (routes.oversampleValue->load()));
}

juce::Range<float> QZPyrelithAudioProcessor::bandPlayedFor (float lowHz, float highHz) const noexcept
{
    return DistortionEngine::clampBand (lowHz, highHz, getStageRate());
}

juce::Range<float> QZPyrelithAudioProcessor::getPlayedBand (int stageIndex) const noexcept
{
    const auto& stage = routes.stages[(size_t) juce::jlimit (0, (int) routes.stages.size() - 1, stageIndex)];
    return bandPlayedFor (stage.loValue->load(), stage.hiValue->load());
}

juce::AudioProcessorEditor* QZPyrelithAudioProcessor::createEditor()
{
    return new QZPyrelithAudioProcessorEditor (*this, parameters);
}

// The MIDI learn manager's tree lock is held around the copy and the replacement so that a
// mapping change on the message thread never edits the tree while a host thread saves or
// restores it.
void QZPyrelithAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock treeLock (midiLearn.getStateTreeLock());

    if (const auto xml = parameters.copyState().createXml())
        StateBlob::write (*xml, destData);
}

// All or nothing: a refused blob changes nothing; an accepted one replaces the tree, pushes
// every value into the engine (prepared or not) and then makes the tree's mappings active.
void QZPyrelithAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock treeLock (midiLearn.getStateTreeLock());
    const auto newState = StateBlob::readState (data, sizeInBytes, parameters.state.getType());

    if (! newState.isValid())
        return;

    parameters.replaceState (newState);
    updateDspFromParameters();
    midiLearn.loadMappings();
    stateRestoreCount.fetch_add (1, std::memory_order_release);
}

bool QZPyrelithAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

// Runs on whatever thread changed the parameter, the audio thread included: every engine
// setter called here only stores atomics (see DistortionEngine). The value handed in is not
// used: each route reads the parameter's current value and stores it until it settles, so a
// call overtaken by another thread's cannot leave its older value in the engine.
void QZPyrelithAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    if (! prepared.load())
        return;

    const auto& r = routes;

    if (parameterID == r.lowCut)          { applyLowCut(); return; }
    if (parameterID == r.highCut)         { applyHighCut(); return; }
    if (parameterID == r.tone)            { applyTone(); return; }
    if (parameterID == r.focus)           { applyFocus(); return; }
    if (parameterID == r.oversample)      { applyOversampling(); return; }

    for (int i = 0; i < (int) r.stages.size(); ++i)
    {
        const auto& s = r.stages[(size_t) i];

        if (parameterID == s.drive)       { applyModuleDrive (i); return; }
        if (parameterID == s.mix)         { applyModuleMix (i); return; }
        if (parameterID == s.out)         { applyModuleOutput (i); return; }
        if (parameterID == s.var)         { applyModuleVariant (i); return; }
        if (parameterID == s.lo || parameterID == s.hi) { applyModuleBand (i); return; }
    }
}

void QZPyrelithAudioProcessor::updateDspFromParameters()
{
    applyLowCut();
    applyHighCut();
    applyTone();
    applyFocus();
    applyOversampling();

    for (int i = 0; i < (int) routes.stages.size(); ++i)
    {
        applyModuleDrive (i);
        applyModuleMix (i);
        applyModuleOutput (i);
        applyModuleBand (i);
        applyModuleVariant (i);
    }
}

template <typename Store>
void QZPyrelithAudioProcessor::settle (const std::atomic<float>* value, Store&& store)
{
    settlingStore ([value] { return value->load(); }, std::forward<Store> (store));
}

void QZPyrelithAudioProcessor::applyLowCut()
{
    settle (routes.lowCutValue, [this] (float hz) { engine.setLowCut (hz); });
}

void QZPyrelithAudioProcessor::applyHighCut()
{
    settle (routes.highCutValue, [this] (float hz) { engine.setHighCut (hz); });
}

void QZPyrelithAudioProcessor::applyTone()
{
    settle (routes.toneValue, [this] (float percent) { engine.setTone (percent); });
}

void QZPyrelithAudioProcessor::applyFocus()
{
    settle (routes.focusValue, [this] (float percent) { engine.setFocus (percent); });
}

void QZPyrelithAudioProcessor::applyOversampling()
{
    settle (routes.oversampleValue, [this] (float choice) { engine.setOversampling (juce::roundToInt (choice)); });
}

void QZPyrelithAudioProcessor::applyModuleDrive (int stageIndex)
{
    settle (routes.stages[(size_t) stageIndex].driveValue, [this, stageIndex] (float dB) { engine.setModuleDrive (stageIndex, dB); });
}

void QZPyrelithAudioProcessor::applyModuleMix (int stageIndex)
{
    settle (routes.stages[(size_t) stageIndex].mixValue, [this, stageIndex] (float percent) { engine.setModuleMix (stageIndex, percent * 0.01f); });
}

void QZPyrelithAudioProcessor::applyModuleOutput (int stageIndex)
{
    settle (routes.stages[(size_t) stageIndex].outValue, [this, stageIndex] (float dB) { engine.setModuleOutput (stageIndex, dB); });
}

void QZPyrelithAudioProcessor::applyModuleVariant (int stageIndex)
{
    settle (routes.stages[(size_t) stageIndex].varValue, [this, stageIndex] (float variant) { engine.setModuleVariant (stageIndex, juce::roundToInt (variant)); });
}

// Both edges come from the parameter state, whichever one moved, and travel as one pair, so the
// engine always gets a consistent band, and the pair settles like a single value.
void QZPyrelithAudioProcessor::applyModuleBand (int stageIndex)
{
    const auto& s = routes.stages[(size_t) stageIndex];

    settlingStore ([&s] { return std::array<float, 2> { s.loValue->load(), s.hiValue->load() }; },
                   [this, stageIndex] (const std::array<float, 2>& band) { engine.setModuleBand (stageIndex, band[0], band[1]); });
}

// JUCE's format wrappers create every instance through this entry point.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QZPyrelithAudioProcessor();
}
