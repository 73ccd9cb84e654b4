/*
 * Builds the parameter layout in a fixed order: six stages of five floats and one variant choice
 * each, then the global filters, tone, focus, the oversampling choice and a non-automatable preset
 * index. Every parameter is wrapped in NanGuardedParameter and carries the same version hint. The
 * order here is each parameter's index in the processor.
 */
#include "ParameterLayout.h"

#include "CurveVariants.h"
#include "NanGuardedParameter.h"
#include "ParameterIds.h"

#include <cmath>

namespace
{
using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

constexpr int versionHint = 1;

// A linear range with a 0.1 step, so 0..24 dB holds 241 legal values.
juce::NormalisableRange<float> linearRange (float start, float end)
{
    return { start, end, 0.1f };
}

void addFloat (ParameterList& list, const juce::String& id, const juce::String& name,
               juce::NormalisableRange<float> range, float defaultValue, const juce::String& label)
{
    list.push_back (std::make_unique<NanGuardedParameter<juce::AudioParameterFloat>> (
        juce::ParameterID { id, versionHint }, name, range, defaultValue,
        juce::AudioParameterFloatAttributes().withLabel (label)));
}

void addChoice (ParameterList& list, const juce::String& id, const juce::String& name,
                const juce::StringArray& choices, int defaultIndex)
{
    list.push_back (std::make_unique<NanGuardedParameter<juce::AudioParameterChoice>> (
        juce::ParameterID { id, versionHint }, name, choices, defaultIndex));
}

// One choice per variant of the stage's distortion type, named in variant order; the stage index
// is passed as the type.
juce::StringArray variantChoices (int type)
{
    juce::StringArray choices;

    for (int variant = 0; variant < getNumVariants (type); ++variant)
        choices.add (getVariantName (type, variant));

    return choices;
}

void addStage (ParameterList& list, int stage)
{
    // The stage index also indexes the type names, so stage 0 is "Tube" and its drive parameter is
    // named "Tube In".
    const auto& typeName = distortionTypeNames[(size_t) stage];

    addFloat (list, driveParamID (stage), typeName + " In", linearRange (0.0f, 24.0f), 0.0f, "dB");
    addFloat (list, mixParamID (stage), typeName + " Mix", linearRange (0.0f, 100.0f), 0.0f, "%");
    addFloat (list, outParamID (stage), typeName + " Out", linearRange (-24.0f, 24.0f), 0.0f, "dB");
    addFloat (list, loParamID (stage), typeName + " Band Low", makeFrequencyRange (20.0f, 20000.0f), 20.0f, "Hz");
    addFloat (list, hiParamID (stage), typeName + " Band High", makeFrequencyRange (20.0f, 20000.0f), 20000.0f, "Hz");
    // The default is variant 0, the first name that variantChoices returns.
    addChoice (list, varParamID (stage), typeName + " Type", variantChoices (stage), 0);
}
} // namespace

// Exponential mapping: normalised 0.5 on 20..2000 gives 20 * 100^0.5 = 200 Hz. The inverse is the
// log ratio, and snapping only clamps to the ends.
juce::NormalisableRange<float> makeFrequencyRange (float start, float end)
{
    return { start, end,
             [] (float rangeStart, float rangeEnd, float normalised)
             { return rangeStart * std::pow (rangeEnd / rangeStart, normalised); },
             [] (float rangeStart, float rangeEnd, float value)
             { return std::log (value / rangeStart) / std::log (rangeEnd / rangeStart); },
             [] (float rangeStart, float rangeEnd, float value)
             { return value < rangeStart ? rangeStart : juce::jmin (value, rangeEnd); } };
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    ParameterList list;

    for (int stage = 0; stage < numStages; ++stage)
        addStage (list, stage);

    addFloat (list, lowCutParamID, lowCutParamName, makeFrequencyRange (20.0f, 2000.0f), 20.0f, "Hz");
    addFloat (list, highCutParamID, highCutParamName, makeFrequencyRange (1000.0f, 20000.0f), 20000.0f, "Hz");
    addFloat (list, toneParamID, toneParamName, linearRange (-100.0f, 100.0f), 0.0f, "%");
    addFloat (list, focusParamID, focusParamName, linearRange (0.0f, 100.0f), 0.0f, "%");
    addChoice (list, oversampleParamID, oversampleParamName, oversampleChoices, 1);

    // The preset index runs 0..512 and is hidden from automation; the processor does not route it.
    list.push_back (std::make_unique<NanGuardedParameter<juce::AudioParameterInt>> (
        juce::ParameterID { presetIndexParamID, versionHint }, "Preset Index", 0, 512, 0,
        juce::AudioParameterIntAttributes().withAutomatable (false)));

    // Moves the owned parameters into the layout in list order.
    return { list.begin(), list.end() };
}
