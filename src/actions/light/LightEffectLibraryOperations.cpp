/*
 * Library commands on the song's effect list. Each wraps one or more collection actions in a named
 * undo transaction. They skip requests that would change nothing and report through their return
 * values how much was done.
 */
#include "actions/light/LightEffectLibraryOperations.h"

#include "model/ProjectContext.h"

namespace corvane
{

LightEffect* newLightEffect (ProjectContext& project)
{
    // The raw pointer stays valid after the move because perform hands the effect to the
    // collection.
    auto effect = createNewLightEffect();
    auto* raw = effect.get();

    if (! project.undoHistory.perform (std::make_unique<AddLightEffectAction> (project, std::move (effect), 0,
                                                                               AppMode::lights, true),
                                       "New Light Effect"))
        return nullptr;

    return raw;
}

int deleteLightEffects (ProjectContext& project, const juce::Array<juce::Uuid>& effectIds)
{
    juce::Array<LightEffect*> doomed;

    // Ids that find no effect are skipped, and addIfNotAlreadyThere keeps a repeated id from
    // removing the same effect twice.
    for (const auto& id : effectIds)
        if (auto* effect = project.lightEffects.findEffect (id))
            doomed.addIfNotAlreadyThere (effect);

    if (doomed.isEmpty())
        return 0;

    // Each removal is performed unnamed into this one transaction, so a single undo brings all of
    // them back. A removal that fails is left out of the count.
    project.undoHistory.beginNewTransaction ("Delete Light Effects");
    int removed = 0;

    for (auto* effect : doomed)
        if (project.undoHistory.perform (std::make_unique<RemoveLightEffectAction> (project, *effect), {}))
            ++removed;

    return removed;
}

bool renameLightEffect (ProjectContext& project, LightEffect& effect, const juce::String& newName)
{
    // Rejects effects that are not top-level song effects, and names equal to the current one.
    if (project.lightEffects.indexOf (&effect) < 0 || effect.name == newName)
        return false;

    return project.undoHistory.perform (std::make_unique<RenameLightEffectAction> (project, effect, newName),
                                        "Rename Light Effect");
}

int addLightEffects (ProjectContext& project, std::vector<std::unique_ptr<LightEffect>> effects)
{
    int added = 0;

    for (auto& effect : effects)
    {
        if (effect == nullptr)
            continue;

        // The transaction opens only at the first non-null effect, so a list of nulls leaves no
        // undo step.
        if (added == 0)
            project.undoHistory.beginNewTransaction ("Add Light Effects");

        // Inserting at index added keeps import order. For example, with three effects the first
        // goes to 0, the second to 1 and the third to 2.
        if (project.undoHistory.perform (std::make_unique<AddLightEffectAction> (project, std::move (effect), added,
                                                                                 AppMode::lights, false),
                                         {}))
            ++added;
    }

    return added;
}

bool changeLightEffectTags (ProjectContext& project, juce::Array<LightTagGroup> newGroups,
                            std::vector<LightEffectTagChange> entries)
{
    std::vector<LightEffectTagChange> changes;

    for (auto& entry : entries)
        if (entry.effect != nullptr && entry.oldTags != entry.newTags)
            changes.push_back (std::move (entry));

    // A reference to the song's current groups; the action takes its own copy before any perform
    // replaces them.
    const auto& oldGroups = project.lightEffects.tagGroups;

    if (changes.empty() && oldGroups == newGroups)
        return false;

    return project.undoHistory.perform (std::make_unique<SetLightEffectTagsAction> (project, oldGroups,
                                                                                    std::move (newGroups),
                                                                                    std::move (changes)),
                                        "Change Tags");
}

} // namespace corvane
