#pragma once

// A component on the desktop of the X server that ctest starts for the display tests (Xvfb).

#include "unit/MidiLearnTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace displaytest
{
// Whether this program reached an X server when it started.
bool hasDisplay() noexcept;

// Puts a component on the desktop as a window of its own and waits until it shows.
inline bool showOnDesktop (juce::Component& component)
{
    component.addToDesktop (0);
    component.setVisible (true);
    return pyrelith::test::pumpUntil ([&] { return component.isShowing(); });
}
} // namespace displaytest
