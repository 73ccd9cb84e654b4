/*
 * Resolves every routed ID to the parameter state's raw value atomic once, at construction.
 * Dispatch can then compare strings and load atomics without searching.
 */
#include "ParameterRoutes.h"

#include "ParameterIds.h"

ParameterRoutes::ParameterRoutes (juce::AudioProcessorValueTreeState& state)
    : lowCut (lowCutParamID), highCut (highCutParamID), tone (toneParamID),
      focus (focusParamID), oversample (oversampleParamID)
{
    // A missing ID asserts in debug builds and leaves a null pointer in release builds.
    auto valueOf = [&state] (const juce::String& id)
    {
        const auto* value = state.getRawParameterValue (id);
        jassert (value != nullptr);
        return value;
    };

    lowCutValue = valueOf (lowCut);
    highCutValue = valueOf (highCut);
    toneValue = valueOf (tone);
    focusValue = valueOf (focus);
    oversampleValue = valueOf (oversample);

    // Stage i holds the IDs "m(i+1)..." from ParameterIds; for example, i = 2 gives "m3mix".
    for (int i = 0; i < (int) stages.size(); ++i)
    {
        auto& s = stages[(size_t) i];
        s.drive = driveParamID (i);
        s.mix = mixParamID (i);
        s.out = outParamID (i);
        s.var = varParamID (i);
        s.lo = loParamID (i);
        s.hi = hiParamID (i);
        s.driveValue = valueOf (s.drive);
        s.mixValue = valueOf (s.mix);
        s.outValue = valueOf (s.out);
        s.varValue = valueOf (s.var);
        s.loValue = valueOf (s.lo);
        s.hiValue = valueOf (s.hi);
    }
}
