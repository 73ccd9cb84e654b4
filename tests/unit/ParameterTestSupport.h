#pragma once

#include "QZPyrelithAudioProcessor.h"

#include <gtest/gtest.h>

// Reads and sets a processor's parameters by ID, in each parameter's own units, the way the
// tests' fixtures do.
namespace paramtest
{
inline juce::RangedAudioParameter& parameter (const QZPyrelithAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.parameters.getParameter (id);
    EXPECT_NE (p, nullptr) << id;
    return *p;
}

inline float value (const QZPyrelithAudioProcessor& processor, const juce::String& id)
{
    auto& p = parameter (processor, id);
    return p.convertFrom0to1 (p.getValue());
}

inline void set (const QZPyrelithAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
}

// Moves every parameter off its default so that a later reset is visible.
inline void scrambleParameters (const QZPyrelithAudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (p->getDefaultValue() < 0.5f ? 0.73f : 0.21f);
}
} // namespace paramtest
