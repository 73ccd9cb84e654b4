/*
 * Walks up the parent chain checking visibility, then reuses one stored minimised answer, held for
 * the last window asked.
 */
#include "OnScreen.h"

namespace pyrelith::ui
{
bool isOnScreen (const juce::Component& component)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto* top = &component;

    for (const auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;

        top = c;
    }

    auto* window = top->getPeer();

    if (window == nullptr)
        return false;

    struct Answer
    {
        const juce::ComponentPeer* window = nullptr;
        juce::uint32 time = 0;
        bool minimised = false;
    };

    static Answer last;
    const auto now = juce::Time::getMillisecondCounter();

    // Unsigned subtraction keeps the age correct when the millisecond counter wraps; a different
    // window always asks afresh.
    if (last.window != window || now - last.time >= minimisedAnswerLifetimeMs)
        last = { window, now, window->isMinimised() };

    return ! last.minimised;
}
} // namespace pyrelith::ui
