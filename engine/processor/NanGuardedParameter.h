#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <type_traits>
#include <utility>

/** One of JUCE's parameter classes (AudioParameterFloat, AudioParameterChoice,
    AudioParameterInt) that a normalised value of NaN leaves at its last value.

    A host may send NaN through automation or a controller script. JUCE's classes would store
    it (a float parameter holds NaN, a choice rounds it to its first choice), and listeners,
    the engine, the saved state and the host would all see the result. Every way into the
    parameter's value, setValue from the VST3 wrapper on any thread included, goes through
    the parameter's range: its value is the range's snapped conversion of the normalised
    value. So the range is where NaN is caught: this class presents a copy of its base's range
    whose snapping returns the current value for NaN and otherwise defers to the base range.
    Nothing here allocates or locks after construction, so it is safe on the audio thread.
    Listeners still hear of the call, but what they read back is the unchanged value, and the
    parameter state then finds nothing changed. */
template <typename Base>
class NanGuardedParameter final : public Base
{
public:
    template <typename... Args>
    explicit NanGuardedParameter (Args&&... args)
        : Base (std::forward<Args> (args)...), guardedRange (makeGuardedRange())
    {
    }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return guardedRange; }

private:
    const juce::NormalisableRange<float>& baseRange() const noexcept { return Base::getNormalisableRange(); }

    float currentValue() const noexcept
    {
        if constexpr (std::is_same_v<Base, juce::AudioParameterFloat>)
            return this->get();
        else if constexpr (std::is_same_v<Base, juce::AudioParameterChoice>)
            return (float) this->getIndex();
        else
            return (float) this->get();
    }

    juce::NormalisableRange<float> makeGuardedRange()
    {
        const auto& base = baseRange();
        juce::NormalisableRange<float> guarded {
            base.start, base.end,
            [this] (float, float, float normalised) { return baseRange().convertFrom0to1 (normalised); },
            [this] (float, float, float plain) { return baseRange().convertTo0to1 (plain); },
            [this] (float, float, float plain) { return std::isnan (plain) ? currentValue() : baseRange().snapToLegalValue (plain); }
        };

        // The step size and skew are what hosts and controls read to present the parameter.
        guarded.interval = base.interval;
        guarded.skew = base.skew;
        guarded.symmetricSkew = base.symmetricSkew;
        return guarded;
    }

    juce::NormalisableRange<float> guardedRange;
};
