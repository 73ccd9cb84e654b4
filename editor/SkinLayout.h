#pragma once

#include <array>

// Where the skin's moving parts lie in the 1920 x 1080 design space, and the names of their files.
// The painter lays its rectangles out from these tables and the skin generator draws every frame to
// fit them, so a frame always lands on its control. Plain data with no JUCE types, so the generator
// can share it without linking the plug-in.
namespace skin
{
struct DesignRect
{
    float x, y, w, h;
};

constexpr int numStages = 6;
constexpr int numStageKnobs = 18;
constexpr int numGlobalKnobs = 4;
constexpr int framesPerStrip = 128;
constexpr int framesPerQuarter = 32;
constexpr int numQuarters = 4;

// Painter rectangle indices.
constexpr int firstGlobalKnobRect = 18;
constexpr int firstSliderRect = 22;
constexpr int clipLedRect = 28;
constexpr int meterLedRect = 29;
constexpr int firstKnobShadowRect = 30;
constexpr int firstSliderShadowRect = 48;
constexpr int shadowPictureRect = 54;
constexpr int numPainterRects = 55;

// Frame index slots.
constexpr int firstGlobalKnobFrame = 18;
constexpr int firstLowThumbFrame = 22;
constexpr int firstHighThumbFrame = 28;
constexpr int numFrameIndices = 34;

constexpr float designWidth = 1920.0f;
constexpr float designHeight = 1080.0f;

// Rectangles 0..54 of the painter, in design units.
constexpr std::array<DesignRect, numPainterRects> painterRects { {
    // 0..17: stage knobs, k = 3 x stage + slot (drive, mix, out)
    { 255, 247, 75, 69 }, { 378, 238, 91, 86 }, { 521, 247, 72, 69 },
    { 217, 576, 76, 67 }, { 340, 568, 92, 84 }, { 482, 576, 73, 67 },
    { 262, 886, 75, 71 }, { 384, 878, 91, 89 }, { 526, 886, 72, 71 },
    { 1327, 247, 72, 69 }, { 1451, 238, 91, 86 }, { 1590, 247, 75, 69 },
    { 1366, 576, 71, 67 }, { 1488, 568, 92, 84 }, { 1627, 576, 76, 67 },
    { 1322, 886, 72, 71 }, { 1445, 878, 91, 89 }, { 1583, 886, 75, 71 },
    // 18..21: low cut, tone, high cut, oversample
    { 746, 574, 98, 97 }, { 888, 525, 144, 144 }, { 1076, 574, 98, 97 }, { 925, 848, 70, 73 },
    // 22..27: band sliders of stages 0..5
    { 302, 193, 250, 11 }, { 266, 540, 248, 10 }, { 310, 844, 247, 13 },
    { 1368, 193, 250, 11 }, { 1406, 540, 249, 10 }, { 1362, 844, 248, 13 },
    // 28: clip LED, 29: meter LED
    { 890, 433, 39, 40 }, { 140, 102, 1640, 927 },
    // 30..47: stage knob shadows
    { 239, 263, 105, 94 }, { 362, 258, 125, 116 }, { 507, 261, 102, 96 },
    { 201, 593, 103, 97 }, { 323, 591, 122, 117 }, { 467, 591, 102, 98 },
    { 247, 904, 101, 102 }, { 369, 904, 119, 118 }, { 512, 902, 100, 104 },
    { 1316, 252, 108, 104 }, { 1444, 247, 126, 123 }, { 1586, 253, 104, 101 },
    { 1356, 581, 105, 106 }, { 1480, 578, 127, 125 }, { 1622, 582, 105, 103 },
    { 1312, 894, 104, 110 }, { 1435, 890, 126, 132 }, { 1576, 895, 104, 106 },
    // 48..53: band slider shadows of stages 0..5
    { 290, 181, 271, 45 }, { 253, 527, 270, 47 }, { 298, 834, 270, 49 },
    { 1360, 181, 268, 44 }, { 1397, 527, 268, 46 }, { 1353, 833, 268, 49 },
    // 54: the shadow picture over the whole window
    { 0, 0, 1920, 1080 },
} };

constexpr const char* baseFileName = "Pyrelith_Base.png";
constexpr const char* shadowFileName = "Pyrelith_Shadow.png";
constexpr const char* filmstripFolderName = "Filmstrips";
constexpr const char* shadowFolderName = "Shadows";
constexpr const char* clipLedFileName = "LED_Red.png";
constexpr const char* meterLedFileName = "LED_Green.png";

// Files are numbered in reading order over the window (left column stage, right column stage, row
// by row); the stores are indexed by stage, left column first.
constexpr std::array<const char*, numStageKnobs> knobStripNames {
    "Knob_1", "Knob_2", "Knob_3", "Knob_7", "Knob_8", "Knob_9",
    "Knob_13", "Knob_14", "Knob_15", "Knob_4", "Knob_5", "Knob_6",
    "Knob_10", "Knob_11", "Knob_12", "Knob_16", "Knob_17", "Knob_18"
};

constexpr std::array<const char*, numGlobalKnobs> globalKnobStripNames {
    "Knob_LowCut", "Knob_Tone", "Knob_HighCut", "Knob_Oversample"
};

constexpr std::array<const char*, numStages> sliderStripNames {
    "Slider_1", "Slider_3", "Slider_5", "Slider_2", "Slider_4", "Slider_6"
};
} // namespace skin
