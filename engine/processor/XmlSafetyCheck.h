#pragma once

#include <juce_core/juce_core.h>

// Decides, without recursion, whether a document may be handed to juce::parseXML.
//
// JUCE's parser recurses once per nesting level and so do the XML and ValueTree conversions
// after it, so a deeply nested document from an untrusted blob would overflow the stack; its
// document type handling expands entities recursively; a processing instruction followed by
// text inside an element sends it into an endless loop; and when it meets malformed markup it
// resynchronises in ways that a simple scanner cannot follow. So only well-formed documents of
// the plain shape that JUCE itself writes pass: no document type declaration, processing
// instructions only before the root element, only the predefined and numeric character
// references, names of ASCII letters, digits and "_-:." that start with a letter, '_' or ':',
// at most maxDepth levels and maxAttributes attributes per element. For those, the nesting
// measured here is the nesting the parser will see.
class XmlSafetyCheck
{
public:
    static constexpr int maxDepth = 64;
    static constexpr int maxAttributes = 64;

    static bool isSafeToParse (const juce::String& text) noexcept;

private:
    using Pointer = juce::String::CharPointerType;

    explicit XmlSafetyCheck (Pointer start) noexcept : p (start) {}

    bool checkDocument() noexcept;
    bool skipMarkupOutsideElements() noexcept;
    bool readStartTag (bool& selfClosing) noexcept;
    bool readAttributeValue() noexcept;
    bool readText() noexcept;
    bool readReference() noexcept;
    bool readName() noexcept;
    bool skipPast (const char* opener, const char* terminator) noexcept;
    void skipWhitespace() noexcept;
    bool startsWith (const char* prefix) const noexcept;

    Pointer p;
};
