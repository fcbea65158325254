#include "platform/SingleInstance.h"
#include "support/TestSupport.h"
#include "support/ThreadWakeups.h"

#include <cstring>
#include <fstream>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvane
{
namespace
{
// The test binary doubles as the child processes: the child test runs only when its arguments
// (read from /proc, since gtest does not hand them on) name a role.
juce::StringArray ownArguments()
{
    // /proc files report no size, so read them as a stream.
    std::ifstream in ("/proc/self/cmdline", std::ios::binary);
    juce::StringArray args;
    std::string arg;
    while (std::getline (in, arg, '\0'))
        if (! arg.empty())
            args.add (juce::String::fromUTF8 (arg.data(), (int) arg.size()));
    return args;
}

juce::String argumentValue (const juce::String& key)
{
    for (auto& a : ownArguments())
        if (a.startsWith (key + "="))
            return a.fromFirstOccurrenceOf ("=", false, false);
    return {};
}

TEST (SingleInstanceChild, Run)
{
    const auto role = argumentValue ("--single-instance-role");
    if (role.isEmpty())
        GTEST_SKIP() << "only runs as a child process";

    const juce::File folder (argumentValue ("--single-instance-folder"));
    SingleInstance instance (folder);

    if (role == "primary")
    {
        ASSERT_TRUE (instance.acquire());
        juce::String received;
        ASSERT_TRUE (instance.startListening ([&] (const juce::String& path) { received = path; }));
        folder.getChildFile ("ready").create();
        test::pumpUntil ([&] { return received.isNotEmpty(); }, 10000);
        folder.getChildFile ("received.txt").replaceWithText (received);
    }
    else
    {
        ASSERT_FALSE (instance.acquire());
        ASSERT_TRUE (SingleInstance::sendToPrimary (folder, argumentValue ("--single-instance-path")));
    }
}

class SingleInstanceTest : public test::TempFolderTest {};

// Generous waits: a sanitizer build starting two copies of itself on a busy machine is slow.
TEST_F (SingleInstanceTest, ASecondProcessHandsItsPathToTheFirst)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto folder = tempFolder.getChildFile ("lock");
    const auto path = tempFolder.getChildFile ("My Songs/A Cover.corvproj").getFullPathName();

    juce::ChildProcess primary;
    ASSERT_TRUE (primary.start (juce::StringArray { self, "--gtest_filter=SingleInstanceChild.Run",
                                                    "--single-instance-role=primary",
                                                    "--single-instance-folder=" + folder.getFullPathName() }));
    ASSERT_TRUE (test::pumpUntil ([&] { return folder.getChildFile ("ready").exists(); }, 60000)) << primary.readAllProcessOutput();

    // While the first one runs, nobody else gets the lock, not even this process.
    SingleInstance third (folder);
    EXPECT_FALSE (third.acquire());

    juce::ChildProcess second;
    ASSERT_TRUE (second.start (juce::StringArray { self, "--gtest_filter=SingleInstanceChild.Run",
                                                   "--single-instance-role=secondary",
                                                   "--single-instance-folder=" + folder.getFullPathName(),
                                                   "--single-instance-path=" + path }));
    EXPECT_TRUE (second.waitForProcessToFinish (60000));
    EXPECT_EQ (second.getExitCode(), 0u) << second.readAllProcessOutput();
    EXPECT_TRUE (primary.waitForProcessToFinish (60000));
    EXPECT_EQ (primary.getExitCode(), 0u);
    EXPECT_EQ (folder.getChildFile ("received.txt").loadFileAsString(), path);

    // The first one is gone: the lock is free again and its socket was removed.
    EXPECT_TRUE (third.acquire());
}

TEST_F (SingleInstanceTest, TheSocketIsTheUsersOnlyAndTakesOnlyOneAbsolutePath)
{
    SingleInstance first (appDataFolder);
    ASSERT_TRUE (first.acquire());
    juce::StringArray received;
    ASSERT_TRUE (first.startListening ([&] (const juce::String& path) { received.add (path); }));

    struct stat info {};
    ASSERT_EQ (::stat (first.getSocketFile().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);

    SingleInstance second (appDataFolder);
    EXPECT_FALSE (second.acquire());
    EXPECT_FALSE (second.startListening ([] (const juce::String&) {}));

    EXPECT_FALSE (SingleInstance::sendToPrimary (appDataFolder, "relative/path.corvproj", 100));
    EXPECT_FALSE (SingleInstance::sendToPrimary (appDataFolder, "/a.corvproj\n/b.corvproj", 100));
    EXPECT_TRUE (SingleInstance::sendToPrimary (appDataFolder, "/songs/Ok.corvproj"));
    EXPECT_FALSE (SingleInstance::sendToPrimary (appDataFolder, "/" + juce::String::repeatedString ("x", 5000)));

    // What a careless or hostile sender writes straight to the socket is dropped by the receiver.
    for (const std::string& raw : { std::string ("relative.corvproj"), std::string ("/a.corvproj\n/b.corvproj"),
                                   std::string (5000, '/'), std::string ("/x\0y", 4) })
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = first.getSocketFile().getFullPathName().toStdString();
        std::memcpy (address.sun_path, path.c_str(), path.size());
        ASSERT_EQ (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        EXPECT_EQ (::send (fd, raw.data(), raw.size(), MSG_NOSIGNAL), (ssize_t) raw.size());
        ::close (fd);
    }
    EXPECT_TRUE (test::pumpUntil ([&] { return received.size() >= 1; }, 3000));
    test::pumpMessages (300);
    EXPECT_EQ (received, juce::StringArray { "/songs/Ok.corvproj" });
}

TEST_F (SingleInstanceTest, AFolderTooDeepForASocketFileStillHandsOverThePath)
{
    auto deep = appDataFolder;
    while (deep.getFullPathName().length() < 200)
        deep = deep.getChildFile ("a rather long folder name");
    ASSERT_TRUE (deep.createDirectory());

    SingleInstance first (deep);
    ASSERT_TRUE (first.acquire());
    juce::StringArray received;
    ASSERT_TRUE (first.startListening ([&] (const juce::String& path) { received.add (path); }));
    EXPECT_FALSE (first.getSocketFile().exists());

    // Another folder's instance is another name.
    EXPECT_FALSE (SingleInstance::sendToPrimary (deep.getChildFile ("other"), "/songs/Elsewhere.corvproj", 100));
    EXPECT_TRUE (SingleInstance::sendToPrimary (deep, "/songs/Deep.corvproj"));
    EXPECT_TRUE (test::pumpUntil ([&] { return received.size() >= 1; }, 3000));
    EXPECT_EQ (received, juce::StringArray { "/songs/Deep.corvproj" });

    // The name goes with the listener.
    first.stopListening();
    EXPECT_FALSE (SingleInstance::sendToPrimary (deep, "/songs/Late.corvproj", 100));
}

TEST_F (SingleInstanceTest, TheListenerSleepsUntilAStartConnectsAndStopsAtOnce)
{
    auto first = std::make_unique<SingleInstance> (appDataFolder);
    ASSERT_TRUE (first->acquire());
    juce::StringArray received;
    ASSERT_TRUE (first->startListening ([&] (const juce::String& path) { received.add (path); }));

    // Once it waits, a quiet half second wakes it at most once or twice (never ten times a second).
    juce::Thread::sleep (100);
    const auto before = test::threadWakeups ("Single Instance");
    ASSERT_GE (before, 0);
    juce::Thread::sleep (500);
    EXPECT_LE (test::threadWakeups ("Single Instance") - before, 2);

    // A sleeping listener still takes a path at once.
    EXPECT_TRUE (SingleInstance::sendToPrimary (appDataFolder, "/songs/Woken.corvproj"));
    EXPECT_TRUE (test::pumpUntil ([&] { return received.size() >= 1; }, 3000));
    EXPECT_EQ (received, juce::StringArray { "/songs/Woken.corvproj" });

    // Ending does not wait out a poll or the thread's stop timeout; the bound only catches a hang.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    first.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1500.0);
    // The thread is detached: it leaves the task list a moment after its function returns.
    EXPECT_TRUE (test::pumpUntil ([] { return test::threadWakeups ("Single Instance") == -1; }, 2000));
}

TEST (SingleInstancePaths, AcceptsOneAbsolutePathOfLimitedLength)
{
    struct Case { juce::String text; bool ok; };
    const Case cases[] = {
        { "/home/me/Song.corvproj", true },
        { "/home/me/My Songs/\"Quoted\".corvproj", true },
        { "", false },
        { "Song.corvproj", false },
        { "/a\n/b", false },
        { "/a\r", false },
        { "/" + juce::String::repeatedString ("y", SingleInstance::maxPathBytes), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SingleInstance::isAcceptablePath (c.text), c.ok) << c.text.substring (0, 40);
}

TEST (SingleInstancePaths, NoListenerMeansNoAnswer)
{
    const auto folder = juce::File::createTempFile ("corvane-si");
    folder.createDirectory();
    EXPECT_FALSE (SingleInstance::sendToPrimary (folder, "/x.corvproj", 150));
    folder.deleteRecursively();
}

} // namespace
} // namespace corvane
