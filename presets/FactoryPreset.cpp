/*
 * Builds the ordered list of factory presets in PresetManager from four blocks: each stage variant
 * at four intensities, each source with each flavour, hand-voiced character presets, and multiband
 * pairs. Each block turns its table rows into parameter ID and value pairs through appendStage,
 * which writes only the values a row sets. All four blocks share one TableWriter, so the order of
 * the calls in buildFactoryPresets decides every preset's number. Stage indices are zero-based
 * everywhere except in the character table.
 */
#include "CurveVariants.h"
#include "FactoryPreset.h"
#include "ParameterIds.h"
#include "PresetManager.h"

#include <array>
#include <optional>

// The factory presets are compiled-in constants. Where a block of presets follows a rule (one
// row per stage, variant and intensity; sources times flavours; the multiband pairs) the rule is
// written here rather than its expansion, so the numbers below are only the ones a person chose.

namespace
{
// The values one preset sets on one stage. An empty field is a pair the preset does not list;
// the others are listed in the fixed order drive, mix, out, lo, hi, var.
struct StageValues
{
    // A field left empty is skipped by appendStage, so that parameter keeps its default when the
    // preset is applied.
    std::optional<float> drive, mix, out, lo, hi, var;
};

using Pairs = std::vector<std::pair<juce::String, float>>;

// Pairs are appended as they are, with no check for an ID already in the list. Applying the pairs
// in order means a later duplicate wins.
void appendStage (Pairs& pairs, int stageIndex, const StageValues& v)
{
    const auto add = [&pairs] (juce::String id, std::optional<float> value)
    {
        if (value.has_value())
            pairs.emplace_back (std::move (id), *value);
    };

    add (driveParamID (stageIndex), v.drive);
    add (mixParamID (stageIndex), v.mix);
    add (outParamID (stageIndex), v.out);
    add (loParamID (stageIndex), v.lo);
    add (hiParamID (stageIndex), v.hi);
    add (varParamID (stageIndex), v.var);
}

// Appends presets numbered from 001, whatever the list already holds.
class TableWriter
{
public:
    // The writer keeps a reference to the target vector, which must outlive it.
    explicit TableWriter (std::vector<FactoryPreset>& target) noexcept : presets (target) {}

    void add (Pairs pairs, const juce::String& text)
    {
        // The number is padded to three digits, so 7 becomes "007 - ..." and 123 stays "123 -
        // ...". From 1000 on, names get four digits.
        auto name = juce::String (nextNumber++).paddedLeft ('0', 3) + " - " + text;
        presets.push_back ({ std::move (name), std::move (pairs) });
    }

private:
    std::vector<FactoryPreset>& presets;
    // A new writer restarts the numbering at 1.
    int nextNumber = 1;
};

//==============================================================================
// Block 1: every stage, every variant of it, four intensities each.
struct Intensity
{
    const char* word;
    float drive, mix, out;
};

// Each stage variant gets four consecutive presets, from Subtle to Max. Drive and mix rise with
// each step while out falls.
constexpr std::array<Intensity, 4> intensities { {
    { "Subtle", 4.0f, 28.0f, 0.0f },
    { "Medium", 9.0f, 45.0f, -1.0f },
    { "Hot", 15.0f, 62.0f, -2.5f },
    { "Max", 22.0f, 82.0f, -4.0f },
} };

//==============================================================================
// Block 2: sources by flavour; flavour f drives stage f alone over the source's band.
struct SourceCell
{
    float drive, mix;
    // Written as the stage's var value.
    int variant;
};

struct Source
{
    const char* word;
    float lo, hi;
    // One cell per flavour, in the order of flavours.
    std::array<SourceCell, 6> cells;
};

// A flavour's position is used directly as the stage index and as the cell index.
constexpr std::array<const char*, 6> flavours { "Warmth", "Saturation", "Iron", "Drive", "Grit", "Fold" };

// clang-format off
constexpr std::array<Source, 23> sources { {
    { "Vocal",        120,  9000, { { { 11.4f, 30.8f, 0 }, {  8.0f, 36.6f, 0 }, { 12.9f, 35.2f, 0 }, {  9.1f, 44.5f, 0 }, {  8.6f, 54.2f, 0 }, {  7.6f, 33.0f, 0 } } } },
    { "Lead Vocal",   150, 11000, { { {  8.8f, 45.5f, 3 }, {  5.8f, 53.4f, 1 }, {  9.2f, 40.6f, 2 }, { 12.4f, 36.8f, 0 }, {  8.6f, 32.8f, 0 }, {  5.6f, 37.5f, 1 } } } },
    { "BGV",          200,  8000, { { {  6.4f, 46.9f, 2 }, {  9.9f, 44.7f, 1 }, {  5.1f, 40.5f, 5 }, {  9.0f, 46.5f, 0 }, {  7.4f, 44.9f, 1 }, {  7.3f, 33.6f, 0 } } } },
    { "Kick",          40,   500, { { {  9.8f, 45.3f, 2 }, {  8.8f, 42.4f, 1 }, { 10.0f, 45.5f, 4 }, { 11.8f, 48.6f, 1 }, {  7.9f, 44.1f, 1 }, { 12.7f, 34.7f, 1 } } } },
    { "Snare",        150,  6000, { { {  9.2f, 53.8f, 1 }, {  9.7f, 45.3f, 0 }, { 11.3f, 32.3f, 0 }, {  6.4f, 44.5f, 1 }, {  8.4f, 45.6f, 2 }, { 10.6f, 41.6f, 0 } } } },
    { "Drums",         20, 20000, { { {  5.5f, 44.7f, 1 }, { 12.9f, 47.3f, 1 }, { 12.3f, 48.3f, 2 }, {  5.7f, 35.9f, 2 }, {  9.5f, 31.5f, 2 }, { 10.8f, 30.4f, 1 } } } },
    { "Drum Bus",      40, 16000, { { {  9.9f, 48.6f, 1 }, {  7.7f, 32.6f, 0 }, {  9.4f, 31.0f, 3 }, {  8.2f, 53.1f, 0 }, {  7.0f, 31.5f, 2 }, {  6.6f, 53.4f, 1 } } } },
    { "Hats",        3000, 16000, { { {  8.1f, 43.5f, 2 }, { 12.6f, 37.1f, 1 }, {  6.1f, 31.8f, 5 }, {  5.1f, 33.2f, 1 }, { 10.9f, 31.7f, 0 }, {  5.1f, 36.8f, 1 } } } },
    { "Bass",          40,  2000, { { { 11.2f, 48.9f, 2 }, { 10.3f, 46.1f, 0 }, {  9.4f, 50.2f, 1 }, { 11.4f, 40.6f, 1 }, {  9.3f, 46.8f, 0 }, {  5.2f, 41.0f, 1 } } } },
    { "Sub Bass",      30,   300, { { {  5.4f, 52.7f, 2 }, {  9.6f, 39.8f, 1 }, {  9.5f, 43.5f, 0 }, { 11.0f, 30.4f, 0 }, { 12.5f, 52.9f, 1 }, {  9.5f, 31.0f, 1 } } } },
    { "808",           30,   400, { { { 12.8f, 46.9f, 1 }, {  7.6f, 32.3f, 0 }, { 11.0f, 33.1f, 1 }, {  7.0f, 53.8f, 2 }, {  7.4f, 48.4f, 2 }, { 12.6f, 52.7f, 1 } } } },
    { "Guitar",        80,  8000, { { {  5.7f, 47.2f, 2 }, {  7.1f, 34.9f, 1 }, {  7.6f, 42.9f, 4 }, {  7.3f, 48.7f, 0 }, {  9.6f, 48.8f, 1 }, { 11.4f, 46.8f, 1 } } } },
    { "Elec Guitar",  100,  9000, { { { 12.8f, 48.9f, 3 }, {  5.9f, 49.8f, 1 }, { 10.1f, 30.6f, 1 }, {  8.7f, 45.1f, 0 }, {  8.2f, 44.6f, 0 }, { 11.3f, 35.1f, 2 } } } },
    { "Acoustic",     100, 12000, { { { 12.8f, 46.0f, 0 }, {  6.7f, 42.9f, 1 }, { 11.4f, 47.2f, 4 }, { 11.0f, 52.5f, 2 }, {  7.2f, 40.3f, 0 }, { 11.2f, 54.0f, 2 } } } },
    { "Synth",         20, 20000, { { { 11.6f, 39.2f, 0 }, {  8.8f, 42.1f, 1 }, { 11.4f, 47.2f, 3 }, {  7.6f, 37.0f, 2 }, {  7.9f, 38.3f, 0 }, {  5.2f, 31.9f, 1 } } } },
    { "Bass Synth",    30,  1200, { { {  7.1f, 42.9f, 2 }, { 12.4f, 30.2f, 1 }, { 10.4f, 30.8f, 0 }, {  6.3f, 39.9f, 1 }, {  5.6f, 48.2f, 1 }, { 11.1f, 54.7f, 1 } } } },
    { "Pad",          100, 12000, { { { 10.2f, 31.0f, 3 }, {  8.6f, 35.2f, 1 }, {  5.6f, 40.5f, 1 }, { 12.5f, 53.3f, 1 }, { 12.1f, 51.0f, 2 }, { 12.8f, 45.4f, 0 } } } },
    { "Keys",          80, 10000, { { {  8.4f, 41.9f, 0 }, { 12.0f, 32.7f, 0 }, {  7.0f, 52.1f, 5 }, {  9.9f, 33.9f, 0 }, {  6.2f, 39.9f, 0 }, {  5.4f, 47.4f, 0 } } } },
    { "Piano",         60, 12000, { { { 12.4f, 31.9f, 3 }, {  7.5f, 43.8f, 0 }, { 10.7f, 51.6f, 0 }, {  7.9f, 38.3f, 1 }, {  7.8f, 47.3f, 1 }, {  8.7f, 53.7f, 2 } } } },
    { "Brass",        200,  9000, { { {  7.3f, 32.3f, 2 }, { 10.8f, 41.9f, 1 }, { 12.2f, 44.3f, 1 }, {  7.2f, 33.0f, 0 }, { 11.5f, 49.1f, 2 }, {  6.6f, 46.3f, 1 } } } },
    { "Strings",      150, 10000, { { {  8.9f, 36.6f, 2 }, { 10.0f, 47.6f, 0 }, {  7.0f, 43.9f, 2 }, { 10.4f, 31.4f, 0 }, {  9.9f, 49.1f, 1 }, { 10.3f, 54.5f, 0 } } } },
    { "Master",        20, 20000, { { { 12.4f, 45.4f, 3 }, { 10.2f, 39.3f, 1 }, { 12.4f, 52.0f, 5 }, {  6.2f, 43.0f, 2 }, {  8.5f, 30.9f, 2 }, {  8.0f, 47.3f, 2 } } } },
    { "Mix Bus",       20, 20000, { { { 10.2f, 43.8f, 2 }, {  9.0f, 33.8f, 1 }, {  6.4f, 43.5f, 3 }, { 12.7f, 41.3f, 1 }, {  9.6f, 52.4f, 0 }, { 10.0f, 36.4f, 0 } } } },
} };
// clang-format on

// A source preset trims its output by 0.12 dB per dB of drive, to the nearest tenth. Working in
// whole tenths keeps the rounding exact; the final division is a single correctly rounded step,
// so the result is the float nearest to the decimal value.
float sourceOutputLevel (float drive) noexcept
{
    // Worked through for drive 11.4: 114 tenths, then (1368 + 50) / 100 = 14, which gives -1.4.
    // The +50 makes the integer division round halves up; drives of 0.4 and below give no trim.
    const auto driveTenths = juce::roundToInt (drive * 10.0f);
    const auto trimTenths = (12 * driveTenths + 50) / 100;
    return trimTenths == 0 ? 0.0f : static_cast<float> (-trimTenths) / 10.0f;
}

//==============================================================================
// Block 3: hand-voiced character presets, one stage each, some with a global value.
struct CharacterPreset
{
    const char* text;
    // One-based; appendCharacterPresets subtracts 1.
    int stage;
    StageValues values;
    // Global values, not tied to a stage; they are appended after the stage's pairs.
    std::optional<float> tone, highCut;
};

// Short alias so the table rows can mark empty fields.
constexpr auto none = std::nullopt;

// clang-format off
constexpr std::array<CharacterPreset, 20> characterPresets { {
    //  text                stage   drive   mix      out     lo       hi        var     tone   highCut
    { "Fuzz Face",          5,    { 20.0f,  70.0f,  -4.0f,  none,    none,     0.0f }, none,  none     },
    { "Wall of Fuzz",       5,    { 24.0f,  85.0f,  -5.0f,  100.0f,  6000.0f,  2.0f }, none,  none     },
    { "Octave Fold",        6,    { 18.0f,  65.0f,  -3.0f,  none,    none,     2.0f }, none,  none     },
    { "West Coast Lead",    6,    { 14.0f,  55.0f,  -2.0f,  200.0f,  9000.0f,  2.0f }, none,  none     },
    { "Ring Folder",        6,    { 20.0f,  70.0f,  -3.0f,  300.0f,  8000.0f,  0.0f }, none,  none     },
    { "Lo-Fi Tape",         2,    { 12.0f,  70.0f,  -2.0f,  none,    none,     1.0f }, none,  8000.0f  },
    { "Broken Radio",       5,    { 16.0f,  80.0f,  -3.0f,  400.0f,  3000.0f,  1.0f }, none,  none     },
    { "Telephone",          4,    { 10.0f,  90.0f,  -2.0f,  500.0f,  3000.0f,  2.0f }, none,  none     },
    { "Vintage Console",    3,    {  8.0f,  45.0f,  -1.0f,  none,    none,     4.0f }, 15.0f, none     },
    { "Warm Glue Bus",      3,    {  6.0f,  35.0f,  -0.5f,  20.0f,   20000.0f, 5.0f }, none,  none     },
    { "Crush Master",       5,    {  9.0f,  30.0f,  -1.5f,  none,    none,     0.0f }, none,  none     },
    { "Analog Sheen",       1,    {  6.0f,  35.0f,  none,   none,    none,     1.0f }, 20.0f, 18000.0f },
    { "Studio Tape Glue",   2,    {  7.0f,  40.0f,  -1.0f,  none,    none,     1.0f }, none,  none     },
    { "Diode Bass Grit",    5,    { 13.0f,  45.0f,  -2.0f,  40.0f,   1500.0f,  0.0f }, none,  none     },
    { "Tube Air",           1,    {  5.0f,  30.0f,  none,   4000.0f, 18000.0f, 2.0f }, 18.0f, none     },
    { "Iron Low End",       3,    { 11.0f,  50.0f,  -2.0f,  20.0f,   350.0f,   1.0f }, none,  none     },
    { "Triangle Bite",      6,    { 12.0f,  45.0f,  -2.0f,  500.0f,  10000.0f, 0.0f }, none,  none     },
    { "Sine Shimmer",       6,    {  8.0f,  35.0f,  -1.0f,  2000.0f, 14000.0f, 1.0f }, none,  none     },
    { "Hard Wall",          5,    { 24.0f,  100.0f, -6.0f,  none,    none,     2.0f }, none,  none     },
    { "Gentle Warmth",      1,    {  3.0f,  22.0f,  none,   none,    none,     0.0f }, none,  none     },
} };
// clang-format on

//==============================================================================
// Block 4: two stages three apart split the spectrum at 800 Hz, the lower one first.
struct MultibandStage
{
    float drive, mix;
    int variant;
};

// Each row is one preset, with the lower-band stage first and the upper-band stage second.
constexpr std::array<std::array<MultibandStage, 2>, 8> multibandRows { {
    { { { 11.5f, 42.6f, 2 }, { 11.8f, 47.5f, 1 } } },
    { { { 10.1f, 34.4f, 0 }, { 8.9f, 37.7f, 1 } } },
    { { { 7.6f, 36.8f, 0 }, { 6.9f, 45.6f, 2 } } },
    { { { 9.0f, 35.4f, 1 }, { 10.5f, 36.3f, 3 } } },
    { { { 9.4f, 39.0f, 1 }, { 7.6f, 48.3f, 1 } } },
    { { { 8.1f, 48.4f, 0 }, { 9.8f, 41.3f, 5 } } },
    { { { 9.6f, 39.1f, 3 }, { 11.3f, 30.3f, 1 } } },
    { { { 6.1f, 38.7f, 1 }, { 7.9f, 38.3f, 1 } } },
} };

// The lower stage runs from 20 Hz up to this split, and the upper one from here to 20000 Hz.
constexpr float multibandSplit = 800.0f;
constexpr float multibandOut = -1.0f;

//==============================================================================
void appendStageVariantPresets (TableWriter& table)
{
    // Loop order sets numbering: stage 0 variant 0 Subtle, Medium, Hot, Max come first, then stage
    // 0 variant 1. The block holds four presets per variant of every stage.
    for (int stage = 0; stage < numStages; ++stage)
        for (int variant = 0; variant < getNumVariants (stage); ++variant)
            for (const auto& intensity : intensities)
            {
                Pairs pairs;
                // lo and hi are left empty, so each stage's band stays at its default.
                appendStage (pairs, stage, { intensity.drive, intensity.mix, intensity.out, none, none, static_cast<float> (variant) });
                table.add (std::move (pairs), getVariantName (stage, variant) + " " + intensity.word);
            }
}

void appendSourcePresets (TableWriter& table)
{
    for (const auto& source : sources)
        for (int flavour = 0; flavour < static_cast<int> (flavours.size()); ++flavour)
        {
            const auto& cell = source.cells[(size_t) flavour];
            Pairs pairs;
            // Out is derived from drive instead of stored. Vocal with Warmth gives drive 11.4, out
            // -1.4, lo 120 and hi 9000 on stage 0.
            appendStage (pairs, flavour, { cell.drive, cell.mix, sourceOutputLevel (cell.drive), source.lo, source.hi, static_cast<float> (cell.variant) });
            // Names read like "Vocal Warmth".
            table.add (std::move (pairs), juce::String (source.word) + " " + flavours[(size_t) flavour]);
        }
}

void appendCharacterPresets (TableWriter& table)
{
    for (const auto& preset : characterPresets)
    {
        Pairs pairs;
        // Converts the one-based stage, so "Fuzz Face" with stage 5 writes stage index 4.
        appendStage (pairs, preset.stage - 1, preset.values);

        // A row without tone or highCut leaves those parameters at their defaults.
        if (preset.tone.has_value())
            pairs.emplace_back (toneParamID, *preset.tone);

        if (preset.highCut.has_value())
            pairs.emplace_back (highCutParamID, *preset.highCut);

        table.add (std::move (pairs), preset.text);
    }
}

void appendMultibandPresets (TableWriter& table)
{
    for (int row = 0; row < static_cast<int> (multibandRows.size()); ++row)
    {
        // Row 0 pairs stage 0 with stage 3. The modulo keeps both indices in range whatever the
        // row.
        const auto lowerStage = row % numStages;
        const auto upperStage = (row + 3) % numStages;
        const auto& [lower, upper] = multibandRows[(size_t) row];

        Pairs pairs;
        // Lower stage: 20 Hz up to the split.
        appendStage (pairs, lowerStage, { lower.drive, lower.mix, multibandOut, 20.0f, multibandSplit, static_cast<float> (lower.variant) });
        // Upper stage: the split up to 20000 Hz. Both stages trim their output by the same fixed
        // amount.
        appendStage (pairs, upperStage, { upper.drive, upper.mix, multibandOut, multibandSplit, 20000.0f, static_cast<float> (upper.variant) });
        // The row number starts at 1, independent of the table's running number.
        table.add (std::move (pairs), "Multiband " + juce::String (row + 1));
    }
}
} // namespace

// The constructor calls this once. Each block appends to factoryPresets, so the order of the four
// calls fixes every preset's number and place in the list.
void PresetManager::buildFactoryPresets()
{
    TableWriter table { factoryPresets };
    appendStageVariantPresets (table);
    appendSourcePresets (table);
    appendCharacterPresets (table);
    appendMultibandPresets (table);
}
