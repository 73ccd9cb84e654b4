#pragma once

#include "SkinLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// The four quarter files of one 128-frame filmstrip, 32 frames side by side in each.
using FilmstripQuarters = std::array<juce::Image, skin::numQuarters>;

// Every image of the skin, decoded once per plug-in instance and shared by all of its editors.
// An image whose file was missing or unreadable stays null and is simply not drawn.
struct FilmstripStore
{
    juce::Image base;
    std::array<FilmstripQuarters, skin::numStageKnobs> knobStrips;
    std::array<FilmstripQuarters, skin::numGlobalKnobs> globalKnobStrips;
    std::array<FilmstripQuarters, skin::numStages> sliderStrips;
    juce::Image ledRed;
    juce::Image ledGreen;
    juce::Image shadowBase;
    std::array<FilmstripQuarters, skin::numStageKnobs> knobShadowStrips;
    std::array<FilmstripQuarters, skin::numStages> sliderShadowStrips;
    bool loaded = false;

    // Reads every file below the resource folder, once: later calls do nothing, even when the
    // first pass found files missing.
    void load (const juce::File& resourcesFolder);
};

// The skin folder beside the plug-in module: the first of <module>/../../../Resources,
// <module>/../../Resources and <module>/../Resources that holds the base picture, else the
// module's own folder.
juce::File findResourcesFolder();

// The same search for a given module file.
juce::File findResourcesFolderFor (const juce::File& moduleFile);

// Quarter k (1..4) of filmstrip `name` is `name`_qk.png in `folder`; it lands in element k - 1.
void loadFilmstripQuarters (const juce::File& folder, const juce::String& name, FilmstripQuarters& quarters);
