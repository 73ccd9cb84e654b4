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
    updateDspFromParameters();
    setLatencySamples (engine.latencySamples);
    prepared = true;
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

    engine.process (buffer);

    updatePeakMeter (buffer, peakLevel, clipped);
    analyser.pushBlock (buffer);
}

const FilmstripStore& QZPyrelithAudioProcessor::getFilmstrips()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! filmstrips.loaded)
        filmstrips.load (findResourcesFolder());

    return filmstrips;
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

void QZPyrelithAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Runs on whatever thread changed the parameter, the audio thread included: every engine
    // setter called here only stores atomics (see DistortionEngine).
    if (! prepared.load())
        return;

    const auto& r = routes;

    if (parameterID == r.lowCut)          { engine.setLowCut (newValue); return; }
    if (parameterID == r.highCut)         { engine.setHighCut (newValue); return; }
    if (parameterID == r.tone)            { engine.setTone (newValue); return; }
    if (parameterID == r.focus)           { engine.setFocus (newValue); return; }
    if (parameterID == r.oversample)      { engine.setOversampling (juce::roundToInt (newValue)); return; }

    for (int i = 0; i < (int) r.stages.size(); ++i)
    {
        const auto& s = r.stages[(size_t) i];

        if (parameterID == s.drive)       { engine.setModuleDrive (i, newValue); return; }
        if (parameterID == s.mix)         { engine.setModuleMix (i, newValue * 0.01f); return; }
        if (parameterID == s.out)         { engine.setModuleOutput (i, newValue); return; }
        if (parameterID == s.var)         { engine.setModuleVariant (i, juce::roundToInt (newValue)); return; }
        if (parameterID == s.lo || parameterID == s.hi) { applyModuleBand (i); return; }
    }
}

// Both edges come from the parameter state, whichever one moved, so the engine always gets
// a consistent pair.
void QZPyrelithAudioProcessor::applyModuleBand (int stageIndex) noexcept
{
    const auto& s = routes.stages[(size_t) stageIndex];
    engine.setModuleBand (stageIndex, s.loValue->load(), s.hiValue->load());
}

void QZPyrelithAudioProcessor::updateDspFromParameters()
{
    const auto& r = routes;

    engine.setLowCut (r.lowCutValue->load());
    engine.setHighCut (r.highCutValue->load());
    engine.setTone (r.toneValue->load());
    engine.setFocus (r.focusValue->load());
    engine.setOversampling (juce::roundToInt (r.oversampleValue->load()));

    for (int i = 0; i < (int) r.stages.size(); ++i)
    {
        const auto& s = r.stages[(size_t) i];
        engine.setModuleDrive (i, s.driveValue->load());
        engine.setModuleMix (i, s.mixValue->load() * 0.01f);
        engine.setModuleOutput (i, s.outValue->load());
        applyModuleBand (i);
        engine.setModuleVariant (i, juce::roundToInt (s.varValue->load()));
    }
}

// JUCE's format wrappers create every instance through this entry point.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QZPyrelithAudioProcessor();
}
