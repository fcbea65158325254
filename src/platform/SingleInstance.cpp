#include "platform/SingleInstance.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvane
{
namespace
{
    struct SocketAddress
    {
        sockaddr_un address {};
        socklen_t length = 0;
        bool isFile = false;
    };

    /** The socket file in the folder; when its path is too long for a socket address, a name in
        the abstract namespace made from the user and the folder, where file permissions do not
        apply and both ends check who the peer is instead. */
    bool makeAddress (const juce::File& socketFile, SocketAddress& out)
    {
        out = {};
        out.address.sun_family = AF_UNIX;
        const auto path = socketFile.getFullPathName().toStdString();
        if (path.empty())
            return false;

        if (path.size() < sizeof (out.address.sun_path))
        {
            std::memcpy (out.address.sun_path, path.c_str(), path.size());
            out.length = (socklen_t) sizeof (out.address);
            out.isFile = true;
            return true;
        }

       #if JUCE_LINUX
        const auto name = "corvane-" + std::to_string (getuid()) + "-"
                        + juce::String::toHexString (juce::String (path).hashCode64()).toStdString();
        std::memcpy (out.address.sun_path + 1, name.data(), name.size());
        out.length = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + name.size());
        return true;
       #else
        return false;
       #endif
    }

    bool peerIsSameUser (int descriptor)
    {
       #if defined (SO_PEERCRED)
        ucred credentials {};
        socklen_t length = sizeof (credentials);
        if (getsockopt (descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
            return false;
        return credentials.uid == getuid();
       #else
        uid_t uid = 0;
        gid_t gid = 0;
        return getpeereid (descriptor, &uid, &gid) == 0 && uid == getuid();
       #endif
    }

    bool writeAll (int descriptor, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::send (descriptor, data, size, MSG_NOSIGNAL);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= (size_t) written;
        }
        return true;
    }
}

//==============================================================================
class SingleInstance::Listener : private juce::Thread
{
public:
    Listener (int socketDescriptor, std::function<void (const juce::String&)> callback)
        : juce::Thread ("Single Instance"), descriptor (socketDescriptor), onPath (std::move (callback))
    {
        if (::pipe2 (wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
            wakePipe[0] = wakePipe[1] = -1;
        startThread();
    }

    ~Listener() override
    {
        signalThreadShouldExit();
        wake();
        stopThread (2000);
        ::close (descriptor);
        for (auto end : wakePipe)
            if (end >= 0)
                ::close (end);
        // Posted messages check this before calling back.
        alive->store (false);
    }

private:
    static constexpr int shutdownPollMs = 100;

    /** Ends a wait in poll at once; without a pipe the waits fall back to short timeouts. */
    void wake()
    {
        if (wakePipe[1] >= 0)
        {
            const char byte = 0;
            [[maybe_unused]] const auto written = ::write (wakePipe[1], &byte, 1);
        }
    }

    /** Waits until `socket` is readable (true), the listener shuts down or `timeoutMs` passed. */
    bool waitForReadable (int socket, int timeoutMs)
    {
        pollfd waiting[2] { { socket, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };
        const auto count = wakePipe[0] >= 0 ? 2 : 1;
        const auto limit = wakePipe[0] >= 0 ? timeoutMs : (timeoutMs < 0 ? shutdownPollMs : juce::jmin (timeoutMs, shutdownPollMs));

        if (::poll (waiting, (nfds_t) count, limit) <= 0)
            return false;

        return ! threadShouldExit() && (waiting[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            // Sleeps until a later start connects; shutdown wakes it through the pipe.
            if (! waitForReadable (descriptor, -1))
                continue;

            const int client = ::accept (descriptor, nullptr, nullptr);
            if (client < 0)
                continue;

            if (peerIsSameUser (client))
                handleClient (client);
            ::close (client);
        }
    }

    void handleClient (int client)
    {
        // One path and an end of stream; a slow or oversized sender is dropped.
        std::string received;
        char buffer[1024];
        const auto deadline = juce::Time::getMillisecondCounter() + 1000;

        while (! threadShouldExit() && received.size() <= (size_t) maxPathBytes)
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now >= deadline)
                break;
            if (! waitForReadable (client, (int) (deadline - now)))
                continue;
            const auto count = ::recv (client, buffer, sizeof (buffer), 0);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            received.append (buffer, (size_t) count);
        }

        if (received.size() > (size_t) maxPathBytes || received.find ('\0') != std::string::npos
            || ! juce::CharPointer_UTF8::isValidString (received.data(), (int) received.size()))
            return;

        const auto text = juce::String::fromUTF8 (received.data(), (int) received.size());
        if (! isAcceptablePath (text))
            return;

        juce::MessageManager::callAsync ([flag = alive, callback = onPath, text]
        {
            if (flag->load() && callback)
                callback (text);
        });
    }

    int descriptor;
    int wakePipe[2] { -1, -1 };
    std::function<void (const juce::String&)> onPath;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};

//==============================================================================
SingleInstance::SingleInstance (const juce::File& lockFolder) : folder (lockFolder) {}

SingleInstance::~SingleInstance()
{
    stopListening();

    if (lockDescriptor >= 0)
    {
        // unlink, not File::deleteFile: the framework takes a socket for a folder (its mode
        // shares the folder bit) and would try rmdir.
        if (primary)
            ::unlink (getSocketFile().getFullPathName().toRawUTF8());
        ::flock (lockDescriptor, LOCK_UN);
        ::close (lockDescriptor);
    }
}

juce::File SingleInstance::getLockFile() const   { return folder.getChildFile ("Corvane.lock"); }
juce::File SingleInstance::getSocketFile() const { return folder.getChildFile ("Corvane.socket"); }

bool SingleInstance::acquire()
{
    if (primary)
        return true;

    if (! folder.isDirectory() && ! folder.createDirectory())
        return true;   // nowhere to keep a lock: run on our own rather than not at all

    if (lockDescriptor < 0)
        lockDescriptor = ::open (getLockFile().getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

    if (lockDescriptor < 0)
        return true;

    primary = ::flock (lockDescriptor, LOCK_EX | LOCK_NB) == 0;
    return primary;
}

bool SingleInstance::startListening (std::function<void (const juce::String&)> onPath)
{
    if (! primary || listener != nullptr)
        return false;

    SocketAddress address;
    if (! makeAddress (getSocketFile(), address))
        return false;

    // Non-blocking, so that a connection gone between poll and accept never holds up the thread.
    const int descriptor = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        return false;

    // We hold the lock, so a socket file left here belongs to an instance that is gone.
    if (address.isFile)
        ::unlink (address.address.sun_path);

    const auto oldMask = ::umask (0077);
    const bool bound = ::bind (descriptor, reinterpret_cast<sockaddr*> (&address.address), address.length) == 0;
    ::umask (oldMask);

    if (! bound || (address.isFile && ::chmod (address.address.sun_path, 0600) != 0) || ::listen (descriptor, 4) != 0)
    {
        ::close (descriptor);
        return false;
    }

    listener = std::make_unique<Listener> (descriptor, std::move (onPath));
    return true;
}

void SingleInstance::stopListening()
{
    listener.reset();
}

bool SingleInstance::isAcceptablePath (const juce::String& text)
{
    return text.isNotEmpty()
        && (int) text.getNumBytesAsUTF8() <= maxPathBytes
        && juce::File::isAbsolutePath (text)
        && ! text.containsAnyOf ("\r\n")
        && ! text.containsChar (0);
}

bool SingleInstance::sendToPrimary (const juce::File& lockFolder, const juce::String& absolutePath, int timeoutMs)
{
    if (! isAcceptablePath (absolutePath))
        return false;

    SocketAddress address;
    if (! makeAddress (lockFolder.getChildFile ("Corvane.socket"), address))
        return false;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    for (;;)
    {
        const int descriptor = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (descriptor < 0)
            return false;

        if (::connect (descriptor, reinterpret_cast<sockaddr*> (&address.address), address.length) == 0)
        {
            // The path goes only to our own user's instance.
            if (! peerIsSameUser (descriptor))
            {
                ::close (descriptor);
                return false;
            }

            const auto utf8 = absolutePath.toStdString();
            const bool sent = writeAll (descriptor, utf8.data(), utf8.size());
            ::shutdown (descriptor, SHUT_WR);
            ::close (descriptor);
            return sent;
        }

        ::close (descriptor);

        // The first instance may still be starting up.
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep (50);
    }
}

} // namespace corvane
