#include "PresetFileReader.h"

#include <cstring>

namespace
{
// A single forward pass over the decoded text that accepts only a strict subset of what JUCE's
// parser accepts, so that whenever it accepts, the parser walks the same structure and nests no
// deeper than the depth counted here. Where the parser would be lenient (mismatched end tags
// aside) the screen refuses instead.
class XmlScreen
{
public:
    explicit XmlScreen (juce::String::CharPointerType text) noexcept : p (text) {}

    bool accepts (int maxDepth) noexcept
    {
        if (! skipProlog())
            return false;

        int depth = 0;

        do
        {
            if (p[0] == '<' && p[1] == '/')
            {
                if (! readEndTag())
                    return false;

                --depth;
            }
            else
            {
                bool hasContent = false;

                if (! readStartTag (hasContent))
                    return false;

                if (hasContent && ++depth > maxDepth)
                    return false;
            }
        } while (depth > 0 && readText());

        return depth == 0;
    }

private:
    static bool isNameChar (juce::juce_wchar c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';
    }

    static bool isSpace (juce::juce_wchar c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool startsWith (const char* ascii) const noexcept
    {
        auto q = p;

        for (; *ascii != 0; ++ascii, ++q)
            if (*q != (juce::juce_wchar) *ascii)
                return false;

        return true;
    }

    bool startsWithIgnoreCase (const char* ascii) const noexcept
    {
        auto q = p;

        for (; *ascii != 0; ++ascii, ++q)
            if (juce::CharacterFunctions::toLowerCase (*q) != (juce::juce_wchar) *ascii)
                return false;

        return true;
    }

    void skipSpace() noexcept
    {
        while (isSpace (*p))
            ++p;
    }

    bool skipPast (const char* terminator) noexcept
    {
        const auto offset = p.indexOf (juce::CharPointer_ASCII (terminator));

        if (offset < 0)
            return false;

        p += offset + (int) std::strlen (terminator);
        return true;
    }

    // Whitespace, comments and the declaration before the root element.
    bool skipProlog() noexcept
    {
        for (;;)
        {
            skipSpace();

            if (startsWith ("<!--"))
            {
                p += 4;

                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast ("?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    bool readName() noexcept
    {
        if (! isNameChar (*p))
            return false;

        while (isNameChar (*p))
            ++p;

        return true;
    }

    bool readDigits (bool hex, int maxDigits) noexcept
    {
        juce::int64 value = 0;
        int digits = 0;

        for (; *p != ';'; ++p)
        {
            const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                                   : ((*p >= '0' && *p <= '9') ? (int) (*p - '0') : -1);

            if (digit < 0 || ++digits > maxDigits)
                return false;

            value = value * (hex ? 16 : 10) + digit;
        }

        ++p;
        return digits > 0 && value > 0 && value <= 0x10ffff;
    }

    // The predefined entities (JUCE matches them ignoring case) and numeric references to a
    // Unicode code point. Any other reference would make the parser search a DTD or misread.
    bool readReference() noexcept
    {
        ++p;

        for (auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (startsWithIgnoreCase (name))
            {
                p += (int) std::strlen (name);
                return true;
            }
        }

        if (*p != '#')
            return false;

        ++p;

        if (*p == 'x' || *p == 'X')
        {
            ++p;
            return readDigits (true, 6);
        }

        return readDigits (false, 7);
    }

    bool readQuoted() noexcept
    {
        const auto quote = *p;
        ++p;

        for (;;)
        {
            const auto c = *p;

            if (c == 0)
                return false;

            if (c == quote)
            {
                ++p;
                return true;
            }

            if (c == '&')
            {
                if (! readReference())
                    return false;
            }
            else
            {
                ++p;
            }
        }
    }

    bool readAttribute() noexcept
    {
        readName();
        skipSpace();

        if (*p != '=')
            return false;

        ++p;
        skipSpace();

        if (*p != '"' && *p != '\'')
            return false;

        return readQuoted();
    }

    bool readStartTag (bool& hasContent) noexcept
    {
        if (*p != '<')
            return false;

        ++p;

        if (! readName())
            return false;

        for (;;)
        {
            skipSpace();

            if (p[0] == '/' && p[1] == '>')
            {
                p += 2;
                hasContent = false;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                hasContent = true;
                return true;
            }

            if (! isNameChar (*p) || ! readAttribute())
                return false;
        }
    }

    bool readEndTag() noexcept
    {
        p += 2;

        if (! readName())
            return false;

        skipSpace();

        if (*p != '>')
            return false;

        ++p;
        return true;
    }

    // Character data and comments up to the next tag; false at the end of the text or on
    // anything the screen refuses.
    bool readText() noexcept
    {
        for (;;)
        {
            const auto c = *p;

            if (c == 0)
                return false;

            if (c == '<')
            {
                if (! startsWith ("<!--"))
                    return true;

                p += 4;

                if (! skipPast ("-->"))
                    return false;
            }
            else if (c == '&')
            {
                if (! readReference())
                    return false;
            }
            else
            {
                ++p;
            }
        }
    }

    juce::String::CharPointerType p;
};
} // namespace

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
    if (! passesScreen (text))
        return {};

    // Parsing from text, not from the file, gives the parser no way to open other files.
    return juce::XmlDocument (text).getDocumentElement();
}

bool PresetFileReader::passesScreen (const juce::String& text)
{
    return XmlScreen (text.getCharPointer()).accepts (maxNestingDepth);
}
