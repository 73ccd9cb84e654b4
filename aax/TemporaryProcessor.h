#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace pyrelith::aax
{
using ProcessorCreator = juce::AudioProcessor* (*)();

// Creates a processor as the AAX wrapper would, with JUCE's wrapper type set to AAX while it is
// built, and puts the previous wrapper type back afterwards: the description reads the
// processor's names and layouts and deletes it again.
std::unique_ptr<juce::AudioProcessor> createTemporaryProcessor (ProcessorCreator create = &createPluginFilter);
} // namespace pyrelith::aax
