#pragma once

#include "unit/MidiLearnTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace displaytest
{
// Puts a component on the X server's desktop as a window of its own and waits until it shows.
// The window-manager atoms that a bare server lacks are created for the whole program before
// JUCE starts (see WindowManagerAtoms in EditorDisplayTest.cpp).
inline bool showOnDesktop (juce::Component& component)
{
    component.addToDesktop (0);
    component.setVisible (true);
    return pyrelith::test::pumpUntil ([&] { return component.isShowing(); });
}
} // namespace displaytest
