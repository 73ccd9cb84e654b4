#include "unit/EditorTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace editortest;
using EditorTeardown = EditorFixture;

// ThreadSanitizer and AddressSanitizer are its checks: host automation reaches the editor's
// listener on another thread while editors open and close on the message thread.
TEST_F (EditorTeardown, HostAutomationOnAnotherThreadWhileEditorsOpenAndCloseDoesNotCrash)
{
    std::atomic<bool> running { true };
    std::thread automation ([&]
    {
        auto& lo = parameter (loParamID (0));
        auto& mix = parameter (mixParamID (3));
        for (int i = 0; running; ++i)
        {
            lo.setValueNotifyingHost ((float) (i % 100) * 0.001f);
            mix.setValueNotifyingHost ((float) (i % 50) * 0.02f);
            // About one change per block of a fast host, not a flood the message thread can't drain.
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    for (int round = 0; round < 10; ++round)
    {
        openEditor();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    running = false;
    automation.join();
}
