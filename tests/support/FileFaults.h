#pragma once

// File-system faults for tests, injected below the file layer through platform::FileCalls.
#include "platform/FileIo.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvane::test
{

enum class Fault { shortWrite, eio, enospc, efbig, fsyncFails };

const char* nameOf (Fault fault);

/** Makes write (or fsync) call number `failAt` go wrong the given way, and with `persistent`
    every call after it as well (a disk that stays full); counts all calls. */
class FaultyCalls final : public platform::FileCalls
{
public:
    Fault fault = Fault::eio;
    int failAt = -1;
    bool persistent = false;
    int writes = 0, syncs = 0;
    bool injected = false;
    int injections = 0;

    long write (int descriptor, const void* data, size_t size) override;
    int fsync (int descriptor) override;

private:
    bool hits (int call) const { return call == failAt || (persistent && failAt >= 0 && call > failAt); }
};

/** Emulates a power cut at one call below the file layer. Every call counts; calls pass to the
    system until number `cutAt`, which fails with EIO like every call after it (nothing more
    reaches the disk). settle() then leaves on disk what a restart finds in the worst case:
    bytes written since their file's last fsync are gone (the file keeps the size it had then,
    nothing for a new file), and so is every entry made in a folder (file, folder or link) that
    was not followed by an fsync of that folder; removals stay done, as they may reach the disk
    at any moment. Renames are not modelled. */
class PowerCutCalls final : public platform::FileCalls
{
public:
    explicit PowerCutCalls (int cutAt) : cutCall (cutAt) {}

    bool wasCut() const noexcept { return cut; }
    int getCalls() const noexcept { return calls; }

    int open (const char* path, int flags, int mode) override;
    long write (int descriptor, const void* data, size_t size) override;
    int fsync (int descriptor) override;
    int mkdir (const char* path, int mode) override;
    int symlink (const char* linkText, const char* path) override;
    int unlink (const char* path) override;
    int rmdir (const char* path) override;

    /** Call once the code under test returned, with the system's calls back in place. */
    void settle();

private:
    struct Made
    {
        std::string path, folder;
        bool durable = false;
    };

    bool powerStays();
    void made (const char* path);

    int cutCall, calls = 0;
    bool cut = false;
    std::map<int, std::string> openPaths;
    std::vector<Made> entries;
    std::map<std::string, long long> syncedSizes; // of files written since their last fsync
};

} // namespace corvane::test
