#pragma once

#include "X11Windows.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace pyrelith::host
{
// The plug-in's editor opened in a desktop window of its own, the way a DAW shows it: the host's
// JUCE wraps the plug-in's view, and the plug-in's window is embedded in the host's through the
// X server. Closing deletes the editor, as a DAW does when the user closes the window.
class HostedEditorWindow
{
public:
    // Opens the editor and waits until the plug-in's window is embedded and shown; isOpen() is
    // false when that does not happen.
    HostedEditorWindow (juce::AudioPluginInstance& instance, const X11Windows& server);

    // Closes as settleEmbedding() then closeRightAway() do.
    ~HostedEditorWindow();

    // The host's JUCE (7.0.5) embeds the plug-in's window with an XEmbedComponent that, for every
    // configure event of that window, posts work holding a plain pointer to itself; deleting the
    // editor before that work runs is a use after free on the host's side (AddressSanitizer
    // reports it). A DAW's idle time between a resize and the user closing the window lets it run;
    // this does the same, so that the tests see the plug-in's behaviour, not that host fault.
    void settleEmbedding();

    // Deletes the editor at once, with whatever the plug-in queued for it still pending.
    void closeRightAway();

    HostedEditorWindow (const HostedEditorWindow&) = delete;
    HostedEditorWindow& operator= (const HostedEditorWindow&) = delete;

    bool isOpen() const noexcept { return embedded; }

    // The size of the host's window, as the host's components see it.
    juce::Rectangle<int> hostBounds() const;

    // The size of the plug-in's embedded window, as the X server has it.
    juce::Rectangle<int> pluginWindowBounds() const;

    // Asks for a new size, as a host's frame does when the user drags it, and waits until the
    // plug-in's window has the size the plug-in settled on. Returns the host window's new size.
    juce::Rectangle<int> requestSize (int width, int height);

    // The window as the X server shows it now; a null image when it cannot be read.
    juce::Image capture() const;

    // The window once three captures in a row, 100 ms of the message loop apart, agree inside
    // every one of areas: the editor has painted what changed there. Parts that animate all the
    // time (the stage displays' scrolling sines) are left out by choosing the areas. A null
    // image when the areas never settle.
    juce::Image captureWhenSteady (const std::vector<juce::Rectangle<int>>& areas);

private:
    X11Windows::WindowId hostWindow() const;
    X11Windows::WindowId pluginWindow() const;
    bool pluginWindowMatchesHost() const;

    const X11Windows& server;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool embedded = false;
};
} // namespace pyrelith::host
