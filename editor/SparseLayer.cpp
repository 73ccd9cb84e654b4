#include "SparseLayer.h"
#include "CachedPicture.h"
#include "FilmstripPainter.h"

void SparseLayer::update (const juce::Image& source, juce::Rectangle<float> target)
{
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

    juce::Image whole (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (whole);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOrigin (-area.getPosition());
        drawScaledImage (g, source, target, 1.0f);
    }

    const juce::Image::BitmapData pixels (whole, juce::Image::BitmapData::readOnly);

    // Each row of tiles becomes strips of neighbouring covered tiles, each trimmed to its cover.
    for (int y = 0; y < whole.getHeight(); y += tileSize)
    {
        const int h = std::min (tileSize, whole.getHeight() - y);
        int runStart = -1;

        // One step past the last tile, which closes a strip that reaches the right edge.
        const int columns = (whole.getWidth() + tileSize - 1) / tileSize;

        for (int column = 0; column <= columns; ++column)
        {
            const int x = column * tileSize;
            const bool covered = column < columns
                                 && ! coveredBounds (pixels, { x, y, std::min (tileSize, whole.getWidth() - x), h }).isEmpty();

            if (covered && runStart < 0)
                runStart = x;

            if (! covered && runStart >= 0)
            {
                const auto run = coveredBounds (pixels, { runStart, y, std::min (x, whole.getWidth()) - runStart, h });
                strips.push_back ({ whole.getClippedImage (run).createCopy(), run.getPosition() + area.getPosition() });
                runStart = -1;
            }
        }
    }
}

void SparseLayer::draw (juce::Graphics& g, float opacity) const
{
    if (strips.empty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));

    for (const auto& strip : strips)
        g.drawImageAt (strip.image, strip.at.x, strip.at.y);
}

void SparseLayer::reset() noexcept
{
    strips.clear();
    shownSource = {};
    shownTarget = {};
}

size_t SparseLayer::bytes() const noexcept
{
    size_t total = 0;

    for (const auto& strip : strips)
        total += (size_t) strip.image.getWidth() * (size_t) strip.image.getHeight() * 4u;

    return total;
}
