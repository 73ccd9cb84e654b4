#pragma once

#include "CachedPicture.h"
#include "FilmstripStore.h"
#include "SparseLayer.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Draws the skin's moving parts (shadows, meter glow, band-slider thumbs, knobs, clip LED) into the
// editor, between its rescaled base picture and its child components. The editor owns it, lays it
// out on every resize and feeds it the frame indices and LED inputs; it only reads the store.
//
// The editor repaints many times a second while little of the skin changes, so the painter keeps
// every part it draws rendered at the current pixel size: the shadow picture and the meter glow as
// their covered strips, each knob, thumb and shadow as its current frame. A repaint then only copies
// pixels; a part is rendered again when its frame, its rectangle or its image changes.
struct FilmstripPainter
{
    const FilmstripStore* store = nullptr;
    std::array<juce::Rectangle<float>, skin::numPainterRects> rects {};
    std::array<int, skin::numFrameIndices> frameIndex {};
    bool clipLedOn = false;
    float meterLevel = 0.0f;

    // Set by an editor that has already blended the shadow picture into its rescaled base
    // picture (nothing is painted between the two), so that paint leaves it out.
    bool shadowPictureInBackground = false;

    // sx = width / 1920, sy = height / 1080 of the editor's current size.
    void layout (float sx, float sy) noexcept;

    void paint (juce::Graphics& g) const;

    // The first painting step alone: the shadow picture stretched into its rectangle.
    void paintShadowPicture (juce::Graphics& g) const;

    // Bytes of pixels held by the rendered parts.
    size_t cachedBytes() const noexcept;

    // Where, in editor pixels, a frame index, the clip LED and the meter glow show. The editor
    // repaints only these when one of its inputs changes, so every pixel outside them must look
    // the same whatever the input.
    juce::Rectangle<int> frameArea (int frameSlot) const noexcept;
    juce::Rectangle<int> clipLedArea() const noexcept;
    juce::RectangleList<int> meterGlowArea() const;

    // The glow's opacity as the renderer applies it (0 while it is not drawn): two levels with
    // the same value paint the same pixels.
    static int meterGlowAlpha (float level) noexcept;

private:
    // Knob shadows, twice the band-slider shadows, twice the thumbs, stage and global knobs.
    static constexpr size_t numFrameDraws = skin::numStageKnobs + 4 * skin::numStages + skin::numStageKnobs
                                            + skin::numGlobalKnobs;

    // Every part stretched straight from the store, for contexts that draw at another pixel scale
    // than the editor's own units, where pictures rendered at that size would be scaled again.
    void paintStretched (juce::Graphics& g) const;

    void paintCached (juce::Graphics& g) const;

    mutable SparseLayer shadowLayer;
    mutable SparseLayer meterLayer;
    mutable std::array<CachedPicture, numFrameDraws> frameDraws;
    mutable CachedPicture clipLed;
};

// Draws frame (limited to 0..127) of a four-quarter filmstrip stretched into target. The frame is
// shown straight from its quarter through a clip and a transform, never copied out; a null quarter
// hides exactly its 32 frames.
void drawFilmstripFrame (juce::Graphics& g, const FilmstripQuarters& quarters, int frame,
                         juce::Rectangle<float> target);

// Draws the whole image stretched into target at the given opacity (limited to 0..1).
void drawScaledImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> target, float opacity);
