/*
 * Tests the XML screen and the preset file reader together. parse must return null exactly when
 * XmlSafetyCheck::isSafeToParse refuses the text, and must return a document when the screen
 * accepts it. A table of texts covers the written preset form, nesting up to and past
 * XmlSafetyCheck::maxDepth, DTDs, entity and numeric references, malformed markup, and empty or
 * plain text. read is also checked for byte order marks and encodings, and for refusing files
 * larger than maxFileSize.
 */
#include "PresetFileReader.h"
#include "XmlSafetyCheck.h"

#include <gtest/gtest.h>

namespace
{
// Builds depth opening tags followed by the same number of closing tags. For example, depth 2
// gives "<a><a></a></a>".
juce::String nested (int depth)
{
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}

struct ScreenCase
{
    const char* what;
    juce::String text;
    bool accepted;
};
} // namespace

// Preset files pass the screen in the form they are written in; what could make the parser
// recurse deeply, consult a DTD or read other files is refused.
TEST (PresetFileReader, ScreensTheTextBeforeParsing)
{
    const auto depth = XmlSafetyCheck::maxDepth;
    const std::vector<ScreenCase> cases {
        { "written form", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS>\r\n  <PARAM id=\"m1drive\" value=\"3.5\"/>\r\n"
                          "  <MIDI_MAPPINGS>\r\n    <MAP cc=\"74\" ch=\"3\" param=\"a&amp;b&#10;&#x41;&LT;\"/>\r\n  </MIDI_MAPPINGS>\r\n</PARAMETERS>\r\n", true },
        { "comments and text", "<!-- c --><P a='1'><!-- <x> -->text &gt;<Q/></P>", true },
        { "self-closed root", "<PARAMETERS/>", true },
        { "limit depth", nested (depth), true },
        { "one level deeper", nested (depth + 1), false },
        { "unclosed", "<P><Q>", false },
        { "DTD", "<!DOCTYPE P SYSTEM \"/etc/passwd\"><P>&x;</P>", false },
        { "unknown entity", "<P>&x;</P>", false },
        { "entity hiding tags", "<P>&<a><a>;</P>", false },
        { "broken reference", "<P a=\"&#x\"/>", false },
        { "reference past Unicode", "<P a=\"&#x110000;\"/>", false },
        { "reference to zero", "<P a=\"&#0;\"/>", false },
        { "CDATA", "<P><![CDATA[x]]></P>", true },
        { "instruction inside", "<P><?pi x?></P>", false },
        { "unquoted attribute", "<P a=1/>", false },
        { "space after <", "< P/>", false },
        { "attribute name starting with a digit", "<P 1a=\"x\"/>", false },
        { "element name starting with a dot", "<.P/>", false },
        { "empty", "", false },
        { "plain text", "hello", false },
    };

    for (const auto& c : cases)
    {
        // The screen's verdict and parse must agree for every case.
        EXPECT_EQ (XmlSafetyCheck::isSafeToParse (c.text), c.accepted) << c.what;

        if (c.accepted)
            EXPECT_NE (PresetFileReader::parse (c.text), nullptr) << c.what;
        else
            EXPECT_EQ (PresetFileReader::parse (c.text), nullptr) << c.what;
    }
}

TEST (PresetFileReader, SurvivesVeryDeepNesting)
{
    // Nesting 300000 levels deep must give null rather than a crash, whether the tags carry
    // attributes or not.
    EXPECT_EQ (PresetFileReader::parse (juce::String::repeatedString ("<a x=\"1\">", 300000)), nullptr);
    EXPECT_EQ (PresetFileReader::parse (nested (300000)), nullptr);
}

TEST (PresetFileReader, ReadsByteOrderMarksAndRefusesOversizedFiles)
{
    const juce::TemporaryFile temp (".pyp");
    const auto file = temp.getFile();
    const juce::String text ("<PARAMETERS><PARAM id=\"m1drive\" value=\"3\"/></PARAMETERS>");

    // Writes UTF-8 without a byte order mark, UTF-8 with one, and UTF-16 with one. All three must
    // read back to the same attribute value.
    for (auto [asUnicode, byteOrderMark] : { std::pair { false, false }, { false, true }, { true, true } })
    {
        ASSERT_TRUE (file.replaceWithText (text, asUnicode, byteOrderMark, nullptr));
        const auto xml = PresetFileReader::read (file);
        ASSERT_NE (xml, nullptr) << asUnicode << byteOrderMark;
        EXPECT_EQ (xml->getChildByName ("PARAM")->getStringAttribute ("value"), "3");
    }

    // A valid document padded with spaces to one byte over maxFileSize, so the size limit alone
    // can refuse it.
    juce::MemoryBlock big ((size_t) PresetFileReader::maxFileSize + 1, true);
    big.copyFrom (text.toRawUTF8(), 0, (size_t) text.getNumBytesAsUTF8());
    std::fill ((char*) big.getData() + text.getNumBytesAsUTF8(), (char*) big.getData() + big.getSize(), ' ');
    ASSERT_TRUE (file.replaceWithData (big.getData(), big.getSize()));
    EXPECT_EQ (PresetFileReader::read (file), nullptr);
}
