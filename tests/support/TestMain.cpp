#include "AssertionLogger.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>

namespace
{
int runTests()
{
    // Without DISPLAY, JUCE (the plug-in's copy included) falls back to display :0, which may be
    // the private X server another test process started for its window and stops when done.
    // A display name no server answers to keeps this process off every screen it did not ask for.
    setenv ("DISPLAY", ":pyrelith-no-display", 0);
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
} // namespace

// The test's main thread is JUCE's message thread, so tests may run the dispatch loop to let
// timers and posted messages run.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Installed before JUCE starts and removed after it has shut down, so that an assertion on
    // the way in or out is not missed either.
    const pyrelith::test::AssertionLogger logger;
    const auto result = runTests();

    if (result == 0 && logger.assertionCount() > 0)
    {
        std::cerr << "JUCE asserted after the last test" << std::endl;
        return 1;
    }

    return result;
}
