#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The saved-state container: the magic "VC2!", the text length as unsigned 32-bit little-endian,
// the single-line UTF-8 XML document and a terminating zero, as
// juce::AudioProcessor::copyXmlToBinary writes it.
class StateBlob
{
public:
    static constexpr juce::uint32 magic = 0x21324356;
    static constexpr int headerSize = 8;

    static void write (const juce::XmlElement& xml, juce::MemoryBlock& destination);

    // Reads a blob as juce::AudioProcessor::getXmlFromBinary accepts it (size above 8, the
    // magic, a length field above 0 read as signed, the text cut at the end of the data), but
    // never reads past the data, and refuses text that is not valid UTF-8 or not safe to parse
    // (see XmlSafetyCheck). Null when refused.
    static std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);

    // The parameter state tree held by a blob whose root is named stateType (in any case), with
    // its root named exactly stateType, or an invalid tree when the blob is refused. Values are
    // screened as removeUnusableValues does.
    static juce::ValueTree readState (const void* data, int sizeInBytes, const juce::Identifier& stateType);

    // Removes every child's value that is not a finite number, so that the parameter takes its
    // default instead of NaN or infinity, and holds a finite value beyond the single-precision
    // range at the largest float, so that the parameter clamps it to its range. Preset files
    // use it too.
    static void removeUnusableValues (juce::ValueTree& state);

    // Removes the text between elements at every level: a state tree has no place for it, and
    // juce::ValueTree::fromXml, which would drop it too, takes it for a programming error.
    // The depth is bounded by the XML screen the document passed. Preset files use it too.
    static void removeTextElements (juce::XmlElement& xml);
};
