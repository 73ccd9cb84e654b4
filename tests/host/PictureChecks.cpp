/*
 * Reduces captured pictures to single numbers that tests hold against thresholds, reading every
 * pixel through read-only BitmapData and keeping no state between calls. The measures that compare
 * two pictures return 0 when the pictures are missing, differ in size or share no area. A helper
 * scales rectangles of the 1920 x 1080 design space to the actual window, so the areas compared
 * follow whatever size the window has.
 */
#include "PictureChecks.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace pyrelith::host
{
namespace
{
double brightness (juce::Colour colour) noexcept
{
    // These are the Rec. 601 luma weights applied to 0 to 255 channels; they sum to 1, so the
    // result also lies in 0 to 255.
    return 0.299 * colour.getRed() + 0.587 * colour.getGreen() + 0.114 * colour.getBlue();
}

int largestChannelDifference (juce::Colour a, juce::Colour b) noexcept
{
    // Alpha is ignored and the largest single-channel gap decides: (10, 20, 30) against (40, 20,
    // 25) gives 30.
    return std::max ({ std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}
} // namespace

double PictureChecks::largestColourShare (const juce::Image& picture)
{
    // A missing picture gives 1, the value that reads as a plain fill.
    if (picture.isNull())
        return 1.0;

    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    std::unordered_map<juce::uint32, int> counts;
    int largest = 0;

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            largest = std::max (largest, ++counts[pixels.getPixelColour (x, y).getARGB()]);

    return largest / (double) (picture.getWidth() * picture.getHeight());
}

double PictureChecks::brightnessCorrelation (const juce::Image& a, const juce::Image& b)
{
    if (a.isNull() || b.isNull() || a.getBounds() != b.getBounds())
        return 0.0;

    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);
    double sumA = 0, sumB = 0, sumAA = 0, sumBB = 0, sumAB = 0;
    const double count = (double) a.getWidth() * a.getHeight();

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto u = brightness (first.getPixelColour (x, y));
            const auto v = brightness (second.getPixelColour (x, y));
            sumA += u;
            sumB += v;
            sumAA += u * u;
            sumBB += v * v;
            sumAB += u * v;
        }

    // Single-pass moments: covariance is E[uv] minus E[u]E[v], and the variances likewise, all
    // divided by the pixel count; the divisor cancels in the correlation.
    const auto covariance = sumAB / count - (sumA / count) * (sumB / count);
    const auto varianceA = sumAA / count - juce::square (sumA / count);
    const auto varianceB = sumBB / count - juce::square (sumB / count);

    // A flat picture has zero variance and yields 0 instead of a division by zero. Otherwise the
    // result lies between -1 and 1; a picture against its own negative gives -1, since the weights
    // sum to 1.
    return varianceA > 0 && varianceB > 0 ? covariance / std::sqrt (varianceA * varianceB) : 0.0;
}

double PictureChecks::changedShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    // Both intersections keep only pixels present in both pictures, so pictures of different sizes
    // compare their overlap; a null picture or no overlap gives 0.
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());

    if (area.isEmpty())
        return 0.0;

    // Above what scaling and dithering may shift between two paints of the same frame.
    constexpr int clearDifference = 24;
    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);
    int changed = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (largestChannelDifference (first.getPixelColour (x, y), second.getPixelColour (x, y)) > clearDifference)
                ++changed;

    // The share is taken of the clipped area. Example: a 100 x 100 area of which 50 x 100 lies
    // inside the pictures, with 500 changed pixels, gives 0.1.
    return changed / (double) (area.getWidth() * area.getHeight());
}

juce::Rectangle<int> PictureChecks::fromDesign (juce::Rectangle<float> design, int width, int height)
{
    // Each axis is scaled separately, so a 960 x 540 window turns design (100, 200, 300, 50) into
    // (50, 100, 150, 25); a window of another aspect ratio stretches the rectangle. Each component
    // is rounded on its own.
    const auto sx = (float) width / 1920.0f;
    const auto sy = (float) height / 1080.0f;
    return { juce::roundToInt (sx * design.getX()), juce::roundToInt (sy * design.getY()),
             juce::roundToInt (sx * design.getWidth()), juce::roundToInt (sy * design.getHeight()) };
}
} // namespace pyrelith::host
