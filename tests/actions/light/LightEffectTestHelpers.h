#pragma once
#include "files/LightContentTree.h"
#include "model/LightEffect.h"
#include "model/LightEffectCollection.h"
#include "model/ModelIds.h"
#include "LightTreeCanonical.h"
#include "model/ProjectContext.h"
#include "../../model/ModelTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace corvane::test
{
// A song with recorders of every change kind and every undo focus request, and a snapshot of all
// of its light content for comparing states before and after undo and redo.
struct LightEffectFixture
{
    LightEffectFixture()
    {
        project.listeners.add (&kinds);
        project.undoHistory.setFocusCallback ([this] (const UndoFocusRequest& r) { focus.push_back (r); });
    }

    ~LightEffectFixture() { project.listeners.remove (&kinds); }

    // A top-level song effect with one track and one red slot, appended.
    LightEffect* addEffect (const juce::String& name)
    {
        auto effect = createNewLightEffect();
        effect->name = name;
        return project.lightEffects.insertEffect (std::move (effect), project.lightEffects.getNumEffects());
    }

    LightFrame* addFrame (LightEffect& effect, const juce::String& name, juce::Array<LightPixel> pixels = {})
    {
        auto frame = std::make_unique<LightFrame> (name);
        frame->setPixels (std::move (pixels));
        return effect.addFrame (std::move (frame));
    }

    LightEffect* addSub (LightEffect& parent, const juce::String& name)
    {
        auto sub = createNewLightEffect();
        sub->name = name;
        return parent.addSubEffect (std::move (sub));
    }

    // Brings every duration up to date after a test built content by hand.
    void settle()
    {
        project.lightEffects.forEachEffect ([] (LightEffect& e) { e.updateDuration(); });
    }

    // Every effect of the song written out, plus the tag groups and each sound clip's light.
    juce::String snapshot() const
    {
        juce::String s;

        for (auto* effect : project.lightEffects.effects)
            s << canonical (lightContentToTree (*effect)).toXmlString() << "\n";

        for (const auto& group : project.lightEffects.tagGroups)
        {
            s << "group " << group.groupId.toDashedString() << " " << group.groupName << (group.permanent ? " p" : "") << "\n";
            for (const auto& tag : group.tags)
                s << "  tag " << tag.tagId.toDashedString() << " " << tag.tagName << "\n";
        }

        std::vector<juce::int64> ids;
        for (const auto& entry : project.clipIds.clips)
            ids.push_back (entry.first);
        std::sort (ids.begin(), ids.end());

        for (auto id : ids)
        {
            auto* clip = project.clipIds.findClip (id);
            s << "clip " << (juce::int64) id << " " << (clip->light.content != nullptr ? clip->light.content->id.toDashedString() : "-")
              << " ref " << clip->lightRef.effectId.toDashedString() << "\n";
        }

        return s;
    }

    static juce::ValueTree canonical (const juce::ValueTree& tree) { return canonicalLightTree (tree); }

    std::vector<int> takeKinds() { return std::exchange (kinds.kinds, {}); }
    std::vector<UndoFocusRequest> takeFocus() { return std::exchange (focus, {}); }

    // Undo, compare with before; redo, compare with after. Focus and kinds are cleared.
    template <typename Check>
    void expectUndoRedoRestores (const juce::String& before, const juce::String& after, Check&& check)
    {
        ASSERT_TRUE (project.undoHistory.undo());
        EXPECT_EQ (snapshot(), before);
        check (true);
        ASSERT_TRUE (project.undoHistory.redo());
        EXPECT_EQ (snapshot(), after);
        check (false);
    }

    ProjectContext project;
    RecordingListener kinds;
    std::vector<UndoFocusRequest> focus;
};

} // namespace corvane::test
