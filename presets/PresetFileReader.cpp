#include "PresetFileReader.h"

#include "XmlSafetyCheck.h"


std::unique_ptr<juce::XmlElement> PresetFileReader::read (const juce::File& file)
{
    const auto size = file.getSize();

    if (! file.existsAsFile() || size <= 0 || size > maxFileSize)
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) maxFileSize + 1);

    if (in.getStatus().failed() || bytes.getSize() == 0 || (juce::int64) bytes.getSize() > maxFileSize)
        return {};

    // Handles a UTF-16 byte-order mark and skips a UTF-8 one, as the file reader of JUCE's XML
    // parser does; bytes that are not UTF-8 are read as Windows-1252.
    return parse (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()));
}

std::unique_ptr<juce::XmlElement> PresetFileReader::parse (const juce::String& text)
{
    if (! XmlSafetyCheck::isSafeToParse (text))
        return {};

    // Parsing from text, not from the file, gives the parser no way to open other files.
    return juce::XmlDocument (text).getDocumentElement();
}
