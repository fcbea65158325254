#pragma once

#include "model/ProjectChangeListener.h"
#include "model/ProjectContext.h"
#include "model/SoundClip.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace corvane::test
{

// Change kinds as the listeners record them.
inline std::vector<int> kindsOf (std::initializer_list<ProjectChangeKind> list)
{
    std::vector<int> result;
    for (auto k : list)
        result.push_back (toInt (k));
    return result;
}

// Records every change kind it hears.
struct RecordingListener : public ProjectChangeListener
{
    void projectChanged (int kind) override { kinds.push_back (kind); }
    std::vector<int> kinds;
};

// A pooled sound clip over no audio, spanning [start, end] of its (missing) file.
inline SoundClip* addPooledSound (ProjectContext& project, double start = 0.0, double end = 2.0)
{
    auto sound = std::make_unique<SoundClip>();
    sound->media.id = juce::Uuid();
    sound->media.name = "take";
    sound->start = start;
    sound->end = end;
    return project.mediaCache.addToPool (std::move (sound));
}

} // namespace corvane::test
