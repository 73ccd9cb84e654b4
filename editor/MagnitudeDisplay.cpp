#include "MagnitudeDisplay.h"

#include <cmath>

namespace pyrelith::ui
{
namespace
{
constexpr double binWidthFactor = 1.0 / (double) SpectrumAnalyser::fftSize;
constexpr float fillAlpha = 0.22f;
constexpr float strokeAlpha = 0.95f;
constexpr float strokeWidth = 1.6f;
} // namespace

MagnitudeDisplay::MagnitudeDisplay (const SpectrumAnalyser& analyserToShow, double sampleRateToUse)
    : analyser (&analyserToShow), sampleRate (sampleRateToUse)
{
    constexpr int numBins = SpectrumAnalyser::fftSize / 2;
    curve.preallocateSpace (3 * numBins);
    area.preallocateSpace (3 * numBins + 8);
}

MagnitudeDisplay::~MagnitudeDisplay() = default;

std::optional<float> MagnitudeDisplay::buildPaths (float width, float height)
{
    curve.clear();
    area.clear();

    const auto nyquist = std::min (sampleRate * 0.5, (double) highestFrequency);

    // A rate that leaves no room above 20 Hz (or is not a number at all) has no axis to draw on.
    if (! (nyquist > (double) lowestFrequency))
        return std::nullopt;

    const auto axisLength = std::log (nyquist / (double) lowestFrequency);
    const auto& levels = analyser->smoothedDb;
    float peak = SpectrumAnalyser::silenceDb;
    int numPoints = 0;

    for (size_t bin = 1; bin < levels.size(); ++bin)
    {
        const auto frequency = (double) bin * sampleRate * binWidthFactor;

        if (frequency < (double) lowestFrequency)
            continue;
        if (frequency > nyquist)
            break;

        const auto db = levels[bin];
        const auto x = (float) juce::jlimit (0.0, 1.0, std::log (frequency / (double) lowestFrequency) / axisLength) * width;
        const auto y = height - juce::jlimit (0.0f, 1.0f, (db + 100.0f) / 100.0f) * height;

        if (numPoints++ > 0)
        {
            curve.lineTo (x, y);
            area.lineTo (x, y);
        }
        else
        {
            curve.startNewSubPath (x, y);
            area.startNewSubPath (x, y);
        }

        peak = std::max (peak, db);
    }

    if (numPoints == 0)
        return std::nullopt;

    // A lone point has no width to fill under.
    if (numPoints > 1)
    {
        area.lineTo (width, height);
        area.lineTo (0.0f, height);
        area.closeSubPath();
    }

    return peak;
}

void MagnitudeDisplay::paint (juce::Graphics& g)
{
    const auto peak = buildPaths ((float) getWidth(), (float) getHeight());

    if (! peak.has_value() || ! (*peak > visibleThresholdDb))
        return;

    g.setColour (colour.withAlpha (fillAlpha));
    g.fillPath (area);

    juce::PathStrokeType (strokeWidth).createStrokedPath (outline, curve, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    g.setColour (colour.darker (0.4f).withAlpha (strokeAlpha));
    g.fillPath (outline);
}
} // namespace pyrelith::ui
