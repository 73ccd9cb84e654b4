#pragma once

#include "FilmstripStore.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Draws the skin's moving parts (shadows, meter glow, band-slider thumbs, knobs, clip LED) into the
// editor, between its rescaled base picture and its child components. The editor owns it, lays it
// out on every resize and feeds it the frame indices and LED inputs; it only reads the store.
struct FilmstripPainter
{
    const FilmstripStore* store = nullptr;
    std::array<juce::Rectangle<float>, skin::numPainterRects> rects {};
    std::array<int, skin::numFrameIndices> frameIndex {};
    bool clipLedOn = false;
    float meterLevel = 0.0f;

    // sx = width / 1920, sy = height / 1080 of the editor's current size.
    void layout (float sx, float sy) noexcept;

    void paint (juce::Graphics& g) const;
};

// Draws frame (limited to 0..127) of a four-quarter filmstrip stretched into target. The frame is
// shown straight from its quarter through a clip and a transform, never copied out; a null quarter
// hides exactly its 32 frames.
void drawFilmstripFrame (juce::Graphics& g, const FilmstripQuarters& quarters, int frame,
                         juce::Rectangle<float> target);

// Draws the whole image stretched into target at the given opacity (limited to 0..1).
void drawScaledImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> target, float opacity);
