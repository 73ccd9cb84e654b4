/*
 * Defines the shared parameter IDs, display names and choice lists as globals built once at load,
 * plus the six per-stage ID builders.
 */
#include "ParameterIds.h"

// Declaration order is initialisation order within this file: the type names come first, as the
// other globals and the layout builder are allowed to rely on them.
const std::array<juce::String, 6> distortionTypeNames { "Tube", "Tape", "Transformer",
                                                        "Soft Clip", "Hard Clip", "Foldback" };

const juce::String lowCutParamID { "lowCut" };
const juce::String lowCutParamName { "Low Cut" };
const juce::String highCutParamID { "highCut" };
const juce::String highCutParamName { "High Cut" };
const juce::String toneParamID { "tone" };
const juce::String toneParamName { "Tone" };
const juce::String focusParamID { "focus" };
const juce::String focusParamName { "Focus" };
const juce::String oversampleParamID { "oversample" };
const juce::String oversampleParamName { "Oversample" };
// There is no display name here: the layout names this parameter directly.
const juce::String presetIndexParamID { "currentPresetIndex" };
// The order of these choices is the index the processor rounds and passes to the engine; index 1
// ("2x") is the layout's default.
const juce::StringArray oversampleChoices { "Off", "2x", "4x" };

namespace
{
// Stage index 0 with suffix "drive" gives "m1drive"; the number in the ID is one-based.
juce::String stageParamID (int stageIndex, const char* suffix)
{
    return "m" + juce::String (stageIndex + 1) + suffix;
}
} // namespace

// Each builder gives the ID that the layout registers and the routes look up for that stage.
juce::String driveParamID (int stageIndex) { return stageParamID (stageIndex, "drive"); }
juce::String mixParamID (int stageIndex)   { return stageParamID (stageIndex, "mix"); }
juce::String outParamID (int stageIndex)   { return stageParamID (stageIndex, "out"); }
juce::String loParamID (int stageIndex)    { return stageParamID (stageIndex, "lo"); }
juce::String hiParamID (int stageIndex)    { return stageParamID (stageIndex, "hi"); }
juce::String varParamID (int stageIndex)   { return stageParamID (stageIndex, "var"); }
