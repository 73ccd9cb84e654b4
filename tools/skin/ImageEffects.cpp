#include "ImageEffects.h"

#include <vector>

namespace effects
{
namespace
{
// One box pass along a line of `count` samples spaced `stride` bytes apart, for each of the four
// channels. Edges repeat the end samples, so borders do not darken.
void boxLine (std::uint8_t* line, int count, int stride, int radius, std::vector<std::uint8_t>& scratch)
{
    scratch.resize ((size_t) count * 4);

    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            scratch[(size_t) (i * 4 + c)] = line[i * stride + c];

    const int window = radius * 2 + 1;

    for (int c = 0; c < 4; ++c)
    {
        auto at = [&] (int i) { return (int) scratch[(size_t) (juce::jlimit (0, count - 1, i) * 4 + c)]; };
        int sum = 0;

        for (int i = -radius; i <= radius; ++i)
            sum += at (i);

        for (int i = 0; i < count; ++i)
        {
            line[i * stride + c] = (std::uint8_t) ((sum + window / 2) / window);
            sum += at (i + radius + 1) - at (i - radius);
        }
    }
}
} // namespace

void blur (juce::Image& image, int radius)
{
    if (radius <= 0 || ! image.isValid())
        return;

    jassert (image.getFormat() == juce::Image::ARGB);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    std::vector<std::uint8_t> scratch;

    for (int pass = 0; pass < 3; ++pass)
    {
        for (int y = 0; y < data.height; ++y)
            boxLine (data.getLinePointer (y), data.width, data.pixelStride, radius, scratch);

        for (int x = 0; x < data.width; ++x)
            boxLine (data.getPixelPointer (x, 0), data.height, data.lineStride, radius, scratch);
    }
}

float hashUnit (std::uint32_t a, std::uint32_t b) noexcept
{
    std::uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u) * 0x85ebca77u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return (float) (h >> 8) * (1.0f / 16777216.0f);
}

void addGrain (juce::Image& image, std::uint32_t seed, float amount)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < data.height; ++y)
    {
        // Brushing: each row carries its own slight offset, drifting along the row.
        const float rowTone = (hashUnit (seed, (std::uint32_t) y) - 0.5f) * amount * 0.8f;

        for (int x = 0; x < data.width; ++x)
        {
            const float streak = (hashUnit (seed + 1u, (std::uint32_t) (y * 131 + x / 48)) - 0.5f) * amount * 0.5f;
            const float grain = (hashUnit (seed + 2u, (std::uint32_t) (y * data.width + x)) - 0.5f) * amount;
            const int delta = juce::roundToInt (rowTone + streak + grain);
            auto* p = data.getPixelPointer (x, y);

            // The first three bytes are the colour channels in both ARGB and RGB images; the
            // image is opaque, so premultiplication does not matter.
            for (int c = 0; c < 3; ++c)
                p[c] = (std::uint8_t) juce::jlimit (0, 255, (int) p[c] + delta);
        }
    }
}
} // namespace effects
