/*
 * Stretches a picture into its target once into an off-screen image, then keeps only the parts
 * with cover as unscaled strips. The image is cut into rows of tiles; runs of covered tiles become
 * spans, and a span grows downward when the one above has the same columns. update rebuilds only
 * when the source or target changes, clearing the old strips first. draw copies the strips at an
 * opacity; coveredAreas and bytes report on the same strips.
 */
#include "SparseLayer.h"
#include "CachedPicture.h"
#include "FilmstripPainter.h"

#include <algorithm>

namespace
{
// The image's covered tiles gathered into few rectangles: neighbouring covered tiles of a row form
// a span, and a span continues the one above it when both have the same columns. Fewer, larger
// strips keep the fixed cost of each draw small.
std::vector<juce::Rectangle<int>> coveredSpans (const juce::Image::BitmapData& pixels)
{
    constexpr int tile = SparseLayer::tileSize;
    // Rounds up so a partial tile at the right edge counts: a width of 100 with 16-pixel tiles
    // gives 7 columns, the last one 4 pixels wide.
    const int columns = (pixels.width + tile - 1) / tile;
    std::vector<juce::Rectangle<int>> spans;

    for (int y = 0; y < pixels.height; y += tile)
    {
        // The bottom row of tiles may be shorter than a full tile.
        const int h = std::min (tile, pixels.height - y);
        int start = -1;

        // One step past the last tile, which closes a span that reaches the right edge.
        for (int column = 0; column <= columns; ++column)
        {
            const int x = column * tile;
            const bool covered = column < columns
                                 && ! coveredBounds (pixels, { x, y, std::min (tile, pixels.width - x), h }).isEmpty();

            if (covered && start < 0)
                start = x;

            if (covered || start < 0)
                continue;

            // The span ends at the left edge of the first uncovered column, clamped to the width
            // for the extra step past the last column.
            const auto span = juce::Rectangle<int>::leftTopRightBottom (start, y, std::min (x, pixels.width), y + h);
            // Only a span with the same left and right whose bottom meets this row is extended;
            // spans that merely overlap stay separate strips.
            const auto above = std::find_if (spans.begin(), spans.end(), [&span] (const auto& r)
                                             { return r.getBottom() == span.getY() && r.getX() == span.getX() && r.getRight() == span.getRight(); });

            if (above != spans.end())
                above->setBottom (span.getBottom());
            else
                spans.push_back (span);

            start = -1;
        }
    }

    return spans;
}
} // namespace

void SparseLayer::update (const juce::Image& source, juce::Rectangle<float> target)
{
    // juce::Image equality compares the shared pixel data, so an unchanged picture and rectangle
    // keep the current strips.
    if (source == shownSource && target == shownTarget)
        return;

    reset();
    shownSource = source;
    shownTarget = target;

    if (source.isValid())
        rebuild (source, target);
}

void SparseLayer::rebuild (const juce::Image& source, juce::Rectangle<float> target)
{
    const auto area = target.getSmallestIntegerContainer();

    if (area.isEmpty())
        return;

    // Cleared to transparent, so pixels the picture does not reach count as uncovered.
    juce::Image whole (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (whole);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Shifts the drawing so the target's top-left corner lands at the image's origin.
        g.setOrigin (-area.getPosition());
        drawScaledImage (g, source, target, 1.0f);
    }

    const juce::Image::BitmapData pixels (whole, juce::Image::BitmapData::readOnly);
    const auto spans = coveredSpans (pixels);
    strips.reserve (spans.size());

    for (const auto& span : spans)
    {
        const auto covered = coveredBounds (pixels, span);
        // createCopy detaches the strip from the whole image's pixels so they can be freed; adding
        // the area's position puts it back in drawing coordinates.
        strips.push_back ({ whole.getClippedImage (covered).createCopy(), covered.getPosition() + area.getPosition() });
    }
}

void SparseLayer::draw (juce::Graphics& g, float opacity) const
{
    if (strips.empty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));

    for (const auto& strip : strips)
        if (g.clipRegionIntersects (strip.image.getBounds() + strip.at))
            g.drawImageAt (strip.image, strip.at.x, strip.at.y);
}

void SparseLayer::reset() noexcept
{
    strips.clear();
    shownSource = {};
    shownTarget = {};
}

std::vector<juce::Rectangle<int>> SparseLayer::coveredAreas() const
{
    std::vector<juce::Rectangle<int>> areas;
    areas.reserve (strips.size());

    for (const auto& strip : strips)
        areas.push_back (strip.image.getBounds() + strip.at);

    return areas;
}

size_t SparseLayer::bytes() const noexcept
{
    size_t total = 0;

    for (const auto& strip : strips)
        total += (size_t) strip.image.getWidth() * (size_t) strip.image.getHeight() * 4u;

    return total;
}
