#pragma once

// TEMPORARY: a stand-in for the preset bar, which is still being written on another branch. It
// switches to the real header as soon as that exists; the file goes once it has landed.

#if __has_include("TaskbarComponent.h")
 #include "TaskbarComponent.h"
#else
 #include "QZPyrelithAudioProcessor.h"

 #include <juce_gui_basics/juce_gui_basics.h>

 #include <functional>

struct TaskbarComponent : juce::Component
{
    TaskbarComponent (QZPyrelithAudioProcessor&, juce::AudioProcessorValueTreeState&) {}
    std::function<void()> onMidiLearn;
    std::function<void()> onClearMidiMappings;
    void setScale (float) {}
};
#endif
