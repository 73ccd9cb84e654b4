#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace pyrelith::host
{
// A private X server for the tests that open real windows. CI machines have no display, and a
// developer's own desktop must neither show test windows nor change what the captures contain.
// The server picks a free display number itself (-displayfd), so parallel test processes never
// race for one.
class XvfbServer
{
public:
    // Starts the server, or returns null (with the reason in error) when it does not come up.
    static std::unique_ptr<XvfbServer> start (int width, int height, std::string& error);

    // The one server of this process, started at the first call and pointed at by DISPLAY from
    // then on. It must be up before either JUCE (the host's or the plug-in's) opens its display
    // connection, which both do once per process and keep.
    static XvfbServer* shared (std::string& error);

    ~XvfbServer();

    XvfbServer (const XvfbServer&) = delete;
    XvfbServer& operator= (const XvfbServer&) = delete;

    const std::string& displayName() const noexcept { return name; }
    pid_t processId() const noexcept { return pid; }

private:
    XvfbServer (pid_t processId, std::string display) noexcept : pid (processId), name (std::move (display)) {}

    pid_t pid;
    std::string name;
};
} // namespace pyrelith::host
