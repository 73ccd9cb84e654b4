#include "XmlSafetyCheck.h"

namespace
{
// JUCE's parser reads a name of any of these characters, but its XmlElement takes a digit, '-'
// or '.' at the start for a programming error, as XML does.
bool isNameStartChar (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isNameChar (juce::juce_wchar c) noexcept
{
    return isNameStartChar (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isSpace (juce::juce_wchar c) noexcept
{
    return c == ' ' || (c >= 9 && c <= 13);
}

bool isHexDigit (juce::juce_wchar c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
} // namespace

bool XmlSafetyCheck::isSafeToParse (const juce::String& text) noexcept
{
    return XmlSafetyCheck (text.getCharPointer()).checkDocument();
}

bool XmlSafetyCheck::checkDocument() noexcept
{
    if (! skipMarkupOutsideElements() || *p != '<')
        return false;

    int depth = 0;

    for (;;)
    {
        // Here p is at the '<' of a start tag.
        bool selfClosing = false;

        if (! readStartTag (selfClosing))
            return false;

        if (! selfClosing && ++depth > maxDepth)
            return false;

        if (depth == 0)
            return true; // the root was an empty element; the parser reads no further

        // Content of the innermost open element, up to the next start tag.
        for (;;)
        {
            if (! readText())
                return false;

            if (startsWith ("<!--"))
            {
                if (! skipPast ("<!--", "-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! skipPast ("<![CDATA[", "]]>"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                // Inside an element the parser skips a processing instruction as whitespace and
                // then rewinds to it when text follows, forever; JUCE never writes one there.
                return false;
            }
            else if (startsWith ("</"))
            {
                if (! skipPast ("</", ">"))
                    return false;

                if (--depth == 0)
                    return true; // the parser stops after the root element
            }
            else
            {
                break;
            }
        }
    }
}

// Whitespace, comments and processing instructions (the XML declaration among them) before the
// root element. A document type declaration is refused.
bool XmlSafetyCheck::skipMarkupOutsideElements() noexcept
{
    for (;;)
    {
        skipWhitespace();

        if (startsWith ("<!--"))
        {
            if (! skipPast ("<!--", "-->"))
                return false;
        }
        else if (startsWith ("<?"))
        {
            if (! skipPast ("<?", "?>"))
                return false;
        }
        else
        {
            return ! startsWith ("<!");
        }
    }
}

bool XmlSafetyCheck::readStartTag (bool& selfClosing) noexcept
{
    ++p; // '<'

    if (! readName())
        return false;

    for (int attributes = 0;; ++attributes)
    {
        skipWhitespace();

        if (startsWith ("/>"))
        {
            p += 2;
            selfClosing = true;
            return true;
        }

        if (*p == '>')
        {
            ++p;
            selfClosing = false;
            return true;
        }

        if (attributes >= maxAttributes || ! readName())
            return false;

        skipWhitespace();

        if (*p != '=')
            return false;

        ++p;
        skipWhitespace();

        if (! readAttributeValue())
            return false;
    }
}

bool XmlSafetyCheck::readAttributeValue() noexcept
{
    const auto quote = *p;

    if (quote != '"' && quote != '\'')
        return false;

    ++p;

    for (;;)
    {
        const auto c = *p;

        if (c == quote)
        {
            ++p;
            return true;
        }

        if (c == 0 || c == '<')
            return false;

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

// Character data up to the next '<'; the end of the text inside an element is an error.
bool XmlSafetyCheck::readText() noexcept
{
    for (;;)
    {
        const auto c = *p;

        if (c == '<')
            return true;

        if (c == 0)
            return false;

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

// The five predefined entities (the parser accepts any case) and numeric references of the
// lengths the parser accepts.
bool XmlSafetyCheck::readReference() noexcept
{
    ++p; // '&'

    for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
    {
        const auto length = (int) std::strlen (name);

        if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
        {
            p += length;
            return true;
        }
    }

    if (*p != '#')
        return false;

    ++p;
    const bool hex = (*p == 'x' || *p == 'X');

    if (hex)
        ++p;

    // A character reference must name a Unicode character other than zero: anything else would
    // put a terminator or an unencodable value into the parsed text.
    constexpr juce::uint32 maxCodePoint = 0x10FFFF;
    juce::uint32 codePoint = 0;
    int digits = 0;

    while (hex ? isHexDigit (*p) : (*p >= '0' && *p <= '9'))
    {
        const auto digit = (juce::uint32) juce::CharacterFunctions::getHexDigitValue (*p);
        codePoint = codePoint * (hex ? 16u : 10u) + digit;

        if (++digits > 8 || codePoint > maxCodePoint)
            return false;

        ++p;
    }

    if (digits == 0 || codePoint == 0 || *p != ';')
        return false;

    ++p;
    return true;
}

bool XmlSafetyCheck::readName() noexcept
{
    if (! isNameStartChar (*p))
        return false;

    while (isNameChar (*p))
        ++p;

    return true;
}

// Like the parser, the terminator is searched for only after the whole opener.
bool XmlSafetyCheck::skipPast (const char* opener, const char* terminator) noexcept
{
    p += (int) std::strlen (opener);
    const auto index = p.indexOf (juce::CharPointer_ASCII (terminator));

    if (index < 0)
        return false;

    p += index + (int) std::strlen (terminator);
    return true;
}

void XmlSafetyCheck::skipWhitespace() noexcept
{
    while (isSpace (*p))
        ++p;
}

bool XmlSafetyCheck::startsWith (const char* prefix) const noexcept
{
    return p.compareUpTo (juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
}
