/*
 * Paints every bitmap of the plugin skin in design units. This covers the base panel, a shadow
 * overlay, the meter glow, the clip LED, and filmstrips for each knob, slider and their shadows.
 * Shared geometry helpers turn skin and style tables into rectangles, centres and angles, so a
 * pointer frame, its shadow and the base panel's wells and scale marks line up. Filmstrip frames
 * are painted one by one and packed by makeStrip into quarter images. Shadow and glow layers are
 * painted at their own density and softened with effects::blur. The constructor must load both
 * typefaces before any text is drawn.
 */
#include "SkinArtist.h"

#include "ImageEffects.h"

#include <cmath>
#include <cstring>

using juce::Colour;
namespace Colours = juce::Colours;
using juce::Graphics;
using juce::Image;
using juce::Path;
using juce::PathStrokeType;
using juce::Point;
using juce::Rectangle;

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
// The fourth global knob, whose scale ends read OFF and 4X in the drawScaleEnds table.
constexpr int oversampleKnob = skin::numStageKnobs + 3;

Rectangle<float> toRect (const skin::DesignRect& r) noexcept
{
    return { r.x, r.y, r.w, r.h };
}

Rectangle<float> knobRect (int knob) noexcept
{
    // Knobs share their index with the first entries of painterRects, so knob k's area is entry k.
    return toRect (skin::painterRects[(size_t) knob]);
}

bool isStageKnob (int knob) noexcept
{
    return knob < skin::numStageKnobs;
}

Colour knobAccent (int knob)
{
    // Stage knobs come in threes, so knob 7 uses the accent of stage 2; global knobs share one arc
    // colour.
    return isStageKnob (knob) ? style::accents[(size_t) (knob / 3)] : style::globalArc;
}

bool knobIsBipolar (int knob) noexcept
{
    // Stage knobs look up their slot within the stage, so knob 7 is slot 1. Global knobs use their
    // index after the stage knobs.
    return isStageKnob (knob) ? style::stageSlotIsBipolar[(size_t) (knob % 3)]
                              : style::globalIsBipolar[(size_t) (knob - skin::numStageKnobs)];
}

float frameProportion (int frame) noexcept
{
    // Frame 0 gives 0 and the last frame gives 1, so a strip needs at least two frames.
    return (float) frame / (float) (skin::framesPerStrip - 1);
}

float frameAngle (int frame) noexcept
{
    return style::startAngle + (style::endAngle - style::startAngle) * frameProportion (frame);
}

// JUCE's angles: 0 at twelve o'clock, growing clockwise.
Point<float> onCircle (Point<float> centre, float radius, float angle) noexcept
{
    // Angle 0 gives the point directly above the centre, and pi/2 gives the point to its right.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

Rectangle<float> circle (Point<float> centre, float radius) noexcept
{
    return { centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f };
}

struct KnobGeometry
{
    Point<float> centre;
    float radius;
};

KnobGeometry knobGeometry (Rectangle<float> area) noexcept
{
    // The knob radius is half the shorter side of the area, less the style inset.
    return { area.getCentre(), juce::jmin (area.getWidth(), area.getHeight()) * 0.5f - style::knobRadiusInset };
}

Path arcPath (Point<float> centre, float radius, float from, float to)
{
    Path p;
    // The angles are ordered so a bipolar arc drawn from the centre toward a smaller angle still
    // comes out as the short sweep between them.
    p.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, juce::jmin (from, to), juce::jmax (from, to), true);
    return p;
}

Path roundedRect (Rectangle<float> r, float corner)
{
    Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

// Recessed areas look cut into the panel: a soft dark band along their top and left edges.
void innerShadow (Graphics& g, Rectangle<float> r, float corner, float depth, float alpha)
{
    // Restores the clip when the function returns, so later drawing is not confined to r.
    const Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (roundedRect (r, corner));
    g.setColour (Colours::black.withAlpha (alpha));
    // The stroked outline is larger and shifted down-right, and only its part inside the clip
    // shows. With depth 6, the band reaches about 6.6 units in from the top edge and 3.9 from the
    // left, while the bottom and right edges stay almost clear.
    g.strokePath (roundedRect (r.translated (depth * 0.35f, depth * 0.8f).expanded (depth), corner + depth),
                  PathStrokeType (depth * 2.6f));
}

// A frame image of the given size from a drawing function working in the frame's own pixels.
template <typename DrawFrame>
FilmstripQuarters makeStrip (int frameWidth, int frameHeight, DrawFrame&& drawFrame)
{
    FilmstripQuarters quarters;

    for (int q = 0; q < skin::numQuarters; ++q)
    {
        // Each quarter holds framesPerQuarter frames side by side, so quarter q starts at frame q
        // times framesPerQuarter.
        Image strip (Image::ARGB, frameWidth * skin::framesPerQuarter, frameHeight, true, juce::SoftwareImageType());
        const Image::BitmapData dest (strip, Image::BitmapData::writeOnly);

        for (int column = 0; column < skin::framesPerQuarter; ++column)
        {
            const Image frame = drawFrame (q * skin::framesPerQuarter + column);
            const Image::BitmapData src (frame, Image::BitmapData::readOnly);

            // Rows are copied raw, so drawFrame must return a frameWidth x frameHeight image in
            // the same ARGB format as the strip.
            for (int y = 0; y < frameHeight; ++y)
                std::memcpy (dest.getPixelPointer (column * frameWidth, y), src.getLinePointer (y),
                             (size_t) (frameWidth * dest.pixelStride));
        }

        quarters[(size_t) q] = strip;
    }

    return quarters;
}

Image newImage (int width, int height)
{
    // Sizes are clamped to at least one pixel so a very small design area still yields a valid
    // image.
    return Image (Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true, juce::SoftwareImageType());
}

// Pixels of an image that covers design rectangle r at the given density.
int pixels (float designSize, float density) noexcept
{
    // For example, 40 design units at density 2.5 give 100 pixels. The result is never below 1.
    return juce::jmax (1, juce::roundToInt (designSize * density));
}

// The transform from design units into an image of w x h pixels that covers design rectangle r.
juce::AffineTransform designToImage (const skin::DesignRect& r, int w, int h) noexcept
{
    // Moves r's top-left corner to the origin, then scales so r fills the image exactly. For
    // example, a rect 100 units wide drawn into 250 pixels scales by 2.5.
    return juce::AffineTransform::translation (-r.x, -r.y).scaled ((float) w / r.w, (float) h / r.h);
}

Rectangle<float> stagePlate (int stage)
{
    auto area = toRect (style::stageDisplays[(size_t) stage]);

    // The plate grows to enclose the stage display and all three of its knobs.
    for (int k = stage * 3; k < stage * 3 + 3; ++k)
        area = area.getUnion (knobRect (k));

    // The margin is 26 units at each side, 34 above for the title and 38 below for the knob names.
    return { area.getX() - 26.0f, area.getY() - 34.0f, area.getWidth() + 52.0f, area.getHeight() + 34.0f + 38.0f };
}

float stageKnobBottom (int stage)
{
    float bottom = 0.0f;

    // The lowest knob bottom of the stage, used to align the name row under all three knobs.
    for (int k = stage * 3; k < stage * 3 + 3; ++k)
        bottom = juce::jmax (bottom, knobRect (k).getBottom());

    return bottom;
}

float thumbCentre (const skin::DesignRect& track, int frame) noexcept
{
    // The thumb centre stays thumbTravelInset from each end of the track: frame 0 sits at the left
    // limit and the last frame at the right.
    return track.x + style::thumbTravelInset + (track.w - 2.0f * style::thumbTravelInset) * frameProportion (frame);
}

Rectangle<float> thumbRect (const skin::DesignRect& track, int frame) noexcept
{
    // The thumb keeps half a unit clear of the track's top and bottom edges.
    return { thumbCentre (track, frame) - style::thumbWidth * 0.5f, track.y + 0.5f, style::thumbWidth, track.h - 1.0f };
}

// Where a frequency lies along a band slider (the editor's skewed 20 Hz .. 20 kHz range).
float bandProportion (float hz) noexcept
{
    // The skew is chosen so the proportion is 0.5 where (hz - 20) / 19980 equals 612 / 19980, at
    // 632 Hz. 20 Hz maps to 0 and 20 kHz to 1.
    const float skew = std::log (0.5f) / std::log (612.0f / 19980.0f);
    return std::pow ((hz - 20.0f) / 19980.0f, skew);
}
} // namespace

SkinArtist::SkinArtist()
{
    // Reads a font file from disk into memory and builds a typeface from those bytes.
    auto loadTypeface = [] (const char* path)
    {
        juce::MemoryBlock data;
        juce::File (path).loadFileAsData (data);
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    };

    bold = loadTypeface (style::boldFontFile);
    plain = loadTypeface (style::plainFontFile);
}

juce::Font SkinArtist::boldFont (float height, float kerning) const
{
    // Every font is built from the loaded typeface, so the constructor must have run first.
    return juce::Font (bold).withHeight (height).withExtraKerningFactor (kerning);
}

juce::Font SkinArtist::plainFont (float height, float kerning) const
{
    return juce::Font (plain).withHeight (height).withExtraKerningFactor (kerning);
}

void SkinArtist::engrave (Graphics& g, const juce::String& text, Rectangle<float> area, const juce::Font& font,
                          juce::Justification justification, Colour colour) const
{
    g.setFont (font);
    // A dark copy one unit above and a faint light copy one unit below make the final text look
    // cut into the surface.
    g.setColour (Colours::black.withAlpha (0.75f));
    g.drawText (text, area.translated (0.0f, -1.0f), justification, false);
    g.setColour (Colours::white.withAlpha (0.10f));
    g.drawText (text, area.translated (0.0f, 1.0f), justification, false);
    g.setColour (colour);
    g.drawText (text, area, justification, false);
}

//==============================================================================
Image SkinArtist::drawBase() const
{
    // The canvas is sized in whole design units, so the base is drawn at one pixel per unit.
    Image image (Image::ARGB, (int) skin::designWidth, (int) skin::designHeight, true, juce::SoftwareImageType());

    {
        // This Graphics is closed before addGrain writes to the bitmap directly. A second context
        // is opened only afterwards.
        Graphics g (image);
        drawPanel (g);
    }

    // Grain touches only the panel background, because the header and plates are painted over it
    // afterwards. The fixed seed keeps the noise identical on every run.
    effects::addGrain (image, 17u, 5.0f);

    Graphics g (image);
    drawHeader (g);
    drawCentrePlate (g);

    for (int stage = 0; stage < skin::numStages; ++stage)
        drawStagePlate (g, stage);

    // The finished base has no transparency, so it is stored without an alpha channel.
    return image.convertedToFormat (Image::RGB);
}

void SkinArtist::drawPanel (Graphics& g) const
{
    g.setGradientFill (juce::ColourGradient::vertical (style::panelTop, 0.0f, style::panelBottom, skin::designHeight));
    g.fillAll();

    // A faint light from above the centre.
    g.setGradientFill (juce::ColourGradient (Colours::white.withAlpha (0.035f), 960.0f, 0.0f,
                                             Colours::transparentWhite, 960.0f, 700.0f, true));
    // A radial gradient centred at x 960 on the top edge, fading to nothing 700 units away.
    g.fillAll();

    const Rectangle<float> window { 0.0f, 0.0f, skin::designWidth, skin::designHeight };
    g.setColour (Colours::black.withAlpha (0.8f));
    // A dark outer rim and a faint inner highlight give the window's edge a bevel.
    g.drawRoundedRectangle (window.reduced (2.0f), 10.0f, 3.0f);
    g.setColour (Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle (window.reduced (6.0f), 10.0f, 1.2f);
}

void SkinArtist::drawHeader (Graphics& g) const
{
    const auto title = boldFont (62.0f, 0.30f);
    const Rectangle<float> titleArea { 560.0f, 40.0f, 800.0f, 66.0f };

    g.setFont (title);
    g.setColour (Colours::black.withAlpha (0.8f));
    // A dark copy 2.5 units lower serves as a drop shadow under the gradient-filled title.
    g.drawText ("PYRELITH", titleArea.translated (0.0f, 2.5f), juce::Justification::centred, false);
    g.setGradientFill (juce::ColourGradient::vertical (Colour (0xfff4f6f8), titleArea.getY() + 10.0f,
                                                       Colour (0xff8f98a2), titleArea.getBottom() - 8.0f));
    g.drawText ("PYRELITH", titleArea, juce::Justification::centred, false);

    // One short bar per stage colour under the name: the six stages in series.
    const float segment = 46.0f, gap = 3.0f;
    // Six 46-unit segments with five 3-unit gaps make 291 units, centred on x 960, so the first
    // bar starts at 814.5.
    const float barWidth = segment * 6.0f + gap * 5.0f;
    for (size_t i = 0; i < style::accents.size(); ++i)
    {
        const Rectangle<float> bar { 960.0f - barWidth * 0.5f + (float) i * (segment + gap), 111.0f, segment, 3.0f };
        g.setColour (style::accents[i].withAlpha (0.9f));
        g.fillRoundedRectangle (bar, 1.0f);
    }

    engrave (g, "Distortion FX Suite", { 660.0f, 119.0f, 600.0f, 24.0f }, plainFont (19.0f, 0.22f),
             juce::Justification::centred, Colour (0xff949ca5));

    engrave (g, "QUENZEL", { 760.0f, 1032.0f, 400.0f, 18.0f }, boldFont (13.0f, 0.6f), juce::Justification::centred,
             style::engravingDim);

    // Corner screws.
    for (auto centre : { Point<float> (28.0f, 28.0f), Point<float> (1892.0f, 28.0f),
                         Point<float> (28.0f, 1052.0f), Point<float> (1892.0f, 1052.0f) })
    {
        g.setColour (Colours::black.withAlpha (0.6f));
        // A shadow disc one unit lower and one unit wider sits under each screw head.
        g.fillEllipse (circle (centre.translated (0.0f, 1.0f), 8.0f));
        g.setGradientFill (juce::ColourGradient::vertical (Colour (0xff6a717a), centre.y - 7.0f,
                                                          Colour (0xff2a2e34), centre.y + 7.0f));
        g.fillEllipse (circle (centre, 7.0f));
        // The slot angle comes from a hash of the screw's position, so each screw looks turned
        // differently but the same on every run. Half a turn covers every look, since the slot is
        // symmetric.
        const float angle = effects::hashUnit ((std::uint32_t) centre.x, (std::uint32_t) centre.y) * juce::MathConstants<float>::pi;
        const auto a = onCircle (centre, 5.0f, angle), b = onCircle (centre, 5.0f, angle + juce::MathConstants<float>::pi);
        g.setColour (Colour (0xff15171a));
        g.drawLine ({ a, b }, 1.8f);
    }
}

void SkinArtist::drawReadout (Graphics& g, Rectangle<float> area) const
{
    g.setColour (Colours::white.withAlpha (0.07f));
    g.fillRoundedRectangle (area.expanded (1.0f).translated (0.0f, 1.0f), 3.5f);
    g.setColour (Colour (0xff060708));
    g.fillRoundedRectangle (area.expanded (1.0f), 3.5f);
    g.setGradientFill (juce::ColourGradient::vertical (style::readoutTop, area.getY(), style::readoutBottom, area.getBottom()));
    g.fillRoundedRectangle (area, 3.0f);
}

void SkinArtist::drawKnobWell (Graphics& g, int knob) const
{
    // The well uses the knob's design-space rectangle, because the base panel is drawn in design
    // units.
    const auto [centre, radius] = knobGeometry (knobRect (knob));

    // The well's edge: shaded at the top, catching light at the bottom.
    g.setGradientFill (juce::ColourGradient::vertical (Colours::black.withAlpha (0.7f), centre.y - radius,
                                                      Colours::white.withAlpha (0.10f), centre.y + radius));
    // A disc 1.4 units wider, under the well, forms its shaded rim.
    g.fillEllipse (circle (centre, radius + 1.4f));
    g.setGradientFill (juce::ColourGradient::vertical (Colour (0xff0e1013), centre.y - radius,
                                                      Colour (0xff1d2126), centre.y + radius));
    g.fillEllipse (circle (centre, radius));

    g.setColour (style::trackFill);
    // The unlit track covers the full sweep. The filmstrip's accent arc in drawKnobFrame is drawn
    // over it at the same radius and width.
    g.strokePath (arcPath (centre, radius * style::arcRadius, style::startAngle, style::endAngle),
                  PathStrokeType (radius * style::arcWidth, PathStrokeType::curved, PathStrokeType::rounded));

    // Scale dots at both ends, and at the centre of knobs that swing both ways and of the
    // oversampling knob, whose middle position is its middle choice.
    g.setColour (style::engravingDim);
    // The dot radius scales with the knob but never drops below 1.1. For example, radius 40 gives
    // 1.4.
    const float dotRadius = juce::jmax (1.1f, radius * 0.035f);
    for (float angle : { style::startAngle, style::endAngle })
        g.fillEllipse (circle (onCircle (centre, radius + 4.5f, angle), dotRadius));

    if (knobIsBipolar (knob) || knob == oversampleKnob)
        g.fillEllipse (circle (onCircle (centre, radius + 4.5f, twoPi), dotRadius));
}

void SkinArtist::drawScaleEnds (Graphics& g, int knob) const
{
    // Indexed by global knob order; the fourth entry belongs to oversampleKnob.
    static const std::array<std::pair<const char*, const char*>, skin::numGlobalKnobs> ends { {
        { "20 Hz", "2 kHz" }, { "-100", "+100" }, { "1 kHz", "20 kHz" }, { "OFF", "4X" } } };

    const auto [centre, radius] = knobGeometry (knobRect (knob));
    // Valid only for global knobs, since stage knobs would give a negative index.
    const auto& [low, high] = ends[(size_t) (knob - skin::numStageKnobs)];
    const auto font = boldFont (12.0f, 0.06f);
    const auto lowPoint = onCircle (centre, radius + 9.0f, style::startAngle);
    const auto highPoint = onCircle (centre, radius + 9.0f, style::endAngle);

    // The low label is right-aligned to end just past the start dot, and the high label starts
    // just before the end dot, so both read outward from the scale.
    engrave (g, low, { lowPoint.x - 62.0f, lowPoint.y - 3.0f, 64.0f, 13.0f }, font,
             juce::Justification::centredRight, style::engravingDim);
    engrave (g, high, { highPoint.x - 2.0f, highPoint.y - 3.0f, 64.0f, 13.0f }, font,
             juce::Justification::centredLeft, style::engravingDim);
}

void SkinArtist::drawBandTrack (Graphics& g, int stage) const
{
    const auto& track = skin::painterRects[(size_t) (skin::firstSliderRect + stage)];
    // These are the same travel limits used by thumbCentre, so the ticks sit where the thumb does
    // at those frequencies.
    const float left = track.x + style::thumbTravelInset, right = track.x + track.w - style::thumbTravelInset;
    const float centreY = track.y + track.h * 0.5f;
    const Rectangle<float> groove { left - 4.0f, centreY - 2.0f, right - left + 8.0f, 4.0f };

    g.setColour (Colours::white.withAlpha (0.07f));
    g.fillRoundedRectangle (groove.expanded (1.0f).translated (0.0f, 1.0f), 2.5f);
    g.setColour (Colour (0xff050607));
    g.fillRoundedRectangle (groove, 2.0f);
    g.setColour (style::accents[(size_t) stage].withAlpha (0.16f));
    // An accent strip of the groove, 1.2 units shorter top and bottom, tints it with the stage
    // colour.
    g.fillRoundedRectangle (groove.reduced (0.0f, 1.2f), 1.0f);

    // Ticks under the track at 100 Hz, 1 kHz and 10 kHz.
    g.setColour (style::engravingDim);
    for (float hz : { 100.0f, 1000.0f, 10000.0f })
    {
        // Uses the same skewed mapping as the editor's slider. For example, 1 kHz falls a little
        // past the middle of the travel.
        const float x = left + (right - left) * bandProportion (hz);
        g.fillRect (Rectangle<float> { x - 0.6f, track.y + track.h + 1.5f, 1.2f, 4.0f });
    }

    const auto plate = stagePlate (stage);
    // The label fills the gap from 8 units inside the plate's left edge to 2 units before the
    // track.
    engrave (g, "BAND", { plate.getX() + 8.0f, centreY - 7.0f, track.x - plate.getX() - 10.0f, 14.0f },
             boldFont (12.5f, 0.2f), juce::Justification::centredRight, style::engravingDim);
}

void SkinArtist::drawStagePlate (Graphics& g, int stage) const
{
    const auto accent = style::accents[(size_t) stage];
    const auto plate = stagePlate (stage);

    g.setColour (Colours::white.withAlpha (0.06f));
    // A light copy one unit lower and a dark copy at the same place frame the plate before its
    // gradient face is filled.
    g.fillRoundedRectangle (plate.expanded (1.5f).translated (0.0f, 1.0f), 10.0f);
    g.setColour (Colours::black.withAlpha (0.85f));
    g.fillRoundedRectangle (plate.expanded (1.5f), 10.0f);
    g.setGradientFill (juce::ColourGradient::vertical (style::plateFillLow, plate.getY(), style::plateFill, plate.getBottom()));
    g.fillRoundedRectangle (plate, 9.0f);

    // The accent frame, with a brighter corner tab by the stage title.
    g.setColour (accent.withAlpha (0.55f));
    g.drawRoundedRectangle (plate.reduced (3.0f), 7.0f, 1.3f);
    g.setColour (accent);
    // The small bright tab sits just left of the title text, which starts 27 units in.
    g.fillRoundedRectangle ({ plate.getX() + 16.0f, plate.getY() + 13.0f, 4.0f, 15.0f }, 1.0f);

    const int stageNumber = stage + 1;
    engrave (g, "STAGE " + juce::String (stageNumber), { plate.getX() + 27.0f, plate.getY() + 12.0f, 160.0f, 17.0f },
             boldFont (13.5f, 0.28f), juce::Justification::centredLeft, style::engraving);

    // The stage display sits in a bezel; the display draws its own panel inside.
    const auto display = toRect (style::stageDisplays[(size_t) stage]);
    g.setColour (Colours::white.withAlpha (0.08f));
    g.fillRoundedRectangle (display.expanded (4.0f).translated (0.0f, 1.0f), 8.0f);
    g.setColour (Colour (0xff030304));
    // Black bezel 4 units around the display area, lit faintly below.
    g.fillRoundedRectangle (display.expanded (4.0f), 8.0f);
    g.setColour (accent.withAlpha (0.10f));
    g.drawRoundedRectangle (display.expanded (2.5f), 7.0f, 1.0f);

    // The band track is drawn before the knobs, on the plate's face.
    drawBandTrack (g, stage);

    // One baseline for all three names, 7 units under the stage's lowest knob.
    const float nameY = stageKnobBottom (stage) + 7.0f;
    for (int slot = 0; slot < 3; ++slot)
    {
        const int knob = stage * 3 + slot;
        const auto r = knobRect (knob);
        // Each stage has its own readout row, and each readout is as wide as its knob.
        drawReadout (g, { r.getX(), style::stageLabelRows[(size_t) stage], r.getWidth(), style::labelHeight });
        drawKnobWell (g, knob);
        // Names are 20 units wider on each side than the knob so long labels are not clipped.
        engrave (g, style::stageKnobNames[(size_t) slot], { r.getX() - 20.0f, nameY, r.getWidth() + 40.0f, 16.0f },
                 boldFont (14.0f, 0.24f), juce::Justification::centred, style::engraving);
    }
}

void SkinArtist::drawCentrePlate (Graphics& g) const
{
    const auto plate = toRect (style::centrePlate);
    g.setColour (Colours::white.withAlpha (0.06f));
    g.fillRoundedRectangle (plate.expanded (1.5f).translated (0.0f, 1.0f), 12.0f);
    g.setColour (Colours::black.withAlpha (0.85f));
    g.fillRoundedRectangle (plate.expanded (1.5f), 12.0f);
    g.setGradientFill (juce::ColourGradient::vertical (Colour (0xff14171b), plate.getY(), Colour (0xff181b20), plate.getBottom()));
    g.fillRoundedRectangle (plate, 11.0f);
    g.setColour (Colour (0xff3a4048));
    g.drawRoundedRectangle (plate.reduced (3.0f), 9.0f, 1.0f);

    // The preset bar and meter ring are drawn before the LED and knobs, which lie over the plate
    // face beside them.
    drawPresetBar (g);
    drawMeterRing (g);

    // Clip LED bezel and its label.
    const auto led = toRect (skin::painterRects[skin::clipLedRect]);
    const Point<float> ledCentre { led.getCentreX(), led.getCentreY() };
    // The bezel's gradient runs from black above to faint white below, giving a recessed ring
    // around the LED's dark socket.
    g.setGradientFill (juce::ColourGradient::vertical (Colours::black, ledCentre.y - 17.0f,
                                                      Colours::white.withAlpha (0.14f), ledCentre.y + 17.0f));
    g.fillEllipse (circle (ledCentre, 17.5f));
    g.setColour (Colour (0xff060708));
    g.fillEllipse (circle (ledCentre, 16.0f));
    engrave (g, "CLIP", { led.getRight() + 8.0f, ledCentre.y - 8.0f, 80.0f, 16.0f }, boldFont (13.0f, 0.3f),
             juce::Justification::centredLeft, style::engraving);
    // The SPECTRUM caption shares the CLIP label's baseline and starts 2 units inside the spectrum
    // area.
    engrave (g, "SPECTRUM", { style::spectrum.x + 2.0f, ledCentre.y - 8.0f, 140.0f, 16.0f }, boldFont (13.0f, 0.3f),
             juce::Justification::centredLeft, style::engraving);

    drawSpectrumWindow (g);

    for (int j = 0; j < skin::numGlobalKnobs; ++j)
    {
        const int knob = skin::numStageKnobs + j;
        const auto label = toRect (style::globalLabels[(size_t) j]);
        drawReadout (g, label);
        drawKnobWell (g, knob);
        drawScaleEnds (g, knob);

        // The first three global knobs take their name under the readout. The fourth, the
        // oversampling knob, takes it 9 units under the knob.
        const float nameY = j < 3 ? label.getBottom() + 6.0f : knobRect (knob).getBottom() + 9.0f;
        engrave (g, style::globalKnobNames[(size_t) j], { label.getCentreX() - 90.0f, nameY, 180.0f, 16.0f },
                 boldFont (14.0f, 0.24f), juce::Justification::centred, style::engraving);
    }

    // Vent slots between the filter knobs and the oversampling knob.
    for (int i = 0; i < 15; ++i)
    {
        // Fifteen slots 16 units apart, centred on x 960. For slot 7 the left edge is 957.5, so
        // its 5-unit width centres on 960.
        const Rectangle<float> slot { 960.0f - 7.0f * 16.0f + (float) i * 16.0f - 2.5f, 752.0f, 5.0f, 46.0f };
        g.setColour (Colours::white.withAlpha (0.07f));
        g.fillRoundedRectangle (slot.translated (0.0f, 1.0f), 2.5f);
        g.setColour (Colour (0xff050607));
        g.fillRoundedRectangle (slot, 2.5f);
    }
}

void SkinArtist::drawPresetBar (Graphics& g) const
{
    const auto bar = toRect (style::presetBar);
    g.setColour (Colours::white.withAlpha (0.06f));
    // The dark recess extends 7 units left and right and 6 above and below the bar.
    g.fillRoundedRectangle (bar.expanded (7.0f, 6.0f).translated (0.0f, 1.0f), 7.0f);
    g.setColour (Colour (0xff08090b));
    g.fillRoundedRectangle (bar.expanded (7.0f, 6.0f), 7.0f);

    // The preset name field (the bar's combo box draws only its text over it).
    drawReadout (g, { bar.getX() + 70.0f, bar.getY(), 216.0f, bar.getHeight() });

    // One colour for all three button icons.
    const auto iconColour = Colour (0xffb9c0c8);
    const float cy = bar.getCentreY();

    // Menu button: three lines.
    g.setColour (iconColour);
    for (int i = -1; i <= 1; ++i)
        g.fillRoundedRectangle ({ bar.getX() + 17.0f - 7.5f, cy + (float) i * 5.0f - 1.0f, 15.0f, 2.0f }, 1.0f);

    // Save button: a disk.
    const Rectangle<float> disk { bar.getX() + 51.0f - 7.5f, cy - 7.5f, 15.0f, 15.0f };
    Path diskPath;
    // The outline has its top-right corner cut off at 45 degrees.
    diskPath.startNewSubPath (disk.getX(), disk.getY());
    diskPath.lineTo (disk.getRight() - 3.5f, disk.getY());
    diskPath.lineTo (disk.getRight(), disk.getY() + 3.5f);
    diskPath.lineTo (disk.getRight(), disk.getBottom());
    diskPath.lineTo (disk.getX(), disk.getBottom());
    diskPath.closeSubPath();
    g.strokePath (diskPath, PathStrokeType (1.5f, PathStrokeType::mitered));
    g.fillRect (Rectangle<float> { disk.getX() + 3.5f, disk.getY() + 1.0f, 6.5f, 4.0f });
    g.fillRoundedRectangle ({ disk.getX() + 3.0f, disk.getY() + 9.0f, 9.0f, 4.0f }, 0.8f);

    // Previous and next preset.
    for (int direction : { -1, 1 })
    {
        // The previous and next arrows centre 299.5 and 318.5 units from the bar's left, just past
        // the 216-unit name field that starts at 70.
        const float cx = bar.getX() + (direction < 0 ? 299.5f : 318.5f);
        Path arrow;
        // The base sits 3.5 units behind cx and the tip 4 units ahead in the direction, so
        // direction -1 points left.
        arrow.addTriangle (cx - 3.5f * (float) direction, cy - 5.0f, cx - 3.5f * (float) direction, cy + 5.0f,
                           cx + 4.0f * (float) direction, cy);
        g.fillPath (arrow);
    }
}

void SkinArtist::drawSpectrumWindow (Graphics& g) const
{
    const auto area = toRect (style::spectrum);
    g.setColour (Colours::white.withAlpha (0.08f));
    g.fillRoundedRectangle (area.expanded (3.0f).translated (0.0f, 1.0f), 5.0f);
    g.setColour (Colour (0xff060708));
    g.fillRoundedRectangle (area.expanded (3.0f), 5.0f);
    g.setGradientFill (juce::ColourGradient::vertical (style::readoutTop, area.getY(), style::readoutBottom, area.getBottom()));
    g.fillRoundedRectangle (area, 3.0f);

    // Grid on the display's logarithmic axis (about 21.5 Hz to 20 kHz at common rates).
    const float lowHz = 21.5f, highHz = 19982.8f;
    // A log scale mapping lowHz to the left edge and highHz to the right. 1 kHz lands about 56% of
    // the way across.
    auto xOf = [&] (float hz) { return area.getX() + area.getWidth() * std::log (hz / lowHz) / std::log (highHz / lowHz); };

    for (float decade : { 10.0f, 100.0f, 1000.0f, 10000.0f })
        for (int m = 1; m < 10; ++m)
        {
            const float hz = decade * (float) m;
            // Lines at or beyond the axis ends are skipped. For example, 10 and 20 Hz are dropped
            // and 30 Hz is the first line drawn.
            if (hz <= lowHz || hz >= highHz)
                continue;
            // Lines at 100 Hz, 1 kHz and 10 kHz are brighter than the lines between them.
            g.setColour (Colour (0xff2a2a2e).withAlpha (m == 1 ? 0.30f : 0.10f));
            g.fillRect (Rectangle<float> { xOf (hz) - 0.5f, area.getY() + 2.0f, 1.0f, area.getHeight() - 4.0f });
        }

    for (float f : { 0.33f, 0.66f })
    {
        g.setColour (Colour (0xff2a2a2e).withAlpha (0.10f));
        // Two faint horizontal lines at one third and two thirds of the height.
        g.fillRect (Rectangle<float> { area.getX() + 2.0f, area.getY() + area.getHeight() * f - 0.5f, area.getWidth() - 4.0f, 1.0f });
    }
}

void SkinArtist::drawMeterRing (Graphics& g) const
{
    const Point<float> centre { style::meterRingX, style::meterRingY };
    const float r = style::meterRingRadius;

    g.setGradientFill (juce::ColourGradient::vertical (Colours::black.withAlpha (0.8f), centre.y - r,
                                                      Colours::white.withAlpha (0.09f), centre.y + r));
    // The ring's recessed face ends 9 units inside the dot circle.
    g.fillEllipse (circle (centre, r - 9.0f));
    g.setColour (Colour (0xff0c0e11));
    g.fillEllipse (circle (centre, r - 10.5f));

    for (int i = 0; i < style::meterDots; ++i)
    {
        // Dots are evenly spaced around the ring, with the first at twelve o'clock.
        const auto p = onCircle (centre, r, twoPi * (float) i / (float) style::meterDots);
        g.setColour (Colours::black.withAlpha (0.8f));
        g.fillEllipse (circle (p, 4.6f));
        g.setColour (Colour (0xff0f2217));
        g.fillEllipse (circle (p, 3.4f));
        g.setColour (Colours::white.withAlpha (0.12f));
        g.fillEllipse (circle (p.translated (-0.9f, -1.1f), 1.1f));
    }

    engrave (g, "OUTPUT", { centre.x - 60.0f, centre.y - 16.0f, 120.0f, 18.0f }, boldFont (15.0f, 0.3f),
             juce::Justification::centred, style::engraving);
    engrave (g, "LEVEL", { centre.x - 60.0f, centre.y + 4.0f, 120.0f, 14.0f }, boldFont (11.0f, 0.4f),
             juce::Justification::centred, style::engravingDim);
}

//==============================================================================
Image SkinArtist::drawShadowPicture() const
{
    const int w = (int) style::shadowPictureWidth, h = (int) style::shadowPictureHeight;
    auto image = newImage (w, h);

    {
        Graphics g (image);
        // The picture is drawn in design units, scaled down to its own pixel size.
        g.addTransform (juce::AffineTransform::scale ((float) w / skin::designWidth, (float) h / skin::designHeight));

        // Vignette along the window's edges.
        const float reach = 150.0f;
        const auto edge = Colours::black.withAlpha (0.42f);
        // The four edge strips overlap at the corners, so the corners get darker than the sides.
        g.setGradientFill (juce::ColourGradient::vertical (edge, 0.0f, Colours::transparentBlack, reach));
        g.fillRect (0.0f, 0.0f, skin::designWidth, reach);
        g.setGradientFill (juce::ColourGradient::vertical (Colours::transparentBlack, skin::designHeight - reach, edge, skin::designHeight));
        g.fillRect (0.0f, skin::designHeight - reach, skin::designWidth, reach);
        g.setGradientFill (juce::ColourGradient::horizontal (edge, 0.0f, Colours::transparentBlack, reach));
        g.fillRect (0.0f, 0.0f, reach, skin::designHeight);
        g.setGradientFill (juce::ColourGradient::horizontal (Colours::transparentBlack, skin::designWidth - reach, edge, skin::designWidth));
        g.fillRect (skin::designWidth - reach, 0.0f, reach, skin::designHeight);

        // Every recess casts a shadow along its upper edge.
        for (int stage = 0; stage < skin::numStages; ++stage)
        {
            // Shadows follow the same plate, bezel and readout rectangles that drawStagePlate
            // fills, so the overlay sits on the base without offset.
            innerShadow (g, stagePlate (stage), 9.0f, 6.0f, 0.75f);
            innerShadow (g, toRect (style::stageDisplays[(size_t) stage]).expanded (4.0f), 8.0f, 3.0f, 0.8f);

            for (int k = stage * 3; k < stage * 3 + 3; ++k)
            {
                const auto r = knobRect (k);
                innerShadow (g, { r.getX(), style::stageLabelRows[(size_t) stage], r.getWidth(), style::labelHeight }, 3.0f, 2.0f, 0.55f);
            }
        }

        innerShadow (g, toRect (style::centrePlate), 11.0f, 6.0f, 0.75f);
        innerShadow (g, toRect (style::spectrum), 3.0f, 3.0f, 0.6f);
        innerShadow (g, toRect (style::presetBar).expanded (7.0f, 6.0f), 7.0f, 3.0f, 0.8f);

        for (const auto& label : style::globalLabels)
            innerShadow (g, toRect (label), 3.0f, 2.0f, 0.55f);
    }

    // A one-pixel blur softens the bands at the picture's reduced resolution.
    effects::blur (image, 1);
    return image;
}

Image SkinArtist::drawMeterGlow() const
{
    const auto& area = skin::painterRects[skin::meterLedRect];
    // The glow covers only the meter LED rect, at its own density.
    const int w = pixels (area.w, style::meterGlowDensity), h = pixels (area.h, style::meterGlowDensity);
    auto image = newImage (w, h);

    {
        Graphics g (image);
        // Drawing stays in design coordinates; anything outside the LED rect falls off the image.
        g.addTransform (designToImage (area, w, h));

        const Point<float> centre { style::meterRingX, style::meterRingY };
        g.setColour (style::meterGreen.withAlpha (0.22f));
        g.drawEllipse (circle (centre, style::meterRingRadius), 6.0f);

        for (int i = 0; i < style::meterDots; ++i)
        {
            const auto p = onCircle (centre, style::meterRingRadius, twoPi * (float) i / (float) style::meterDots);
            g.setGradientFill (juce::ColourGradient (style::meterGreen.withAlpha (0.85f), p.x, p.y,
                                                     style::meterGreen.withAlpha (0.0f), p.x + 8.5f, p.y, true));
            g.fillEllipse (circle (p, 8.5f));
            g.setColour (Colour (0xffd9ffe7));
            g.fillEllipse (circle (p, 3.8f));
        }

        // A soft rim of light around the centre column.
        g.setColour (style::meterGreen.withAlpha (0.30f));
        // Parts of this rim outside the meter LED rect are cut off by the image bounds.
        g.drawRoundedRectangle (toRect (style::centrePlate).reduced (3.0f), 9.0f, 6.0f);
    }

    effects::blur (image, 1);
    return image;
}

Image SkinArtist::drawClipLed() const
{
    const auto& area = skin::painterRects[skin::clipLedRect];
    // Two states side by side, each as wide as the LED rect: unlit on the left, lit on the right.
    const int half = (int) area.w, h = (int) area.h;
    auto image = newImage (half * 2, h);
    Graphics g (image);

    for (int lit = 0; lit < 2; ++lit)
    {
        // Centre of the left half for lit 0 and of the right half for lit 1, in the image's own
        // pixels.
        const Point<float> centre { (float) (lit * half) + area.w * 0.5f, area.h * 0.5f };
        const float r = 12.5f;

        if (lit == 1)
        {
            // The glow fades out before the image's edge, so nothing is cut off.
            g.setGradientFill (juce::ColourGradient (style::clipRed.withAlpha (0.75f), centre.x, centre.y,
                                                     style::clipRed.withAlpha (0.0f), centre.x + 19.0f, centre.y, true));
            // The glow radius of 19 exceeds the LED radius of 12.5, so only the lit state reaches
            // past the body.
            g.fillEllipse (circle (centre, 19.0f));
            juce::ColourGradient body (Colour (0xffffe0d8), centre.x - 2.0f, centre.y - 3.0f,
                                       Colour (0xffb3140d), centre.x + r, centre.y, true);
            // A third stop at 45% of the radius holds the full clip colour between the pale
            // highlight and the dark rim.
            body.addColour (0.45, style::clipRed);
            g.setGradientFill (body);
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (Colour (0xff4a0f0c), centre.x - 2.0f, centre.y - 3.0f,
                                                     Colour (0xff170403), centre.x + r, centre.y, true));
        }

        g.fillEllipse (circle (centre, r));
        g.setColour (Colours::black.withAlpha (0.6f));
        g.drawEllipse (circle (centre, r), 1.0f);

        // The glass's reflection.
        g.setGradientFill (juce::ColourGradient::vertical (Colours::white.withAlpha (lit == 1 ? 0.55f : 0.28f), centre.y - r + 1.5f,
                                                          Colours::white.withAlpha (0.0f), centre.y - 1.0f));
        // The reflection is a flattened ellipse over the upper part of the lens, brighter when
        // lit.
        g.fillEllipse ({ centre.x - r * 0.62f, centre.y - r + 1.5f, r * 1.24f, r * 0.75f });
    }

    return image;
}

//==============================================================================
Image SkinArtist::drawKnobCap (int knob) const
{
    // The cap is drawn once per knob at the knob rect's size, and each frame stamps it at the
    // origin. It never rotates; only the pointer and arc change between frames.
    const auto area = knobRect (knob);
    auto image = newImage ((int) area.getWidth(), (int) area.getHeight());
    Graphics g (image);

    const auto [centre, radius] = knobGeometry (area.withZeroOrigin());
    // The face radius is 84% of the cap, leaving a grip ring between them.
    const float capR = radius * style::capRadius;
    const float faceR = capR * 0.84f;

    // Side of the cap, lit from above, with a knurled grip.
    g.setGradientFill (juce::ColourGradient::vertical (style::capTop, centre.y - capR, style::capBottom, centre.y + capR));
    g.fillEllipse (circle (centre, capR));

    const int ridges = 72;
    // Only every second of the 72 steps is drawn, giving 36 ridges with gaps between them.
    for (int i = 0; i < ridges; i += 2)
    {
        const float angle = twoPi * (float) i / (float) ridges;
        g.setColour (Colours::black.withAlpha (0.28f));
        g.drawLine ({ onCircle (centre, faceR + 0.8f, angle), onCircle (centre, capR - 0.3f, angle) }, 0.7f);
    }

    g.setGradientFill (juce::ColourGradient::vertical (Colours::white.withAlpha (0.30f), centre.y - capR,
                                                      Colours::black.withAlpha (0.45f), centre.y + capR));
    g.drawEllipse (circle (centre, capR - 0.4f), 0.9f);

    // The machined face.
    g.setGradientFill (juce::ColourGradient (style::capFaceTop, centre.x - faceR * 0.7f, centre.y - faceR * 0.7f,
                                             style::capFaceBottom, centre.x + faceR * 0.7f, centre.y + faceR * 0.7f, false));
    g.fillEllipse (circle (centre, faceR));

    int ring = 0;
    // Concentric rings 1.3 units apart alternate faint light and dark to suggest machining,
    // stopping 0.8 short of the face edge.
    for (float r = 1.6f; r < faceR - 0.8f; r += 1.3f, ++ring)
    {
        g.setColour (ring % 2 == 0 ? Colours::white.withAlpha (0.035f) : Colours::black.withAlpha (0.05f));
        g.drawEllipse (circle (centre, r), 0.6f);
    }

    // A radial sheen centred up and left of the face fades out over 0.8 face radii.
    g.setGradientFill (juce::ColourGradient (Colours::white.withAlpha (0.11f), centre.x - faceR * 0.35f, centre.y - faceR * 0.5f,
                                             Colours::white.withAlpha (0.0f), centre.x - faceR * 0.35f + faceR * 0.8f,
                                             centre.y - faceR * 0.5f, true));
    g.fillEllipse (circle (centre, faceR));

    g.setGradientFill (juce::ColourGradient::vertical (Colours::white.withAlpha (0.28f), centre.y - faceR,
                                                      Colours::black.withAlpha (0.35f), centre.y + faceR));
    g.drawEllipse (circle (centre, faceR), 1.0f);
    return image;
}

void SkinArtist::drawKnobFrame (Graphics& g, int knob, int frame, const Image& cap) const
{
    const auto [centre, radius] = knobGeometry (knobRect (knob).withZeroOrigin());
    const auto accent = knobAccent (knob);
    const float angle = frameAngle (frame);
    // Bipolar knobs grow their arc from twelve o'clock; others grow it from the start of the
    // sweep.
    const float from = knobIsBipolar (knob) ? twoPi : style::startAngle;

    // At the arc's own starting value, within 0.002 radians, no arc is drawn, so a rounded cap
    // never leaves a dot.
    if (std::abs (angle - from) > 0.002f)
    {
        const auto arc = arcPath (centre, radius * style::arcRadius, from, angle);
        g.setColour (accent.withAlpha (0.20f));
        // A wider, faint stroke 2.3 times the arc width glows under the solid accent arc.
        g.strokePath (arc, PathStrokeType (radius * style::arcWidth * 2.3f, PathStrokeType::curved, PathStrokeType::rounded));
        g.setColour (accent);
        g.strokePath (arc, PathStrokeType (radius * style::arcWidth, PathStrokeType::curved, PathStrokeType::rounded));
    }

    const float capR = radius * style::capRadius;
    g.setColour (Colours::black.withAlpha (0.30f));
    // Two dark discs slightly larger than the cap form its contact shadow on the well.
    g.fillEllipse (circle (centre, capR + 1.6f));
    g.setColour (Colours::black.withAlpha (0.40f));
    g.fillEllipse (circle (centre, capR + 0.7f));
    // The cap image is the frame's size and drawn from the same zero-origin geometry, so it lands
    // centred.
    g.drawImageAt (cap, 0, 0);

    // The pointer runs from 24% of the radius out to the needleOuter fraction, at the frame's
    // angle.
    const auto inner = onCircle (centre, radius * 0.24f, angle);
    const auto outer = onCircle (centre, radius * style::needleOuter, angle);
    const float width = juce::jmax (1.6f, radius * style::pointerWidth);
    g.setColour (Colours::black.withAlpha (0.55f));
    // The pointer's shadow is offset down-right and 1.4 times wider.
    g.drawLine ({ inner.translated (0.5f, 0.9f), outer.translated (0.5f, 0.9f) }, width * 1.4f);
    Path pointerPath;
    pointerPath.startNewSubPath (inner);
    pointerPath.lineTo (outer);
    g.setColour (style::pointer);
    g.strokePath (pointerPath, PathStrokeType (width, PathStrokeType::curved, PathStrokeType::rounded));
}

FilmstripQuarters SkinArtist::drawKnobStrip (int knob) const
{
    const auto area = knobRect (knob);
    const int w = (int) area.getWidth(), h = (int) area.getHeight();
    // Painted once and shared by every frame, because the lambda captures it by reference.
    const auto cap = drawKnobCap (knob);

    return makeStrip (w, h, [&] (int frame)
    {
        auto image = newImage (w, h);
        Graphics g (image);
        drawKnobFrame (g, knob, frame, cap);
        return image;
    });
}

FilmstripQuarters SkinArtist::drawKnobShadowStrip (int knob) const
{
    const auto& area = skin::painterRects[(size_t) (skin::firstKnobShadowRect + knob)];
    const int w = pixels (area.w, style::knobShadowDensity), h = pixels (area.h, style::knobShadowDensity);
    // Geometry stays in design units; designToImage maps it into the shadow image.
    const auto [centre, radius] = knobGeometry (knobRect (knob));

    // Init-captures copy the structured bindings, which a lambda cannot name directly before
    // C++20.
    return makeStrip (w, h, [&, centre = centre, radius = radius] (int frame)
    {
        auto image = newImage (w, h);
        {
            Graphics g (image);
            g.addTransform (designToImage (area, w, h));
            const Point<float> offset { 3.5f, 6.5f };
            g.setColour (Colours::black.withAlpha (0.85f));
            // The cap's shadow is offset 3.5 units right and 6.5 down.
            g.fillEllipse (circle (centre + offset, radius * style::capRadius + 1.0f));

            const float angle = frameAngle (frame);
            // The pointer's shadow is pushed 1.4 times further than the cap's, as if it stood
            // higher above the panel.
            g.drawLine ({ onCircle (centre, radius * 0.5f, angle) + offset * 1.4f,
                          onCircle (centre, radius * style::needleOuter + 1.5f, angle) + offset * 1.4f },
                        radius * style::pointerWidth * 2.5f);
        }
        // The shadow is drawn hard and then softened by a one-pixel blur at its own density.
        effects::blur (image, 1);
        return image;
    });
}

FilmstripQuarters SkinArtist::drawSliderStrip (int stage) const
{
    const auto& track = skin::painterRects[(size_t) (skin::firstSliderRect + stage)];
    // Only the width is scaled by density; the height stays one pixel per design unit.
    const int w = pixels (track.w, style::sliderDensityX), h = (int) track.h;
    const auto accent = style::accents[(size_t) stage];

    return makeStrip (w, h, [&] (int frame)
    {
        auto image = newImage (w, h);
        Graphics g (image);
        // The thumb's position is computed in design units and mapped into the strip frame.
        g.addTransform (designToImage (track, w, h));

        const auto thumb = thumbRect (track, frame);
        g.setColour (Colours::black.withAlpha (0.7f));
        g.fillRoundedRectangle (thumb, 3.0f);
        const auto body = thumb.reduced (0.8f);
        g.setGradientFill (juce::ColourGradient::vertical (accent.brighter (0.35f), body.getY(), accent.darker (0.45f), body.getBottom()));
        g.fillRoundedRectangle (body, 2.4f);
        g.setColour (Colours::white.withAlpha (0.45f));
        // A thin highlight line along the top of the body and a dark centre groove finish the
        // thumb.
        g.fillRect (Rectangle<float> { body.getX() + 2.0f, body.getY(), body.getWidth() - 4.0f, 0.9f });
        g.setColour (Colours::black.withAlpha (0.55f));
        g.fillRect (Rectangle<float> { thumb.getCentreX() - 0.8f, body.getY() + 2.0f, 1.6f, body.getHeight() - 4.0f });
        return image;
    });
}

FilmstripQuarters SkinArtist::drawSliderShadowStrip (int stage) const
{
    const auto& area = skin::painterRects[(size_t) (skin::firstSliderShadowRect + stage)];
    const auto& track = skin::painterRects[(size_t) (skin::firstSliderRect + stage)];
    const int w = pixels (area.w, style::sliderShadowDensity), h = pixels (area.h, style::sliderShadowDensity);

    return makeStrip (w, h, [&] (int frame)
    {
        auto image = newImage (w, h);
        {
            Graphics g (image);
            g.addTransform (designToImage (area, w, h));
            g.setColour (Colours::black.withAlpha (0.9f));
            // The thumb shadow is offset 2 right and 4 down and grown by 1.5 before blurring.
            g.fillRoundedRectangle (thumbRect (track, frame).translated (2.0f, 4.0f).expanded (1.5f), 3.0f);
        }
        effects::blur (image, 1);
        return image;
    });
}
