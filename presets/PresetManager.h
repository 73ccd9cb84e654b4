#pragma once

#include "FactoryPreset.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <vector>

class QZPyrelithAudioProcessor;

// The model behind the preset bar: the factory preset list, the preset the bar shows, stepping
// through the list, and reading and writing user preset files. One manager exists per open
// editor; every call comes from the message thread and goes through the processor's parameter
// state, so the usual parameter notifications carry each change to the engine and the host.
class PresetManager
{
public:
    explicit PresetManager (QZPyrelithAudioProcessor& processorToControl);

    PresetManager (const PresetManager&) = delete;
    PresetManager& operator= (const PresetManager&) = delete;

    // Every parameter to its default, then the preset's values in order, then the preset-index
    // parameter to the index. An index outside the list does nothing.
    void loadFactoryPreset (int index);

    // Keeps every value and shows "Default" with no factory preset selected.
    void loadDefaultPreset();
    void loadPreviousPreset();
    void loadNextPreset();

    // Chooses what the bar shows from a number, without writing any parameter.
    void setCurrentPresetIndex (int index);

    // Whether every parameter but the preset index holds what applying factory preset `index`
    // gives, compared in the normalised domain. False for an index outside the list.
    bool parametersHoldFactoryPreset (int index) const;
    int getCurrentPresetIndex() const noexcept { return currentPresetIndex; }

    juce::StringArray getFactoryPresetNames() const;
    const std::vector<FactoryPreset>& getFactoryPresets() const noexcept { return factoryPresets; }

    juce::String getCurrentPresetName() const { return currentPresetName; }
    void setCurrentPresetName (const juce::String& name) { currentPresetName = name; }

    juce::File getPresetFolder() const { return presetFolder; }
    void setPresetFolderFromFile (const juce::File& file) { presetFolder = file.getParentDirectory(); }

    // Writes the whole parameter state as XML text, with the preset extension forced on the
    // name, and tells whether the file was written. A failed write changes nothing and leaves an
    // existing file as it was.
    bool savePresetFile (const juce::File& file);

    // Replaces the whole parameter state with a preset file's content and tells whether it did.
    // Anything that is not a readable preset file changes nothing. The MIDI mappings that are
    // active afterwards are those the new state holds: the file's, or, when it has none, the
    // ones in use before.
    bool loadPresetFile (const juce::File& file);

    // Appends the 250 factory presets to the list; the constructor calls it on the empty list.
    void buildFactoryPresets();

    static constexpr const char* fileExtension = ".pyp";
    static constexpr const char* folderName = "QZ Pyrelith Presets";

private:
    void applyFileState (juce::ValueTree newState, const juce::File& file);
    void setPresetIndexParameter (float index);

    QZPyrelithAudioProcessor& processor;
    juce::String currentPresetName { "Default" };
    int currentPresetIndex = -1;
    juce::File presetFolder;
    std::vector<FactoryPreset> factoryPresets;
};
