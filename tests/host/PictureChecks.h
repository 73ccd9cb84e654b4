#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pyrelith::host
{
// Measures on captured pictures of the editor, for checks that hold whatever the skin's artwork.
struct PictureChecks
{
    // The share of pixels that have the picture's most common colour: near 1 for a window that
    // shows a plain fill (no skin) instead of artwork.
    static double largestColourShare (const juce::Image& picture);

    // Pearson correlation of the brightness of two pictures of the same size: how far one shows
    // the other's shapes.
    static double brightnessCorrelation (const juce::Image& a, const juce::Image& b);

    // The share of pixels inside area whose colour differs clearly between two pictures.
    static double changedShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area);

    // A rectangle of the 1920 x 1080 design space in the pixels of a window of the given size.
    static juce::Rectangle<int> fromDesign (juce::Rectangle<float> design, int width, int height);
};
} // namespace pyrelith::host
