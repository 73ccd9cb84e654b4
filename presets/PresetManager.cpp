#include "PresetManager.h"

#include "ParameterIds.h"
#include "PresetFileReader.h"
#include "QZPyrelithAudioProcessor.h"
#include "StateBlob.h"

#include <cmath>

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
const juce::Identifier parameterType { "PARAM" };
const juce::String defaultPresetName { "Default" };

// Far above what a value loses on its way through a saved state or a preset file and back
// (float rounding), well below the smallest step of a stepped knob (0.1 of 200 % is 5e-4).
constexpr float presetMatchTolerance = 1.0e-5f;
} // namespace

PresetManager::PresetManager (QZPyrelithAudioProcessor& processorToControl)
    : processor (processorToControl)
{
    buildFactoryPresets();

    presetFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (folderName);

    // Whatever already exists under the name, a plain file included, is left as it is; a
    // folder that cannot be created is only noticed when a file dialog opens there.
    if (! presetFolder.exists())
        presetFolder.createDirectory();
}

void PresetManager::loadFactoryPreset (int index)
{
    if (index < 0 || index >= static_cast<int> (factoryPresets.size()))
        return;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ranged->setValueNotifyingHost (ranged->getDefaultValue());

    for (const auto& [parameterID, value] : factoryPresets[(size_t) index].values)
        if (auto* parameter = processor.parameters.getParameter (parameterID))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

    currentPresetName = factoryPresets[(size_t) index].name;
    currentPresetIndex = index;
    setPresetIndexParameter (static_cast<float> (index));
}

void PresetManager::loadDefaultPreset()
{
    {
        const juce::ScopedLock treeLock (processor.midiLearn.getStateTreeLock());
        processor.parameters.replaceState (processor.parameters.copyState());
    }

    currentPresetName = defaultPresetName;
    currentPresetIndex = -1;
}

void PresetManager::loadPreviousPreset()
{
    if (currentPresetIndex < 1)
        loadDefaultPreset();
    else
        loadFactoryPreset (currentPresetIndex - 1);
}

void PresetManager::loadNextPreset()
{
    const auto count = static_cast<int> (factoryPresets.size());

    if (currentPresetIndex == -1)
    {
        if (count > 0)
            loadFactoryPreset (0);
    }
    else if (currentPresetIndex < count - 1)
    {
        loadFactoryPreset (currentPresetIndex + 1);
    }
    else
    {
        loadDefaultPreset();
    }
}

void PresetManager::setCurrentPresetIndex (int index)
{
    if (index >= 0 && index < static_cast<int> (factoryPresets.size()))
    {
        currentPresetIndex = index;
        currentPresetName = factoryPresets[(size_t) index].name;
    }
    else
    {
        currentPresetIndex = -1;
        currentPresetName = defaultPresetName;
    }
}

bool PresetManager::parametersHoldFactoryPreset (int index) const
{
    if (index < 0 || index >= static_cast<int> (factoryPresets.size()))
        return false;

    const auto& preset = factoryPresets[(size_t) index];

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr || ranged->paramID == presetIndexParamID)
            continue;

        // As applying the preset writes it: the default, then the preset's pairs in order.
        auto expected = ranged->getDefaultValue();

        for (const auto& [parameterID, value] : preset.values)
            if (parameterID == ranged->paramID)
                expected = ranged->convertTo0to1 (value);

        if (! (std::abs (ranged->getValue() - expected) <= presetMatchTolerance))
            return false;
    }

    return true;
}

juce::StringArray PresetManager::getFactoryPresetNames() const
{
    juce::StringArray names;

    for (const auto& preset : factoryPresets)
        names.add (preset.name);

    return names;
}

bool PresetManager::savePresetFile (const juce::File& file)
{
    const auto xml = [this]
    {
        // The tree lock keeps a MIDI mapping edit or a host's state restore from interleaving.
        const juce::ScopedLock treeLock (processor.midiLearn.getStateTreeLock());
        return processor.parameters.copyState().createXml();
    }();

    if (xml == nullptr)
        return false;

    const auto target = file.hasFileExtension (fileExtension) ? file : file.withFileExtension (fileExtension);

    // JUCE writes to a temporary file beside the target and moves it over the target only once
    // it is complete, so a failed write leaves an existing file as it was.
    if (! xml->writeTo (target, juce::XmlElement::TextFormat()))
        return false;

    currentPresetName = target.getFileNameWithoutExtension();
    currentPresetIndex = -1;
    presetFolder = target.getParentDirectory();
    return true;
}

bool PresetManager::loadPresetFile (const juce::File& file)
{
    if (! file.hasFileExtension (fileExtension))
        return false;

    const auto xml = PresetFileReader::read (file);
    const auto stateType = processor.parameters.state.getType();

    // Compared here rather than by XmlElement::hasTagName, which takes any case too but
    // treats a difference as a programming error.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return false;

    // The file's root may differ in case; the state keeps its own type so that later saves
    // and state restores still find the PARAMETERS root.
    StateBlob::removeTextElements (*xml);
    juce::ValueTree newState { stateType };
    newState.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*xml), nullptr);
    applyFileState (std::move (newState), file);
    return true;
}

void PresetManager::applyFileState (juce::ValueTree newState, const juce::File& file)
{
    // A value that is not a finite number can be neither clamped nor snapped and would reach
    // the parameter as NaN; it is treated like a missing value, which gives the default. A
    // finite one beyond the float range is clamped like any other out-of-range value.
    StateBlob::removeUnusableValues (newState);

    // JUCE would give a parameter that the file leaves out a new child without a value, and
    // with it the default; a child holding the current value keeps that value instead.
    for (auto* parameter : processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            if (! newState.getChildWithProperty (idProperty, ranged->paramID).isValid())
            {
                juce::ValueTree child { parameterType };
                child.setProperty (idProperty, ranged->paramID, nullptr);
                child.setProperty (valueProperty, processor.parameters.getRawParameterValue (ranged->paramID)->load(), nullptr);
                newState.appendChild (child, nullptr);
            }
        }
    }

    {
        // The mappings in the state and the active ones must stay the same, or the next saved
        // project would lose the user's mappings or bring up ones that did nothing until then.
        // A file without mappings keeps the current ones; a file with mappings brings them in.
        // An empty list means no mappings, as an absent one does: a file saved after the
        // mappings were cleared must not clear the user's.
        const juce::ScopedLock treeLock (processor.midiLearn.getStateTreeLock());
        const auto currentMappings = processor.parameters.state.getChildWithName (MidiLearnManager::mappingsType);
        const auto fileMappings = newState.getChildWithName (MidiLearnManager::mappingsType);

        if (fileMappings.isValid() && fileMappings.getNumChildren() == 0)
            newState.removeChild (fileMappings, nullptr);

        if (currentMappings.isValid() && ! newState.getChildWithName (MidiLearnManager::mappingsType).isValid())
            newState.appendChild (currentMappings.createCopy(), nullptr);

        processor.parameters.replaceState (newState);
        processor.midiLearn.loadMappings();
    }

    currentPresetName = file.getFileNameWithoutExtension();
    currentPresetIndex = -1;
    presetFolder = file.getParentDirectory();

    // A file never selects a factory preset; -1 clamps to the parameter's lowest value, 0.
    setPresetIndexParameter (-1.0f);
}

void PresetManager::setPresetIndexParameter (float index)
{
    if (auto* parameter = processor.parameters.getParameter (presetIndexParamID))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (index));
}
