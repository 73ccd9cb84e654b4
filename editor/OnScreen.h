#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pyrelith::ui
{
// Whether a component is on screen: it and all its parents visible, and its window present and
// not minimised; the same answer as juce::Component::isShowing.
//
// JUCE asks the window system whether the window is minimised on every isShowing call, which on
// Linux is a round trip to the X server. The editor and each of its six stage displays ask on
// every 33 ms tick, all within the same message, so one answer per window and millisecond serves
// them all. Message thread only.
bool isOnScreen (const juce::Component& component);
} // namespace pyrelith::ui
