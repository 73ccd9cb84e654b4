#pragma once

#include "FilmstripStore.h"
#include "SkinStyle.h"

#include <juce_graphics/juce_graphics.h>

// Draws every picture of the skin from the style and the layout tables. Each function returns
// finished images; writing them out is the caller's business.
class SkinArtist
{
public:
    SkinArtist();

    juce::Image drawBase() const;
    juce::Image drawShadowPicture() const;
    juce::Image drawMeterGlow() const;
    juce::Image drawClipLed() const;

    // Knob index 0..17 the stage knobs (3 x stage + slot), 18..21 the global knobs.
    FilmstripQuarters drawKnobStrip (int knob) const;
    FilmstripQuarters drawKnobShadowStrip (int knob) const;
    FilmstripQuarters drawSliderStrip (int stage) const;
    FilmstripQuarters drawSliderShadowStrip (int stage) const;

    // The knob's static well as the base shows it, for sheets that show frames on their own.
    void drawKnobWell (juce::Graphics& g, int knob) const;

    juce::Font boldFont (float height, float kerning = 0.0f) const;
    juce::Font plainFont (float height, float kerning = 0.0f) const;

private:
    void drawPanel (juce::Graphics& g) const;
    void drawHeader (juce::Graphics& g) const;
    void drawStagePlate (juce::Graphics& g, int stage) const;
    void drawCentrePlate (juce::Graphics& g) const;
    void drawPresetBar (juce::Graphics& g) const;
    void drawSpectrumWindow (juce::Graphics& g) const;
    void drawMeterRing (juce::Graphics& g) const;
    void drawBandTrack (juce::Graphics& g, int stage) const;
    void drawReadout (juce::Graphics& g, juce::Rectangle<float> area) const;
    void drawScaleEnds (juce::Graphics& g, int knob) const;
    void drawKnobFrame (juce::Graphics& g, int knob, int frame, const juce::Image& cap) const;
    juce::Image drawKnobCap (int knob) const;
    void engrave (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                  juce::Justification justification, juce::Colour colour) const;

    juce::Typeface::Ptr bold;
    juce::Typeface::Ptr plain;
};
