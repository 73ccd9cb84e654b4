#pragma once

#include "SkinLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// The look of the skin in one place: palette, fonts, pixel densities and the geometry of the static
// panel. The drawing code reads only these, so the look can change without touching it. Geometry is
// in the editor's 1920 x 1080 design units.
namespace style
{
using juce::Colour;

// Fonts are loaded from their files so the output does not depend on the machine's font setup.
constexpr const char* boldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* plainFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Palette.
const Colour panelTop { 0xff23272d };
const Colour panelBottom { 0xff15181c };
const Colour plateFill { 0xff131519 };
const Colour plateFillLow { 0xff0f1114 };
const Colour engraving { 0xffa9b0b8 };
const Colour engravingDim { 0xff747c86 };
const Colour readoutTop { 0xffc3c9cf };
const Colour readoutBottom { 0xffa9b0b7 };
const Colour wellFill { 0xff0b0d0f };
const Colour trackFill { 0xff262b31 };
const Colour capTop { 0xff5b626b };
const Colour capBottom { 0xff1d2025 };
const Colour capFaceTop { 0xff3f454d };
const Colour capFaceBottom { 0xff272b31 };
const Colour pointer { 0xffeef1f4 };
const Colour globalArc { 0xffd9dee4 };
const Colour meterGreen { 0xff48f08a };
const Colour clipRed { 0xffff3b30 };

// Stage accents, by stage index (the editor's stage colours).
const std::array<Colour, skin::numStages> accents { Colour (0xff3aa0ff), Colour (0xffff4a4a), Colour (0xff35d07f),
                                                    Colour (0xffffb43a), Colour (0xffb06aff), Colour (0xffff8a3a) };

// Pixel density of each image kind, in pixels per design unit. Knob frames and the base are drawn
// at design size so the largest window shows them 1:1. The shadow picture matches the opening
// window (1120 x 630), where it is then drawn without resampling. Shadows and the meter glow are
// soft anyway and are stretched, so they are stored small; band-slider frames are mostly empty
// track, so they keep full height but half the width.
constexpr float shadowPictureWidth = 1120.0f;
constexpr float shadowPictureHeight = 630.0f;
constexpr float knobShadowDensity = 0.18f;
constexpr float sliderShadowDensity = 0.18f;
constexpr float sliderDensityX = 0.5f;
constexpr float meterGlowDensity = 1.0f / 3.0f;

// Knob proportions, as fractions of the knob radius (half the smaller side of its rectangle).
constexpr float knobRadiusInset = 1.0f;     // design units kept clear at the rectangle's edge
constexpr float arcRadius = 0.87f;
constexpr float arcWidth = 0.10f;
constexpr float capRadius = 0.64f;
constexpr float needleOuter = 0.80f;
constexpr float pointerWidth = 0.075f;
constexpr float startAngle = juce::MathConstants<float>::pi * 1.25f;
constexpr float endAngle = juce::MathConstants<float>::pi * 2.75f;

// Knobs whose arc grows from the top centre (their value runs from negative to positive).
constexpr std::array<bool, 3> stageSlotIsBipolar { false, false, true };
constexpr std::array<bool, skin::numGlobalKnobs> globalIsBipolar { false, true, false, false };

// Band-slider thumbs travel between these insets from the track ends (JUCE keeps the thumb's
// radius clear at both ends of a linear slider).
constexpr float thumbTravelInset = 12.5f;
constexpr float thumbWidth = 19.0f;

// Static panel geometry.
constexpr skin::DesignRect presetBar { 796, 179, 328, 29 };
constexpr skin::DesignRect spectrum { 735, 470, 450, 48 };
constexpr skin::DesignRect centrePlate { 700, 160, 520, 840 };
constexpr float meterRingX = 960.0f, meterRingY = 320.0f, meterRingRadius = 82.0f;
constexpr int meterDots = 36;
constexpr float labelHeight = 16.0f;

constexpr std::array<skin::DesignRect, skin::numStages> stageDisplays { {
    { 253, 83, 349, 102 }, { 235, 432, 311, 100 }, { 261, 744, 346, 97 },
    { 1318, 83, 349, 101 }, { 1374, 431, 312, 101 }, { 1313, 744, 346, 96 },
} };

// Value-label rows of the stage knobs (above each knob) and of the global knobs.
constexpr std::array<float, skin::numStages> stageLabelRows { 218, 551, 858, 218, 551, 858 };
constexpr std::array<skin::DesignRect, skin::numGlobalKnobs> globalLabels { {
    { 746, 694, 98, 16 }, { 888, 694, 144, 16 }, { 1076, 694, 98, 16 }, { 925, 828, 70, 16 },
} };

const std::array<const char*, 3> stageKnobNames { "DRIVE", "MIX", "OUT" };
const std::array<const char*, skin::numGlobalKnobs> globalKnobNames { "LOW CUT", "TONE", "HIGH CUT", "OVERSAMPLE" };
const std::array<const char*, skin::numStages> stageNames { "TUBE", "TAPE", "TRANSFORMER", "SOFT CLIP", "HARD CLIP", "FOLDBACK" };
} // namespace style
