// A stage display scrolls only while it is on a screen, which needs a desktop window.

#include "DesktopWindow.h"
#include "ModuleScreen.h"

#include <gtest/gtest.h>

using pyrelith::ui::ModuleScreen;

namespace
{
constexpr float cyclesPerTick = 0.006f;

// The phase the display moved by in one tick, in cycles, counting a wrap past 1 as going on.
float stepBetween (float before, float after) noexcept
{
    return after >= before ? after - before : after + 1.0f - before;
}
} // namespace

// The test calls the timer's callback itself between runs of the message loop, so the display's
// own timer never ticks in between.
TEST (ModuleScreenOnScreen, ScrollsByTheStepEachTickWrappingAtOneAndStopsOnceHidden)
{
    ModuleScreen screen;
    screen.setBounds (0, 0, 204, 59);
    ASSERT_TRUE (displaytest::showOnDesktop (screen));

    int wraps = 0;

    for (int tick = 0; tick < 400; ++tick) // 2.4 cycles
    {
        const auto before = screen.getPhase();
        screen.timerCallback();
        const auto after = screen.getPhase();

        ASSERT_GE (after, 0.0f) << "tick " << tick;
        ASSERT_LT (after, 1.0f) << "tick " << tick;
        ASSERT_NEAR (stepBetween (before, after), cyclesPerTick, 1.0e-5f) << "tick " << tick;
        wraps += after < before ? 1 : 0;
    }

    EXPECT_GE (wraps, 2);

    screen.setVisible (false);
    ASSERT_FALSE (screen.isShowing());
    const auto hiddenAt = screen.getPhase();

    for (int tick = 0; tick < 10; ++tick)
        screen.timerCallback();

    EXPECT_EQ (screen.getPhase(), hiddenAt);
    screen.removeFromDesktop();
}
