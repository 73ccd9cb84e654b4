/*
 * Keeps one rendered picture per instance: prepare gives a cleared ARGB image of the target size,
 * draw renders into it, and findCover crops it to the pixels with any alpha, so later paints copy
 * only that part. The cropped view and its window position are all that draw copies to the screen.
 */
#include "CachedPicture.h"

size_t CachedPicture::bytes() const noexcept
{
    // Four bytes per ARGB pixel: a 100 x 50 image counts 20000, and a null image counts 0.
    return image.isValid() ? (size_t) image.getWidth() * (size_t) image.getHeight() * 4u : 0u;
}

void CachedPicture::prepare (juce::Rectangle<int> area)
{
    valid = false;
    // Dropped before the reference count below, so that this view on the old pixels is not taken
    // for another holder.
    cover = {};

    // A new image when the size changes or when someone else still holds the old one, so a
    // picture handed out earlier never changes under its holder.
    if (image.isNull() || image.getBounds().getWidth() != area.getWidth()
        || image.getBounds().getHeight() != area.getHeight() || image.getReferenceCount() > 1)
        image = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
    else
        image.clear (image.getBounds());

    placed = area;
}

void CachedPicture::findCover()
{
    const auto bounds = [this]
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        return coveredBounds (pixels, image.getBounds());
    }();

    if (bounds.isEmpty())
        return;

    cover = image.getClippedImage (bounds);
    coverAt = placed.getPosition() + bounds.getPosition();
}

juce::Rectangle<int> coveredBounds (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area)
{
    jassert (pixels.pixelFormat == juce::Image::ARGB);
    // The bounds start inverted, so the first covered pixel sets all four of them; if no pixel is
    // covered, left stays at or past right and the result is empty.
    int left = area.getRight(), right = area.getX(), top = area.getBottom(), bottom = area.getY();

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));

        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            if (row[x].getAlpha() != 0)
            {
                left = std::min (left, x);
                right = std::max (right, x + 1);
                top = std::min (top, y);
                bottom = std::max (bottom, y + 1);
            }
        }
    }

    return left < right ? juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom) : juce::Rectangle<int>();
}
