#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The routed parameter IDs and their value atomics, looked up once.

    parameterChanged can run on the audio thread (VST3 automation), so the dispatch must not
    build ID strings or search the parameter state per call: it compares against these
    prebuilt strings and reads the values through these pointers.
*/
class ParameterRoutes
{
public:
    struct Stage
    {
        juce::String drive, mix, out, var, lo, hi;
        const std::atomic<float>* driveValue = nullptr;
        const std::atomic<float>* mixValue = nullptr;
        const std::atomic<float>* outValue = nullptr;
        const std::atomic<float>* varValue = nullptr;
        const std::atomic<float>* loValue = nullptr;
        const std::atomic<float>* hiValue = nullptr;
    };

    explicit ParameterRoutes (juce::AudioProcessorValueTreeState& state);

    juce::String lowCut, highCut, tone, focus, oversample;
    const std::atomic<float>* lowCutValue = nullptr;
    const std::atomic<float>* highCutValue = nullptr;
    const std::atomic<float>* toneValue = nullptr;
    const std::atomic<float>* focusValue = nullptr;
    const std::atomic<float>* oversampleValue = nullptr;
    std::array<Stage, 6> stages;
};
