#include "StateBlob.h"

#include "XmlSafetyCheck.h"

#include <cmath>
#include <limits>

namespace
{
// The property under which juce::AudioProcessorValueTreeState keeps a parameter's value. It
// takes a parameter from any child that carries its id, whatever the child's type.
const juce::Identifier valueProperty { "value" };

// Parameter values are single-precision: anything beyond that range would turn into an
// infinity or NaN on its way into a parameter.
bool isUsableValue (const juce::var& value) noexcept
{
    const auto number = static_cast<double> (value);
    return std::isfinite (number) && std::abs (number) <= (double) std::numeric_limits<float>::max();
}
} // namespace

void StateBlob::removeUnusableValues (juce::ValueTree& state)
{
    for (auto child : state)
        if (child.hasProperty (valueProperty) && ! isUsableValue (child.getProperty (valueProperty)))
            child.removeProperty (valueProperty, nullptr);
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

    auto state = juce::ValueTree::fromXml (*xml);
    removeUnusableValues (state);
    return state;
}
