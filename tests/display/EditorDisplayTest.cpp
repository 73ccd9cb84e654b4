// The editor's reactions that JUCE only allows while it is showing on a screen. These tests put
// the editor on the desktop of the X server that ctest starts for them (Xvfb).

#include "ShowingEditor.h"

#include <thread>

using namespace editortest;

TEST_F (ShowingEditor, BandSlidersFollowTheHostFromAnyThreadWithTheRuleApplied)
{
    set (hiParamID (3), 5000.0f);
    settleUntil ([&] { return band (3).getMaxValue() == 5000.0; });

    // Automation arrives on the host's audio thread in a VST3 host.
    std::thread host ([&]
    {
        set (loParamID (3), 10000.0f);
        set (hiParamID (3), 12000.0f);
    });
    host.join();
    settleUntil ([&] { return band (3).getMinValue() == 6667.0; });

    EXPECT_EQ (band (3).getMinValue(), 6667.0);
    EXPECT_EQ (band (3).getMaxValue(), 20000.0);
    EXPECT_NEAR (raw (loParamID (3)), 10000.0f, 1.0f);
    EXPECT_NEAR (raw (hiParamID (3)), 12000.0f, 1.0f);
}

TEST_F (ShowingEditor, AVariantOrMixChangeRecomputesOnlyThatStagesPreview)
{
    // Each change of stage 2, then (a dry stage previews a pure sine) the shaped curve's variant.
    for (const auto& [id, value] : { std::pair { mixParamID (2), 100.0f }, std::pair { varParamID (2), 3.0f } })
    {
        SCOPED_TRACE (id);
        const auto before = previews();
        set (id, value);
        settleUntil ([&] { return previews()[2] != before[2]; });
        settle();

        const auto after = previews();
        EXPECT_NE (after[2], before[2]);
        for (const auto stage : { 0, 1, 3, 4, 5 })
            EXPECT_EQ (after[(size_t) stage], before[(size_t) stage]) << stage;
    }

    // The drive plays no part in the preview.
    const auto before = previews();
    set (driveParamID (2), 20.0f);
    settle();
    EXPECT_EQ (previews(), before);
}

TEST_F (ShowingEditor, ChangesWhileHiddenAreShownOnceTheEditorShowsAgain)
{
    hide();
    set (hiParamID (0), 3000.0f);
    set (mixParamID (5), 100.0f);
    const auto hiddenPreview = Access::moduleScreens (*editor)[5].waveform;
    settle();
    EXPECT_EQ (band (0).getMaxValue(), 20000.0);

    show();
    settleUntil ([&] { return band (0).getMaxValue() == 3000.0; });
    EXPECT_NE (Access::moduleScreens (*editor)[5].waveform, hiddenPreview);

    // A drag of the low thumb now keeps the high edge the host set instead of writing back the
    // band the slider showed before.
    const auto y = (float) band (0).getHeight() * 0.5f;
    drag (band (0), { (float) band (0).getPositionOfValue (20.0), y }, { (float) band (0).getPositionOfValue (200.0), y });
    EXPECT_NEAR (raw (hiParamID (0)), 3000.0f, 0.5f);
    EXPECT_GT (raw (loParamID (0)), 20.0f);
}
