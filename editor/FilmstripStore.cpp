/*
 * Finds the skin folder next to the plug-in module and decodes every skin image into a
 * FilmstripStore. The base picture comes first. Then the knob, global-knob and slider strips and
 * both LEDs are read from the filmstrip folder. Last come the shadow picture and the knob and
 * slider shadow strips from the shadow folder. Each strip arrives as four quarter files.
 */
#include "FilmstripStore.h"

namespace
{
juce::Image loadImage (const juce::File& folder, const juce::String& fileName)
{
    // ImageFileFormat::loadFrom gives a null image for a missing or undecodable file, which the
    // painter then skips.
    return juce::ImageFileFormat::loadFrom (folder.getChildFile (fileName));
}

bool holdsSkin (const juce::File& folder)
{
    // A folder only counts when the base picture is in it.
    return folder.isDirectory() && folder.getChildFile (skin::baseFileName).existsAsFile();
}
} // namespace

void FilmstripStore::load (const juce::File& resourcesFolder)
{
    if (loaded)
        return;

    const auto filmstrips = resourcesFolder.getChildFile (skin::filmstripFolderName);
    base = loadImage (resourcesFolder, skin::baseFileName);

    for (size_t k = 0; k < knobStrips.size(); ++k)
        loadFilmstripQuarters (filmstrips, skin::knobStripNames[k], knobStrips[k]);

    for (size_t j = 0; j < globalKnobStrips.size(); ++j)
        loadFilmstripQuarters (filmstrips, skin::globalKnobStripNames[j], globalKnobStrips[j]);

    for (size_t i = 0; i < sliderStrips.size(); ++i)
        loadFilmstripQuarters (filmstrips, skin::sliderStripNames[i], sliderStrips[i]);

    ledRed = loadImage (filmstrips, skin::clipLedFileName);
    ledGreen = loadImage (filmstrips, skin::meterLedFileName);

    const auto shadows = resourcesFolder.getChildFile (skin::shadowFolderName);
    shadowBase = loadImage (resourcesFolder, skin::shadowFileName);

    // Shadow strips reuse the knob and slider strip names, read from the shadow folder instead.
    // Stage s owns knobs 3s to 3s + 2.
    for (size_t stage = 0; stage < sliderShadowStrips.size(); ++stage)
    {
        for (size_t k = stage * 3; k < stage * 3 + 3; ++k)
            loadFilmstripQuarters (shadows, skin::knobStripNames[k], knobShadowStrips[k]);

        loadFilmstripQuarters (shadows, skin::sliderStripNames[stage], sliderShadowStrips[stage]);
    }

    loaded = true;
}

juce::File findResourcesFolder()
{
    // Inside a plug-in this is the module itself (JUCE asks the dynamic linker which file holds
    // its own code), not the host's executable.
    return findResourcesFolderFor (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
}

juce::File findResourcesFolderFor (const juce::File& moduleFile)
{
    const auto moduleFolder = moduleFile.getParentDirectory();
    const auto parent = moduleFolder.getParentDirectory();
    const auto grandParent = parent.getParentDirectory();

    // Candidates are tried outermost first, so a Resources folder further up wins over one closer
    // to the module.
    for (const auto& candidate : { grandParent.getChildFile ("Resources"),
                                   parent.getChildFile ("Resources"),
                                   moduleFolder.getChildFile ("Resources") })
        if (holdsSkin (candidate))
            return candidate;

    // The fallback holds no base picture. load then leaves every image that is not found there
    // null.
    return moduleFolder;
}

void loadFilmstripQuarters (const juce::File& folder, const juce::String& name, FilmstripQuarters& quarters)
{
    for (size_t q = 0; q < quarters.size(); ++q)
        quarters[q] = loadImage (folder, name + "_q" + juce::String ((int) q + 1) + ".png");
}
