#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pyrelith::ui
{
// Whether a component is on screen: it and all its parents visible, and its window present and
// not minimised; juce::Component::isShowing's answer, but for a minimisation up to
// minimisedAnswerLifetimeMs old.
//
// JUCE asks the window system whether the window is minimised on every isShowing call, which on
// Linux is a round trip to the X server. The editor and each of its six stage displays ask on
// every 33 ms tick, so the window's answer is kept for a quarter of a second: a window restored
// from its taskbar starts scrolling at most that much later, and a minimised one scrolls unseen
// for at most as long. Everything else is looked at on every call. Message thread only.
bool isOnScreen (const juce::Component& component);

constexpr juce::uint32 minimisedAnswerLifetimeMs = 250;
} // namespace pyrelith::ui
