#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// A large, mostly transparent picture (the shadow picture, the meter glow) stretched once into its
// pixel rectangle and kept only where it has any cover: strips of tiles that hold a pixel with alpha
// above zero, trimmed to their covered bounds. Painting copies those strips unscaled, so neither
// the stretch nor the blending of fully transparent pixels is paid again on every repaint.
class SparseLayer
{
public:
    // Renders source stretched into target (as drawScaledImage does at opacity 1), unless the same
    // source and target are already held. A null source holds nothing.
    void update (const juce::Image& source, juce::Rectangle<float> target);

    // Draws the held strips at the given opacity (limited to 0..1).
    void draw (juce::Graphics& g, float opacity) const;

    // Forgets the picture and frees its pixels.
    void reset() noexcept;

    // Bytes of pixels held.
    size_t bytes() const noexcept;

    // Where the held strips lie, in the coordinates they are drawn at.
    std::vector<juce::Rectangle<int>> coveredAreas() const;

    // Side of the square tiles the picture is sorted into.
    static constexpr int tileSize = 16;

private:
    struct Strip
    {
        juce::Image image;
        juce::Point<int> at;
    };

    void rebuild (const juce::Image& source, juce::Rectangle<float> target);

    std::vector<Strip> strips;
    juce::Image shownSource; // held, so its pixels cannot be freed and their address reused unseen
    juce::Rectangle<float> shownTarget;
};
