#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The test's main thread is JUCE's message thread, so tests may run the dispatch loop to let
// timers and posted messages run.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
