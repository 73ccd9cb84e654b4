// Draws the plug-in's skin: the 212 PNG files of the Resources folder, plus a preview of the whole
// window at two sizes and a contact sheet of one knob's frames for checking the look (those three
// are not installed). Deterministic, so it runs at build time instead of keeping images in git.
//
// Usage: pyrelith_skin_generator <output folder>

#include "FilmstripPainter.h"
#include "FilmstripStore.h"
#include "SkinArtist.h"

#include <atomic>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

namespace
{
using juce::File;
using juce::Image;

// Writes one image as a PNG and creates the parent folder on demand. The old file is deleted first
// because JUCE's FileOutputStream appends to an existing file rather than replacing it. Returns
// false if the stream did not open or the encoder failed.
bool writePng (const Image& image, const File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// One unit of work for runJobs: the closure draws one picture, writes its file or files, and
// returns false if any write failed.
struct Job
{
    std::function<bool()> run;
};

// Writes the quarters of a strip as name_q1.png, name_q2.png and so on, numbered from 1.
bool writeQuarters (const FilmstripQuarters& quarters, const File& folder, const juce::String& name)
{
    bool ok = true;
    for (size_t q = 0; q < quarters.size(); ++q)
        ok = writePng (quarters[q], folder.getChildFile (name + "_q" + juce::String ((int) q + 1) + ".png")) && ok;
    return ok;
}

// Builds the jobs without drawing anything; drawing happens only when runJobs calls them. The
// closures hold the artist by reference, so it must outlive the jobs, and several threads call its
// const draw methods at once. The folders and names are captured by value.
std::vector<Job> makeJobs (const SkinArtist& artist, const File& resources)
{
    const auto filmstrips = resources.getChildFile (skin::filmstripFolderName);
    const auto shadows = resources.getChildFile (skin::shadowFolderName);
    std::vector<Job> jobs;

    // The base and the shadow picture go straight into the resources folder, while the two LED
    // images go into the filmstrip folder.
    jobs.push_back ({ [&artist, resources] { return writePng (artist.drawBase(), resources.getChildFile (skin::baseFileName)); } });
    jobs.push_back ({ [&artist, resources] { return writePng (artist.drawShadowPicture(), resources.getChildFile (skin::shadowFileName)); } });
    jobs.push_back ({ [&artist, filmstrips] { return writePng (artist.drawClipLed(), filmstrips.getChildFile (skin::clipLedFileName)); } });
    jobs.push_back ({ [&artist, filmstrips] { return writePng (artist.drawMeterGlow(), filmstrips.getChildFile (skin::meterLedFileName)); } });

    // Each stage knob gets a strip and a shadow strip under the same name, in the filmstrip and
    // shadow folders.
    for (int k = 0; k < skin::numStageKnobs; ++k)
    {
        const juce::String name (skin::knobStripNames[(size_t) k]);
        jobs.push_back ({ [&artist, filmstrips, name, k] { return writeQuarters (artist.drawKnobStrip (k), filmstrips, name); } });
        jobs.push_back ({ [&artist, shadows, name, k] { return writeQuarters (artist.drawKnobShadowStrip (k), shadows, name); } });
    }

    // Global knobs have no shadow strip, and global knob j is drawn as knob numStageKnobs + j
    // because the artist numbers them after the stage knobs.
    for (int j = 0; j < skin::numGlobalKnobs; ++j)
    {
        const juce::String name (skin::globalKnobStripNames[(size_t) j]);
        jobs.push_back ({ [&artist, filmstrips, name, j]
                          { return writeQuarters (artist.drawKnobStrip (skin::numStageKnobs + j), filmstrips, name); } });
    }

    for (int i = 0; i < skin::numStages; ++i)
    {
        const juce::String name (skin::sliderStripNames[(size_t) i]);
        jobs.push_back ({ [&artist, filmstrips, name, i] { return writeQuarters (artist.drawSliderStrip (i), filmstrips, name); } });
        jobs.push_back ({ [&artist, shadows, name, i] { return writeQuarters (artist.drawSliderShadowStrip (i), shadows, name); } });
    }

    // With four quarters per strip, 18 stage knobs, 4 global knobs and 6 stages, the jobs write 4
    // + 144 + 16 + 48 = 212 files, the count that main checks.
    return jobs;
}

// Runs the jobs on a few threads; each job writes its own files, so the order does not matter.
bool runJobs (std::vector<Job>& jobs)
{
    // Each next++ is atomic, so each job index goes to exactly one thread, and a thread stops once
    // its index passes the end. ok is only ever cleared, so one failure is reported while every
    // other job still runs.
    std::atomic<size_t> next { 0 };
    std::atomic<bool> ok { true };
    const auto worker = [&]
    {
        for (size_t i = next++; i < jobs.size(); i = next++)
            if (! jobs[i].run())
                ok = false;
    };

    std::vector<std::thread> threads;
    // Uses between 1 and 4 threads; hardware_concurrency may return 0, which jlimit raises to 1.
    const unsigned count = juce::jlimit (1u, 4u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < count; ++t)
        threads.emplace_back (worker);
    // The workers hold next, ok and jobs by reference, so every thread must be joined before this
    // function returns.
    for (auto& t : threads)
        t.join();

    return ok;
}

// Lists every image in the store so that main can count the missing ones and add up the decoded
// size. The pointers are valid only while the store lives unchanged.
std::vector<const Image*> allImages (const FilmstripStore& store)
{
    std::vector<const Image*> images { &store.base, &store.ledRed, &store.ledGreen, &store.shadowBase };
    // A generic lambda, so it takes any of the strip arrays and walks each strip, then each
    // quarter in it.
    auto addStrips = [&] (const auto& strips)
    {
        for (const auto& quarters : strips)
            for (const auto& image : quarters)
                images.push_back (&image);
    };
    addStrips (store.knobStrips);
    addStrips (store.globalKnobStrips);
    addStrips (store.sliderStrips);
    addStrips (store.knobShadowStrips);
    addStrips (store.sliderShadowStrips);
    return images;
}

// What the editor's children draw over the skin, roughly, so the preview shows the finished window.
void drawStandIns (juce::Graphics& g, const SkinArtist& artist)
{
    // Fixed sample values in place of the live controls, drawn in design coordinates.
    const juce::Colour labelText (0xff2a2a2e);
    const std::array<const char*, 3> stageValues { "6.0 dB", "50 %", "0.0 dB" };
    const std::array<const char*, 4> globalValues { "80 Hz", "0 %", "16.0 kHz", "2x" };

    for (int stage = 0; stage < skin::numStages; ++stage)
    {
        const auto& d = style::stageDisplays[(size_t) stage];
        const juce::Rectangle<float> s { d.x, d.y, d.w, d.h };
        const auto accent = style::accents[(size_t) stage];
        g.setColour (juce::Colours::black);
        // The corner radius is 14 % of the height, capped at 6; a box 60 high gives 8.4, which is
        // capped to 6.
        g.fillRoundedRectangle (s, juce::jmin (s.getHeight() * 0.14f, 6.0f));
        g.setColour (accent.withAlpha (0.25f));
        g.drawRoundedRectangle (s.reduced (1.0f), juce::jmin (s.getHeight() * 0.14f, 6.0f), 1.0f);
        g.setColour (accent.withAlpha (0.9f));
        g.setFont (artist.boldFont (juce::jmax (s.getHeight() * 0.15f, 9.0f)));
        g.drawText (juce::String (style::stageNames[(size_t) stage]), s.reduced (9.0f, 5.0f), juce::Justification::topLeft, false);

        // The curve preview: a softly clipped sine.
        juce::Path curve;
        for (int i = 0; i <= 128; ++i)
        {
            const float x = s.getX() + 10.0f + (s.getWidth() - 20.0f) * (float) i / 128.0f;
            const float y = s.getCentreY() + 12.0f - 26.0f * std::tanh (2.0f * std::sin (juce::MathConstants<float>::twoPi * (float) i / 128.0f));
            // The first point starts the path and every later point extends it.
            i == 0 ? curve.startNewSubPath (x, y) : curve.lineTo (x, y);
        }
        g.setColour (accent);
        g.strokePath (curve, juce::PathStrokeType (2.0f));

        // The selector's position and size are fractions of the display box, so it follows the box
        // at any size.
        const juce::Rectangle<float> selector { s.getX() + 0.36f * s.getWidth(), s.getY() + 0.07f * s.getHeight(), 0.58f * s.getWidth(), 0.21f * s.getHeight() };
        g.setColour (juce::Colour (0x8c000000));
        g.fillRoundedRectangle (selector, 3.0f);
        g.setColour (accent.withAlpha (0.35f));
        g.drawRoundedRectangle (selector, 3.0f, 1.0f);
        g.setColour (accent.brighter (0.2f));
        g.setFont (artist.plainFont (juce::jmin (selector.getHeight() * 0.62f, 15.0f)));
        g.drawText ("Classic", selector.reduced (4.0f, 0.0f), juce::Justification::centredLeft, false);

        g.setColour (accent.brighter (0.35f));
        g.setFont (artist.plainFont (12.5f));
        g.drawText ("120 Hz", juce::Rectangle<float> { s.getX() + 12.0f, s.getBottom() - 20.0f, 120.0f, 17.0f }, juce::Justification::centredLeft, false);
        g.drawText ("8.00 kHz", juce::Rectangle<float> { s.getRight() - 132.0f, s.getBottom() - 20.0f, 120.0f, 17.0f }, juce::Justification::centredRight, false);

        for (int slot = 0; slot < 3; ++slot)
        {
            // stage * 3 + slot matches the artist's knob numbering; the label takes its x and
            // width from that knob and its row from the stage.
            const auto& k = skin::painterRects[(size_t) (stage * 3 + slot)];
            g.setColour (labelText);
            g.drawText (stageValues[(size_t) slot], juce::Rectangle<float> { k.x, style::stageLabelRows[(size_t) stage], k.w, 16.0f },
                        juce::Justification::centred, false);
        }
    }

    g.setColour (labelText);
    g.setFont (artist.plainFont (12.5f));
    // Indexes style::globalLabels with the four sample values, so that table needs at least four
    // entries.
    for (size_t j = 0; j < globalValues.size(); ++j)
    {
        const auto& l = style::globalLabels[j];
        g.drawText (globalValues[j], juce::Rectangle<float> { l.x, l.y, l.w, l.h }, juce::Justification::centred, false);
    }

    g.setFont (artist.plainFont (15.0f));
    g.drawText ("Default", juce::Rectangle<float> { style::presetBar.x + 70.0f, style::presetBar.y, 216.0f, style::presetBar.h },
                juce::Justification::centred, false);

    const auto& sp = style::spectrum;
    juce::Path spectrum;
    // The spectrum starts at the bottom-left corner. Its height fraction goes from 0.35 at t = 0
    // to about 0.85 at t = 1, plus a ripple of ±0.08, so the curve falls toward the bottom edge.
    spectrum.startNewSubPath (sp.x, sp.y + sp.h);
    for (int i = 0; i <= 100; ++i)
    {
        const float t = (float) i / 100.0f;
        spectrum.lineTo (sp.x + sp.w * t, sp.y + sp.h * (0.35f + 0.5f * t * t + 0.08f * std::sin (t * 40.0f)));
    }
    g.setColour (juce::Colour (0xff2a2a2e).withAlpha (0.22f));
    // The fill works on a copy, so the outline stroked afterwards leaves out the closing edges
    // along the bottom.
    auto filled = spectrum;
    filled.lineTo (sp.x + sp.w, sp.y + sp.h);
    filled.closeSubPath();
    g.fillPath (filled);
    g.setColour (juce::Colour (0xff2a2a2e).darker (0.4f).withAlpha (0.95f));
    g.strokePath (spectrum, juce::PathStrokeType (1.6f));
}

Image renderWindow (const FilmstripStore& store, const SkinArtist& artist, int width, int height, float meterLevel = 0.5f)
{
    Image image (Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);

    if (store.base.isValid())
        g.drawImageAt (store.base.rescaled (width, height, juce::Graphics::highResamplingQuality), 0, 0);

    FilmstripPainter painter;
    painter.store = &store;
    const float sx = (float) width / skin::designWidth, sy = (float) height / skin::designHeight;
    painter.layout (sx, sy);

    for (size_t i = 0; i < painter.frameIndex.size(); ++i)
        painter.frameIndex[i] = (int) ((i * 37 + 11) % 128);
    // The slider thumbs are then set apart, low thumbs at 10, 19, 28… and high ones at 80, 88,
    // 96…, so each low thumb sits below its high one.
    for (size_t i = 0; i < skin::numStages; ++i)
    {
        painter.frameIndex[skin::firstLowThumbFrame + i] = (int) (10 + i * 9);
        painter.frameIndex[skin::firstHighThumbFrame + i] = (int) (80 + i * 8);
    }

    painter.meterLevel = meterLevel;
    painter.clipLedOn = true;
    painter.paint (g);

    g.addTransform (juce::AffineTransform::scale (sx, sy));
    drawStandIns (g, artist);
    return image;
}

// The centre column with the meter glow at 5 %, 50 % and 100 %, side by side.
Image renderMeterLevels (const FilmstripStore& store, const SkinArtist& artist)
{
    // The crop is in pixels of a 1920 × 1080 render, and the three crops make a sheet 1680 × 340.
    const juce::Rectangle<int> area { 680, 150, 560, 340 };
    Image sheet (Image::RGB, area.getWidth() * 3, area.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (sheet);

    for (int i = 0; i < 3; ++i)
    {
        const float level = std::array<float, 3> { 0.05f, 0.5f, 1.0f }[(size_t) i];
        // Each level renders a whole window, then keeps only the cropped area.
        g.drawImageAt (renderWindow (store, artist, 1920, 1080, level).getClippedImage (area), i * area.getWidth(), 0);
    }

    return sheet;
}

Image renderContactSheet (const FilmstripStore& store, const SkinArtist& artist, int knob)
{
    const auto& r = skin::painterRects[(size_t) knob];
    // Each cell is the knob's rectangle plus a 10-pixel margin, 16 cells to a row; with 128 frames
    // that makes 8 rows.
    const int cellW = (int) r.w + 10, cellH = (int) r.h + 10, columns = 16;
    Image sheet (Image::RGB, cellW * columns, cellH * (skin::framesPerStrip / columns), true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (style::plateFill);

    for (int frame = 0; frame < skin::framesPerStrip; ++frame)
    {
        const float x = (float) ((frame % columns) * cellW + 5), y = (float) ((frame / columns) * cellH + 5);
        {
            // The translation moves the knob's place in the layout (r.x, r.y) to the cell's
            // corner. The saved state undoes it before the frame is drawn, because
            // drawFilmstripFrame takes the cell rectangle directly.
            const juce::Graphics::ScopedSaveState saved (g);
            g.addTransform (juce::AffineTransform::translation (x - r.x, y - r.y));
            artist.drawKnobWell (g, knob);
        }
        drawFilmstripFrame (g, store.knobStrips[(size_t) knob], frame, { x, y, r.w, r.h });
    }

    return sheet;
}
} // namespace

int main (int argc, char** argv)
{
    // Exits with 2 on wrong usage and with 1 when the skin fails to write or check.
    if (argc != 2)
    {
        std::cerr << "usage: pyrelith_skin_generator <output folder>\n";
        return 2;
    }

    // A relative output path is resolved against the working directory.
    const File output = File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto resources = output.getChildFile ("Resources");
    // Clears the old resources first, so stale files from earlier runs are neither installed nor
    // counted in the 212 check.
    resources.deleteRecursively();

    const SkinArtist artist;
    auto jobs = makeJobs (artist, resources);

    if (! runJobs (jobs))
    {
        std::cerr << "pyrelith_skin_generator: could not write the skin into " << resources.getFullPathName() << "\n";
        return 1;
    }

    // Read the skin back the way the plug-in does, to check it and to measure what it costs.
    FilmstripStore store;
    store.load (resources);
    juce::int64 decodedBytes = 0;
    int missing = 0;

    // Decoded cost counts 4 bytes per pixel; a 100 × 100 image adds 40000.
    for (const auto* image : allImages (store))
    {
        if (image->isNull())
            ++missing;
        else
            decodedBytes += (juce::int64) image->getWidth() * image->getHeight() * 4;
    }

    juce::int64 fileBytes = 0;
    int fileCount = 0;
    // Counts every PNG under the resources folder, subfolders included.
    for (const auto& entry : juce::RangedDirectoryIterator (resources, true, "*.png"))
    {
        fileBytes += entry.getFileSize();
        ++fileCount;
    }

    // The literal 212 must stay in step with what makeJobs writes.
    if (missing != 0 || fileCount != 212)
    {
        std::cerr << "pyrelith_skin_generator: " << missing << " images did not load, " << fileCount << " files written\n";
        return 1;
    }

    // The results of these preview writes are ignored; only the skin itself can fail the run.
    const auto fullSize = renderWindow (store, artist, 1920, 1080);
    writePng (fullSize, output.getChildFile ("preview-1920x1080.png"));
    writePng (fullSize.getClippedImage ({ 180, 30, 1000, 560 }).createCopy(), output.getChildFile ("preview-detail-top.png"));
    writePng (fullSize.getClippedImage ({ 460, 500, 1000, 560 }).createCopy(), output.getChildFile ("preview-detail-bottom.png"));
    writePng (renderWindow (store, artist, 1120, 630), output.getChildFile ("preview-1120x630.png"));
    writePng (renderContactSheet (store, artist, 1), output.getChildFile ("knob-frames.png"));
    writePng (renderMeterLevels (store, artist), output.getChildFile ("meter-levels.png"));

    // 1 MB here means 10^6 bytes, so 2500000 bytes reads "2.50 MB".
    const auto report = juce::String (fileCount) + " files, decoded " + juce::String (decodedBytes) + " bytes ("
                        + juce::String ((double) decodedBytes / 1.0e6, 2) + " MB), on disk " + juce::String (fileBytes)
                        + " bytes (" + juce::String ((double) fileBytes / 1.0e6, 2) + " MB)";
    output.getChildFile ("skin-report.txt").replaceWithText (report + "\n");
    std::cout << "Skin: " << report << "\n";
    return 0;
}
