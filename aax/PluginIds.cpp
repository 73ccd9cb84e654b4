/*
 * Derives a plug-in ID for each layout by rotating the third and fourth characters of a
 * four-character base code through a 62-character alphabet.
 */
#include "PluginIds.h"

#include <string_view>

namespace pyrelith::aax
{
namespace
{
constexpr std::string_view idCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::uint32_t advanced (std::uint32_t character, int steps) noexcept
{
    const auto count = static_cast<int> (idCharacters.size());
    const auto start = idCharacters.find (static_cast<char> (character));
    // A character outside the alphabet counts as 'a'.
    const auto from = start == std::string_view::npos ? 0 : static_cast<int> (start);
    // The double modulo keeps negative steps in range, so 'a' advanced by -1 gives '9'. For base
    // "jcaa" with indices 1 and 2, the two 'a's become 'b' and 'c', giving "jcbc".
    const auto to = ((from + steps % count) % count + count) % count;
    return static_cast<unsigned char> (idCharacters[static_cast<size_t> (to)]);
}
} // namespace

PropertyValue pluginIdFor (PropertyValue baseCode, int inputLayoutIndex, int outputLayoutIndex) noexcept
{
    const auto base = static_cast<std::uint32_t> (baseCode);
    const auto third = advanced ((base >> 8) & 0xffu, inputLayoutIndex);
    const auto fourth = advanced (base & 0xffu, outputLayoutIndex);
    return static_cast<PropertyValue> ((base & 0xffff0000u) | (third << 8) | fourth);
}
} // namespace pyrelith::aax
