/*
 * Checks the song palette view's info line, circle selection and click callbacks against a project
 * palette with two song colours. Two effects link their first slot to the blue song colour, so the
 * view is expected to count two uses for blue and none for red. Clicking a circle reports its song
 * colour's id through onUseSongColour, and the add circle fires onAddSongColour.
 */
#include "model/LightEffect.h"
#include "model/ProjectContext.h"
#include "model/SongPalette.h"
#include "modes/lights/SongPaletteComponent.h"

#include <gtest/gtest.h>

namespace corvane::test
{

TEST (SongPaletteInfo, TheSelectedColourShowsItsNumberAndHowManyPlacesFollowIt)
{
    ProjectContext project;
    auto palette = makeProjectSongPalette (project);
    const auto red = palette->addSongColour (ColourEffect (juce::Colour (0xffff0000), true));
    const auto blue = palette->addSongColour (ColourEffect (juce::Colour (0xff0000ff), true));

    // Each inserted effect links its first palette slot to blue, which gives blue its two uses.
    for (int i = 0; i < 2; ++i)
    {
        auto* effect = project.lightEffects.insertEffect (createNewLightEffect(), 0);
        effect->setPaletteSlot (effect->palette[0].slotId, blue, ColourEffect (juce::Colour (0xff0000ff), true));
    }

    SongPaletteComponent view (palette, 276);
    // Blue was added second, so it is numbered 2 and its circle is index 1.
    view.setSelectedSongColour (blue);
    EXPECT_EQ (view.getInfoText(), juce::String (juce::CharPointer_UTF8 ("Song colour 2  \xc2\xb7  2 uses")));
    EXPECT_FALSE (view.getCircle (0).isSelected());
    EXPECT_TRUE (view.getCircle (1).isSelected());

    view.setSelectedSongColour (red);
    EXPECT_EQ (view.getInfoText(), juce::String (juce::CharPointer_UTF8 ("Song colour 1  \xc2\xb7  0 uses")));

    // A click on a circle asks to follow it; the add circle asks to add the slot's colour.
    juce::Uuid used = juce::Uuid::null();
    int adds = 0;
    view.onUseSongColour = [&used] (juce::Uuid id) { used = id; };
    view.onAddSongColour = [&adds] { ++adds; };
    // onClick is called directly with the circle itself, the same call a user click would make.
    view.getCircle (1).onClick (view.getCircle (1));
    view.getAddCircle().onClick (view.getAddCircle());
    EXPECT_EQ (used, blue);
    EXPECT_EQ (adds, 1);
    EXPECT_EQ (view.getCircle (1).getTooltip(), "Use this song colour. Change it once and everything using it follows.");
}

} // namespace corvane::test
