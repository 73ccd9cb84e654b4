#include "StateBlob.h"

#include "XmlSafetyCheck.h"

#include <cmath>
#include <limits>

namespace
{
// The property under which juce::AudioProcessorValueTreeState keeps a parameter's value. It
// takes a parameter from any child that carries its id, whatever the child's type.
const juce::Identifier valueProperty { "value" };

constexpr auto largestFloat = (double) std::numeric_limits<float>::max();
} // namespace

void StateBlob::removeUnusableValues (juce::ValueTree& state)
{
    for (auto child : state)
    {
        if (! child.hasProperty (valueProperty))
            continue;

        const auto number = static_cast<double> (child.getProperty (valueProperty));

        // Parameter values are single-precision, and a finite number beyond that range would
        // become an infinity on its way in. Held at the largest float, it is clamped into the
        // parameter's range like any other value outside it. NaN and infinities say nothing
        // about where in the range they meant to be: the parameter takes its default.
        if (! std::isfinite (number))
            child.removeProperty (valueProperty, nullptr);
        else if (std::abs (number) > largestFloat)
            child.setProperty (valueProperty, std::copysign (largestFloat, number), nullptr);
    }
}

void StateBlob::removeTextElements (juce::XmlElement& xml)
{
    xml.deleteAllTextElements();

    for (auto* child : xml.getChildIterator())
        removeTextElements (*child);
}

void StateBlob::write (const juce::XmlElement& xml, juce::MemoryBlock& destination)
{
    juce::AudioProcessor::copyXmlToBinary (xml, destination);
}

std::unique_ptr<juce::XmlElement> StateBlob::read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerSize)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return {};

    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (length <= 0)
        return {};

    const auto textSize = (size_t) juce::jmin (sizeInBytes - headerSize, length);

    // The UTF-8 decoder looks one byte beyond a truncated multi-byte sequence, so decode a copy
    // that ends in zeros rather than the host's buffer, whose last byte may be such a lead byte.
    juce::HeapBlock<char> text (textSize + 4, true);
    std::memcpy (text.get(), bytes + headerSize, textSize);

    // JUCE's parser steps over a multi-byte sequence by its lead byte alone, so text that is not
    // valid UTF-8 could make it step past the end; such text is refused.
    if (! juce::CharPointer_UTF8::isValidString (text.get(), (int) textSize))
        return {};

    const juce::String document (juce::CharPointer_UTF8 (text.get()),
                                 juce::CharPointer_UTF8 (text.get() + textSize));

    if (! XmlSafetyCheck::isSafeToParse (document))
        return {};

    return juce::parseXML (document);
}

juce::ValueTree StateBlob::readState (const void* data, int sizeInBytes, const juce::Identifier& stateType)
{
    const auto xml = read (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return {};

    // The root may differ in case; the live state keeps its own type, so that the next saved
    // state and the next preset file are written under the same root again.
    xml->setTagName (stateType.toString());
    removeTextElements (*xml);
    auto state = juce::ValueTree::fromXml (*xml);
    removeUnusableValues (state);
    return state;
}
