/*
 * Maps each FFT bin's frequency to a fraction of the width on a log axis, once per sample rate. On
 * each paint it reads the analyser's smoothed dB levels and builds a curve and a filled area under
 * it. levelsChanged is called when levels update and repaints only while a curve shows now or
 * showed before. setSampleRate redoes the mapping for a new rate.
 */
#include "MagnitudeDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pyrelith::ui
{
namespace
{
// A bin's frequency is bin × sampleRate / fftSize.
constexpr double binWidthFactor = 1.0 / (double) SpectrumAnalyser::fftSize;
constexpr float fillAlpha = 0.22f;
constexpr float strokeAlpha = 0.95f;
constexpr float strokeWidth = 1.6f;
} // namespace

MagnitudeDisplay::MagnitudeDisplay (const SpectrumAnalyser& analyserToShow, double sampleRateToUse)
    : analyser (&analyserToShow), sampleRate (sampleRateToUse)
{
    findVisibleBins();
}

MagnitudeDisplay::~MagnitudeDisplay() = default;

void MagnitudeDisplay::setSampleRate (double newSampleRate)
{
    // Compared bit for bit, so that an unusable rate such as NaN is mapped once, not every tick.
    if (std::memcmp (&newSampleRate, &sampleRate, sizeof (sampleRate)) == 0)
        return;

    sampleRate = newSampleRate;
    findVisibleBins();
    repaint();
    showedCurve = showsCurve();
}

void MagnitudeDisplay::findVisibleBins()
{
    firstVisibleBin = 1;
    numVisibleBins = 0;
    binPositions.fill (0.0f);

    // At 48 kHz the top is min(24000, 20000) = 20000 Hz; at a 22050 Hz rate it is 11025 Hz.
    const auto nyquist = std::min (sampleRate * 0.5, (double) highestFrequency);

    // A rate that leaves no room above 20 Hz (or is not a number at all) has no axis to draw on.
    if (! (nyquist > (double) lowestFrequency))
        return;

    // A bin's position is ln(f / 20) / ln(top / 20). With a top of 20 kHz, 632 Hz sits near 0.5.
    const auto axisLength = std::log (nyquist / (double) lowestFrequency);

    // DC (bin 0) is never drawn.
    for (int bin = 1; bin < numBins; ++bin)
    {
        const auto frequency = (double) bin * sampleRate * binWidthFactor;

        if (frequency < (double) lowestFrequency)
        {
            // Bin frequencies rise with the index, so the visible bins form one run starting just
            // after the last bin below 20 Hz.
            firstVisibleBin = bin + 1;
            continue;
        }
        if (frequency > nyquist)
            break;

        binPositions[(size_t) bin] = (float) juce::jlimit (0.0, 1.0, std::log (frequency / (double) lowestFrequency) / axisLength);
        ++numVisibleBins;
    }

    // Reserving room for the bin count lets each rebuild of the paths reuse their storage.
    curve.preallocateSpace (3 * numVisibleBins);
    area.preallocateSpace (3 * numVisibleBins + 8);
}

float MagnitudeDisplay::loudestVisibleLevel() const noexcept
{
    const auto& levels = analyser->smoothedDb;
    float peak = SpectrumAnalyser::silenceDb;

    for (int bin = firstVisibleBin; bin < firstVisibleBin + numVisibleBins; ++bin)
        peak = std::max (peak, levels[(size_t) bin]);

    return peak;
}

void MagnitudeDisplay::buildPaths (float width, float height)
{
    curve.clear();
    area.clear();

    const auto& levels = analyser->smoothedDb;

    for (int bin = firstVisibleBin; bin < firstVisibleBin + numVisibleBins; ++bin)
    {
        const auto x = binPositions[(size_t) bin] * width;
        // The dB level is mapped so that -100 dB is the bottom and 0 dB the top. For example, -40
        // dB gives 0.6 of the height, so y = 0.4 × height.
        const auto y = height - juce::jlimit (0.0f, 1.0f, (levels[(size_t) bin] + 100.0f) / 100.0f) * height;

        if (bin > firstVisibleBin)
        {
            curve.lineTo (x, y);
            area.lineTo (x, y);
        }
        else
        {
            curve.startNewSubPath (x, y);
            area.startNewSubPath (x, y);
        }
    }

    // A lone point has no width to fill under.
    if (numVisibleBins > 1)
    {
        // The area drops to the bottom-right corner and returns along the bottom, so the fill
        // covers everything under the curve.
        area.lineTo (width, height);
        area.lineTo (0.0f, height);
        area.closeSubPath();
    }
}

bool MagnitudeDisplay::showsCurve() const noexcept
{
    return numVisibleBins > 0 && loudestVisibleLevel() > visibleThresholdDb;
}

void MagnitudeDisplay::levelsChanged()
{
    const auto shows = showsCurve();

    // The one repaint after the curve falls silent clears the last drawn curve.
    if (shows || showedCurve)
        repaint();

    showedCurve = shows;
}

void MagnitudeDisplay::paint (juce::Graphics& g)
{
    // Near-silence draws nothing, and costs nothing beyond finding that out.
    if (! showsCurve())
        return;

    buildPaths ((float) getWidth(), (float) getHeight());

    g.setColour (colour.withAlpha (fillAlpha));
    g.fillPath (area);

    // The stroke is flattened at the device's pixel scale and filled into the reused outline path.
    juce::PathStrokeType (strokeWidth).createStrokedPath (outline, curve, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    g.setColour (colour.darker (0.4f).withAlpha (strokeAlpha));
    g.fillPath (outline);
}
} // namespace pyrelith::ui
