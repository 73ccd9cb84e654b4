#include "CachedPicture.h"

void CachedPicture::reset() noexcept
{
    image = {};
    placed = {};
    valid = false;
}

size_t CachedPicture::bytes() const noexcept
{
    return image.isValid() ? (size_t) image.getWidth() * (size_t) image.getHeight() * 4u : 0u;
}

void CachedPicture::prepare (juce::Rectangle<int> area)
{
    valid = false;

    // A new image when the size changes or when someone else still holds the old one, so a
    // picture handed out earlier never changes under its holder.
    if (image.isNull() || image.getBounds().getWidth() != area.getWidth()
        || image.getBounds().getHeight() != area.getHeight() || image.getReferenceCount() > 1)
        image = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
    else
        image.clear (image.getBounds());

    placed = area;
}
