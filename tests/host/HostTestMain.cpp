#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// The test's main thread is the host's message thread, as in a DAW.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Without DISPLAY, JUCE (the plug-in's copy included) falls back to display :0, which may be
    // the private X server another test process started for its window and stops when done.
    // A display name no server answers to keeps this process off every screen it did not ask for.
    setenv ("DISPLAY", ":pyrelith-no-display", 0);
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
