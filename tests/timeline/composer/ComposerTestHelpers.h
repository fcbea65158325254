/*
 * Test helpers for the composer tab. ComposerServicesRecorder swaps the shared ComposerServices
 * menu and popup hooks for lambdas that record each request, and puts the saved services back when
 * it is destroyed. ComposerFixture builds an edited effect with a given number of light tracks and
 * a LightTrackTab over it. Its helpers create frames, sub-effects and song effects, place clips,
 * and select placements through the tab's editor, so tests can drive the real displays.
 */
#pragma once
#include "../../actions/light/LightEffectTestHelpers.h"
#include "../TrackViewTestHelpers.h"
#include "support/TestSupport.h"
#include "timeline/composer/ComposerServices.h"
#include "timeline/composer/LightTrackTab.h"

#include <memory>
#include <vector>

namespace corvane::test
{
/** Swaps the composer's menu and popup for recorders while a test runs. */
struct ComposerServicesRecorder
{
    struct Menu
    {
        std::vector<ComposerServices::MenuItem> items;
        juce::Rectangle<int> area;

        // Labels come back in menu order, so tests can compare whole menus, including the order of
        // entries.
        std::vector<juce::String> labels() const
        {
            std::vector<juce::String> result;
            for (auto& item : items)
                result.push_back (item.label);
            return result;
        }

        /** Runs the entry as the menu does: after the menu has closed. */
        void choose (const juce::String& label) const
        {
            // The action is only posted, so a test must pump messages before it sees any effect;
            // every entry whose label matches and has an action is posted.
            for (auto& item : items)
                if (item.label == label && item.action)
                    juce::MessageManager::callAsync (item.action);
        }
    };

    struct Popup
    {
        std::vector<LightClip*> placements;
        LightClip* clicked = nullptr;
        juce::Rectangle<int> anchor;
    };

    // saved is copied from the live services before the body overwrites two hooks; the lambdas
    // capture this, so the recorder must outlive every call they may receive.
    ComposerServicesRecorder() : saved (ComposerServices::get())
    {
        auto& services = ComposerServices::get();
        services.showMenu = [this] (std::vector<ComposerServices::MenuItem> items, juce::Rectangle<int> area)
        { menus.push_back ({ std::move (items), area }); };
        services.openParameterPopup = [this] (LightLaneDisplay&, std::vector<LightClip*> placements, LightClip* clicked,
                                              juce::Rectangle<int> anchor)
        { popups.push_back ({ std::move (placements), clicked, anchor }); };
    }

    // Restoring here keeps later tests from calling lambdas that point at a destroyed recorder.
    ~ComposerServicesRecorder() { ComposerServices::get() = saved; }

    ComposerServices saved;
    std::vector<Menu> menus;
    std::vector<Popup> popups;
};

/** A song with an edited effect of a few light tracks and its composer tab, 1400 px wide at
    60 px per second: lanes from x 180 to 1316 of the tab, 1136 px wide and 88 px high. */
struct ComposerFixture : LightEffectFixture
{
    static constexpr int width = 1400;
    // 1400 - 180 - 84 = 1136 px.
    static constexpr int laneWidth = width - 180 - 84;

    // addEffect supplies the first track; the loop adds numTracks - 1 more, so the default of 3
    // adds two.
    explicit ComposerFixture (int numTracks = 3, int height = 520)
    {
        edited = addEffect ("Edited");
        for (int i = 1; i < numTracks; ++i)
            edited->tracks.addNewTrack();

        // Every pixel made by frame() uses this first palette slot.
        red = edited->palette[0].slotId;
        tab = std::make_unique<LightTrackTab> (*edited, project, payload);
        tab->setBounds (0, 0, width, height);
        view().setZoom (1.0);
        // Clears what setup put in kinds, so a test checks only the entries its own steps add.
        kinds.kinds.clear();
    }

    // The tab was built with references to edited, project and payload, so it is dropped before
    // any of them.
    ~ComposerFixture() { tab.reset(); }

    LightTrackEditor& editor() { return tab->getLightEditor(); }
    TrackViewState& view() { return editor().getView(); }
    LightTrack* track (int index) const { return edited->tracks.getTrack (index); }
    LightRowDisplay& row (int index) { return *tab->getDisplay().getLightRow (index); }
    LightLaneDisplay& lane (int index) { return row (index).getLightLane(); }

    // Duration and content length are refreshed after each placement, so the end marker and scroll
    // range already include the new clip.
    LightClip* place (int trackIndex, LightClipContent* content, double start, double length)
    {
        auto* clip = track (trackIndex)->createClip (content, start, length);
        edited->updateDuration();
        editor().getView().updateContentLength();
        return clip;
    }

    LightFrame* frame (const juce::String& name = "Frame")
    {
        return addFrame (*edited, name, { LightPixel { 3, 6, red, false }, LightPixel { 6, 3, red, false } });
    }

    /** A sub-effect of the edited one showing one frame. */
    LightEffect* subEffect (const juce::String& name = "Sub")
    {
        auto* sub = addSub (*edited, name);
        auto* f = addFrame (*sub, "F", { LightPixel { 4, 4, sub->palette[0].slotId, false } });
        sub->tracks.getTrack (0)->createClip (f, 0.0, 1.0);
        sub->updateDuration();
        return sub;
    }

    /** Another effect of the song, linked when placed. */
    LightEffect* songEffect (const juce::String& name = "Linked")
    {
        auto* e = addEffect (name);
        auto* f = addFrame (*e, "F", { LightPixel { 5, 5, e->palette[0].slotId, false } });
        e->tracks.getTrack (0)->createClip (f, 0.0, 1.0);
        e->updateDuration();
        return e;
    }

    // The selection is cleared first and the editor is told only once, after every placement has
    // been added.
    void select (std::initializer_list<std::pair<LightClip*, int>> placements)
    {
        auto& selection = editor().getSelection();
        selection.deselectAll();
        for (auto& [clip, t] : placements)
            selection.select (clip, track (t), true);
        editor().broadcast (TrackChangeKind::selectionChanged);
    }

    /** The undo steps, newest first. */
    juce::StringArray undoNames() { return project.undoHistory.getUndoManager().getUndoDescriptions(); }

    LightEffect* edited = nullptr;
    juce::Uuid red;
    // This is the drag payload shared with the tab; tests fill it to simulate drops and read its
    // preview fields.
    LightDragPayload payload;
    std::unique_ptr<LightTrackTab> tab;
};
} // namespace corvane::test
