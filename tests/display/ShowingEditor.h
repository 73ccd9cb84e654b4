#pragma once

// The editor on the desktop of the X server that ctest starts for the display tests (Xvfb).

#include "DesktopWindow.h"
#include "unit/EditorTestSupport.h"

#include <functional>

namespace editortest
{
struct ShowingEditor : EditorFixture
{
    void SetUp() override
    {
        ASSERT_TRUE (displaytest::hasDisplay()) << "no X display";
        openEditor();
        show();
    }

    void show() { ASSERT_TRUE (displaytest::showOnDesktop (*editor)); }

    void hide()
    {
        editor->removeFromDesktop();
        ASSERT_FALSE (editor->isShowing());
    }

    // Long enough for several of the editor's 33 ms ticks, which bring host changes to the
    // screen, even in a slow sanitizer build on a busy machine.
    void settle() { pumpUntil ([] { return false; }, 300); }

    void settleUntil (const std::function<bool()>& shown) { EXPECT_TRUE (pumpUntil (shown)); }

    juce::Slider& band (int stage) const { return Access::bandSliders (*editor)[(size_t) stage]; }

    std::vector<std::vector<float>> previews() const
    {
        std::vector<std::vector<float>> all;
        for (const auto& screen : Access::moduleScreens (*editor))
            all.push_back (screen.waveform);
        return all;
    }
};
} // namespace editortest
