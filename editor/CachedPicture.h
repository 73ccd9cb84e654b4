#pragma once

#include <juce_graphics/juce_graphics.h>

// One small picture rendered once at its pixel size and then copied unscaled on every paint, until
// what it shows changes. A stretched draw costs several times an unscaled copy per pixel, and most
// parts of the skin show the same frame for many repaints in a row. Only the picture's covered
// bounds are copied: a thumb or a shadow fills little of its rectangle.
class CachedPicture
{
public:
    // What the picture shows: the source pixels, which of its frames, and the exact target
    // rectangle the renderer stretches them into.
    struct Key
    {
        juce::Image source; // held, so its pixels cannot be freed and their address reused unseen
        int frame = 0;
        juce::Rectangle<float> target;

        bool operator== (const Key& other) const noexcept
        {
            return source == other.source && frame == other.frame && target == other.target;
        }
    };

    // Draws, at whole-pixel position area, what render(g) paints there. render is called only when
    // key or area differ from the last call, into a transparent image of area's size whose origin
    // is moved to area's corner, so the picture is the same, pixel for pixel, as rendering straight
    // into g would give.
    template <typename Render>
    void draw (juce::Graphics& g, const Key& key, juce::Rectangle<int> area, Render&& render)
    {
        if (area.isEmpty())
            return;

        if (! (valid && key == shown && area == placed))
        {
            prepare (area);
            juce::Graphics cg (image);
            cg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            cg.setOrigin (-area.getPosition());
            render (cg);
            shown = key;
            valid = true;
            findCover();
        }

        if (cover.isValid())
            g.drawImageAt (cover, coverAt.x, coverAt.y);
    }

    // Bytes of pixels held.
    size_t bytes() const noexcept;

private:
    // A cleared image of area's size, reusing the current one when the size is unchanged.
    void prepare (juce::Rectangle<int> area);

    // Sets cover to the view on the image's covered bounds, null when nothing is covered.
    void findCover();

    juce::Image image;
    juce::Image cover;
    juce::Point<int> coverAt;
    juce::Rectangle<int> placed;
    Key shown;
    bool valid = false;
};

// The bounds of the pixels in area of an ARGB image with alpha above zero; empty when there are none.
juce::Rectangle<int> coveredBounds (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area);
