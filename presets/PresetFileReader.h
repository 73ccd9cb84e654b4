#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reads a user preset file, which may hold any bytes at all, into an XML element.
//
// Before parsing, the text must pass the same screen as a saved state (XmlSafetyCheck): JUCE's
// parser recurses per nesting level and expands DTD entities, some of them from other files, so
// anything but the plain form JUCE itself writes is refused as a whole.
class PresetFileReader
{
public:
    // Far above any real preset file (a few kilobytes); larger files are refused unread.
    static constexpr juce::int64 maxFileSize = 1 << 20;

    // The document element, or nullptr when the file cannot be read, is empty or too large,
    // or does not pass the screen or the parser.
    static std::unique_ptr<juce::XmlElement> read (const juce::File& file);

    // The same for text already decoded.
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
};
