#include "FilmstripPainter.h"

namespace
{
// Below this the meter glow would be invisible, so its full-window draw is skipped.
constexpr float meterVisibleThreshold = 0.001f;
} // namespace

void FilmstripPainter::layout (float sx, float sy) noexcept
{
    for (size_t i = 0; i < rects.size(); ++i)
    {
        const auto& r = skin::painterRects[i];
        rects[i] = { sx * r.x, sy * r.y, sx * r.w, sy * r.h };
    }
}

void FilmstripPainter::paint (juce::Graphics& g) const
{
    if (store == nullptr)
        return;

    const auto& s = *store;

    if (s.shadowBase.isValid())
        drawScaledImage (g, s.shadowBase, rects[skin::shadowPictureRect], 1.0f);

    for (size_t i = 0; i < skin::numStages; ++i)
    {
        for (size_t k = 3 * i; k < 3 * i + 3; ++k)
            drawFilmstripFrame (g, s.knobShadowStrips[k], frameIndex[k], rects[skin::firstKnobShadowRect + k]);

        const auto& sliderShadowRect = rects[skin::firstSliderShadowRect + i];
        drawFilmstripFrame (g, s.sliderShadowStrips[i], frameIndex[skin::firstLowThumbFrame + i], sliderShadowRect);
        drawFilmstripFrame (g, s.sliderShadowStrips[i], frameIndex[skin::firstHighThumbFrame + i], sliderShadowRect);
    }

    if (s.ledGreen.isValid() && meterLevel > meterVisibleThreshold)
        drawScaledImage (g, s.ledGreen, rects[skin::meterLedRect], meterLevel);

    for (size_t i = 0; i < skin::numStages; ++i)
    {
        const auto& sliderRect = rects[skin::firstSliderRect + i];
        drawFilmstripFrame (g, s.sliderStrips[i], frameIndex[skin::firstLowThumbFrame + i], sliderRect);
        drawFilmstripFrame (g, s.sliderStrips[i], frameIndex[skin::firstHighThumbFrame + i], sliderRect);
    }

    for (size_t k = 0; k < skin::numStageKnobs; ++k)
        drawFilmstripFrame (g, s.knobStrips[k], frameIndex[k], rects[k]);

    for (size_t j = 0; j < skin::numGlobalKnobs; ++j)
        drawFilmstripFrame (g, s.globalKnobStrips[j], frameIndex[skin::firstGlobalKnobFrame + j],
                            rects[skin::firstGlobalKnobRect + j]);

    if (s.ledRed.isValid())
    {
        // The LED holds its off and on looks side by side; the half is a view on the same pixels.
        const auto half = s.ledRed.getWidth() / 2;
        const auto lit = s.ledRed.getClippedImage ({ clipLedOn ? half : 0, 0, half, s.ledRed.getHeight() });
        drawScaledImage (g, lit, rects[skin::clipLedRect], 1.0f);
    }
}

void drawFilmstripFrame (juce::Graphics& g, const FilmstripQuarters& quarters, int frame,
                         juce::Rectangle<float> target)
{
    const auto f = juce::jlimit (0, skin::framesPerStrip - 1, frame);
    const auto& image = quarters[(size_t) (f / skin::framesPerQuarter)];

    if (image.isNull())
        return;

    const auto frameWidth = (float) image.getWidth() * 0.03125f;

    if (! (frameWidth > 0.0f))
        return;

    const auto column = (float) (f % skin::framesPerQuarter);
    const auto scaleX = target.getWidth() / frameWidth;
    const auto scaleY = target.getHeight() / (float) image.getHeight();
    const juce::AffineTransform transform (scaleX, 0.0f, target.getX() - scaleX * column * frameWidth,
                                           0.0f, scaleY, target.getY());

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (juce::roundToInt (target.getX()), juce::roundToInt (target.getY()),
                        juce::roundToInt (target.getWidth()), juce::roundToInt (target.getHeight()));
    g.drawImageTransformed (image, transform);
}

void drawScaledImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> target, float opacity)
{
    if (image.isNull())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    g.drawImageTransformed (image, juce::AffineTransform (target.getWidth() / (float) image.getWidth(), 0.0f,
                                                          target.getX(), 0.0f,
                                                          target.getHeight() / (float) image.getHeight(),
                                                          target.getY()));
}
