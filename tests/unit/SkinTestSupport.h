#pragma once

#include "FilmstripStore.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace skintest
{
// A fresh folder under the system's temporary folder, removed with the object. A random name,
// because ctest runs tests in parallel processes that would otherwise race for the same one.
struct TemporaryFolder
{
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("pyrelith-skin-test-" + juce::Uuid().toString());

    TemporaryFolder() { root.createDirectory(); }
    ~TemporaryFolder() { root.deleteRecursively(); }
};

inline juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}

inline void writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// Opaque and different for every frame 0..127, so a pixel tells which frame was drawn.
inline juce::Colour frameColour (int frame)
{
    return juce::Colour ((juce::uint8) (frame * 2), (juce::uint8) (255 - frame), (juce::uint8) (60 + (frame % 5) * 40));
}

// A 128-frame strip whose frames are solid blocks of their frameColour.
inline FilmstripQuarters colouredStrip (int frameWidth, int frameHeight)
{
    FilmstripQuarters quarters;

    for (int q = 0; q < 4; ++q)
    {
        juce::Image image (juce::Image::ARGB, frameWidth * 32, frameHeight, false, juce::SoftwareImageType());

        for (int column = 0; column < 32; ++column)
            image.clear ({ column * frameWidth, 0, frameWidth, frameHeight }, frameColour (q * 32 + column));

        quarters[(size_t) q] = image;
    }

    return quarters;
}

// Filmstrip names by store index: stage knobs (3 x stage + slot), global knobs, band sliders by stage.
inline const juce::StringArray knobNames { "Knob_1", "Knob_2", "Knob_3", "Knob_7", "Knob_8", "Knob_9",
                                           "Knob_13", "Knob_14", "Knob_15", "Knob_4", "Knob_5", "Knob_6",
                                           "Knob_10", "Knob_11", "Knob_12", "Knob_16", "Knob_17", "Knob_18" };
inline const juce::StringArray globalKnobNames { "Knob_LowCut", "Knob_Tone", "Knob_HighCut", "Knob_Oversample" };
inline const juce::StringArray sliderNames { "Slider_1", "Slider_3", "Slider_5", "Slider_2", "Slider_4", "Slider_6" };

inline juce::String quarterName (const juce::String& folder, const juce::String& strip, size_t quarter)
{
    return folder + "/" + strip + "_q" + juce::String ((int) quarter + 1) + ".png";
}

// Every file of a complete skin, below the resource folder, in the order the store loads them.
inline std::vector<juce::String> skinFileNames()
{
    std::vector<juce::String> names { "Pyrelith_Base.png" };
    auto addStrip = [&names] (const juce::String& folder, const juce::String& strip)
    {
        for (size_t q = 0; q < 4; ++q)
            names.push_back (quarterName (folder, strip, q));
    };
    const auto& knobs = knobNames;
    const auto& sliders = sliderNames;

    for (const auto& knob : knobs)
        addStrip ("Filmstrips", knob);
    for (const auto& knob : globalKnobNames)
        addStrip ("Filmstrips", knob);
    for (const auto& slider : sliders)
        addStrip ("Filmstrips", slider);

    names.push_back ("Filmstrips/LED_Red.png");
    names.push_back ("Filmstrips/LED_Green.png");
    names.push_back ("Pyrelith_Shadow.png");

    for (int stage = 0; stage < 6; ++stage)
    {
        for (int slot = 0; slot < 3; ++slot)
            addStrip ("Shadows", knobs[stage * 3 + slot]);
        addStrip ("Shadows", sliders[stage]);
    }

    return names;
}

// The colour that marks file i of skinFileNames in a synthetic skin.
inline juce::Colour fileColour (size_t index)
{
    return juce::Colour ((juce::uint8) (index & 0xff), (juce::uint8) (index >> 8), (juce::uint8) 77);
}

// A complete skin of tiny images, each filled with its file's colour.
inline void writeSyntheticSkin (const juce::File& folder)
{
    const auto names = skinFileNames();

    for (size_t i = 0; i < names.size(); ++i)
        writePng (solidImage (32, 2, fileColour (i)), folder.getChildFile (names[i]));
}
} // namespace skintest
