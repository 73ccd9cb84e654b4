#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reads a user preset file, which may hold any bytes at all, into an XML element.
//
// JUCE's XML parser recurses once per nesting level, also when it later turns the element into
// a value tree, copies or frees it, and it expands entities from a document's DTD, some of
// which it looks up in other files. So before parsing, the text is screened without recursion
// against the plain form that preset files are written in: an optional declaration and
// comments, elements with quoted attributes, text with the predefined or numeric character
// references only, no DTD, CDATA or processing instructions inside the root, and at most
// maxNestingDepth levels of elements with content. Anything else is refused as a whole.
class PresetFileReader
{
public:
    // Far above any real preset file (a few kilobytes); larger files are refused unread.
    static constexpr juce::int64 maxFileSize = 1 << 20;
    // A preset file nests three levels (PARAMETERS, MIDI_MAPPINGS, MAP).
    static constexpr int maxNestingDepth = 32;

    // The document element, or nullptr when the file cannot be read, is empty or too large,
    // or does not pass the screen or the parser.
    static std::unique_ptr<juce::XmlElement> read (const juce::File& file);

    // The same for text already decoded.
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    // True when the text is in the form described above.
    static bool passesScreen (const juce::String& text);
};
