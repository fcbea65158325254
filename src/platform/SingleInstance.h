#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace corvane
{

/** One running Corvane per user. The first process takes a lock file in `folder` and listens on a
    local socket there (user-only permissions, peers of another user refused; a folder too deep
    for a socket file gets an abstract socket name instead); a later process finds the lock taken
    and hands its project path to the first one over that socket, after checking it is the user's.
    Only a single absolute path of limited length is accepted; anything else is dropped. */
class SingleInstance
{
public:
    explicit SingleInstance (const juce::File& folder);
    ~SingleInstance();

    /** True when this process is now the one instance (the lock is held until destruction). */
    bool acquire();
    bool isPrimary() const noexcept { return primary; }

    /** Starts accepting paths from later starts; `onPath` runs on the message thread. */
    bool startListening (std::function<void (const juce::String& path)> onPath);
    void stopListening();

    /** Sends `absolutePath` to the running instance; retries while it is still starting. */
    static bool sendToPrimary (const juce::File& folder, const juce::String& absolutePath, int timeoutMs = 3000);

    /** What the receiver accepts: one absolute path, no line breaks or NULs, at most maxPathBytes. */
    static bool isAcceptablePath (const juce::String& text);

    static constexpr int maxPathBytes = 4096;

    juce::File getLockFile() const;
    juce::File getSocketFile() const;

private:
    class Listener;

    juce::File folder;
    int lockDescriptor = -1;
    bool primary = false;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (SingleInstance)
};

} // namespace corvane
