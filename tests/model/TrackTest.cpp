/*
 * Unit tests for the track model: default track names and colours, how a TrackList renumbers and
 * renames tracks as they are added, removed and reinserted, how clips draw ids from the shared
 * ClipIdRegistry and free them only when destroyed, range removal with its edge tolerance, light
 * length, placement and effect copying, rebaking of outdated lights, and SoundClip waveform
 * drawing. The Tracks fixture builds the registry before the TrackList that points to it and keeps
 * a one-second SoundClip that the added clips reference, so clips placed from it span one second.
 */
#include "model/ClipIdRegistry.h"
#include "model/LightEffect.h"
#include "model/SoundClip.h"
#include "model/Track.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane
{
namespace
{
    // Builds a SoundClip with no audio data whose end is set directly to the wanted length, so
    // clips placed from it get that length.
    std::unique_ptr<SoundClip> makeSound (double length)
    {
        auto sound = std::make_unique<SoundClip>();
        sound->end = length;
        return sound;
    }

    struct Tracks : public ::testing::Test
    {
        ClipIdRegistry registry;
        // Declared after registry because members are built in declaration order, so the registry
        // already exists when the list receives its address.
        TrackList list { &registry };
        std::unique_ptr<SoundClip> oneSecond = makeSound (1.0);
    };

    TEST (TrackBase, DefaultNamesAndColours)
    {
        struct Case { int index; const char* name; float hue; };
        // Hue steps by 0.19 per index and wraps past 1: index 5 gives 0.95, index 6 gives 1.14 - 1
        // = 0.14. Saturation, brightness and alpha are the same for every index.
        const Case cases[] = {
            { 0, "Track 1", 0.0f }, { 1, "Track 2", 0.19f }, { 2, "Track 3", 0.38f },
            { 5, "Track 6", 0.95f }, { 6, "Track 7", 0.14f },
        };

        for (auto& c : cases)
        {
            Track track (c.index, nullptr);
            EXPECT_EQ (track.name, c.name);
            EXPECT_NEAR (track.colour.getHue(), c.hue, 0.005f) << c.index;
            EXPECT_NEAR (track.colour.getSaturation(), 0.55f, 0.01f);
            EXPECT_NEAR (track.colour.getBrightness(), 0.7f, 0.01f);
            EXPECT_EQ (track.colour.getAlpha(), 255);
        }
    }

    TEST (TrackBase, SetNameTellsCustomFromDefault)
    {
        Track track (1, nullptr);
        struct Case { const char* given; const char* stored; bool custom; };
        // Default names count from 1, so index 1's default is "Track 2". An empty name falls back
        // to that default and is not custom; giving exactly the default is not custom either,
        // while another track's default or a different letter case counts as custom.
        const Case cases[] = {
            { "Drums", "Drums", true }, { "", "Track 2", false }, { "Track 2", "Track 2", false },
            { "Track 1", "Track 1", true }, { "track 2", "track 2", true },
        };

        for (auto& c : cases)
        {
            track.setName (c.given);
            EXPECT_EQ (track.name, c.stored) << c.given;
            EXPECT_EQ (track.hasCustomName, c.custom) << c.given;
        }
    }

    TEST_F (Tracks, AddingRemovingAndInsertingRenumbers)
    {
        auto* a = list.addTrack();
        auto* b = list.addTrack();
        auto* c = list.addTrack();
        EXPECT_EQ (c->name, "Track 3");
        EXPECT_NEAR (c->colour.getHue(), 0.38f, 0.005f);
        c->setName ("Bass");

        // Removing the first track shifts the others down one index: b, still on a default name,
        // becomes Track 1, while c keeps its custom Bass and only its index changes. removeTrack
        // hands back ownership, which lets the same track be reinserted below.
        auto removed = list.removeTrack (a);
        EXPECT_EQ (b->name, "Track 1");
        EXPECT_EQ (c->name, "Bass");
        EXPECT_EQ (c->index, 1);
        EXPECT_EQ (list.nextIndex, 2);
        EXPECT_EQ (list.getTrack (-1), nullptr);
        EXPECT_EQ (list.getTrack (2), nullptr);
        EXPECT_EQ (list.findTrackWithIndex (1), c);

        // With position -3 the track ends up last, at index 2, and takes the default name for that
        // index.
        list.insertTrack (std::move (removed), -3);
        EXPECT_EQ (list.getTrack (2), a);
        EXPECT_EQ (a->name, "Track 3");
        // Null tracks are refused on both insert and remove, returning nullptr.
        EXPECT_EQ (list.insertTrack (nullptr, 0), nullptr);
        EXPECT_EQ (list.removeTrack (nullptr), nullptr);

        // clear also resets nextIndex to 0, so numbering starts again from Track 1.
        list.clear();
        EXPECT_EQ (list.getNumTracks(), 0);
        EXPECT_EQ (list.nextIndex, 0);
    }

    TEST_F (Tracks, ClipsTakeIdsVolumeAndPitch)
    {
        auto* track = list.addTrack();
        // The track volume set before adding clips is copied into each new clip; ids come from the
        // registry starting at 1 and counting up.
        track->setVolume (0.5);
        auto* first = track->addClip (oneSecond.get(), 0.0);
        auto* second = track->addClip (oneSecond.get(), 1.0);
        auto* third = track->addClip (oneSecond.get(), 2.0);
        EXPECT_EQ (first->id, 1);
        EXPECT_EQ (third->id, 3);
        EXPECT_EQ (first->volume, 0.5);
        // getItem takes a position, not an id: with three clips, position 3 is past the end.
        EXPECT_EQ (track->getItem (3), nullptr);

        track->setPitch (-2.0);
        EXPECT_EQ (second->getPitch(), -2.0);

        // removeClip returns ownership; the registry entry lives as long as the clip object, so id
        // 2 still resolves until taken is reset. Freed ids are not reused: the next clip gets 4,
        // not 2.
        auto taken = track->removeClip (second);
        EXPECT_EQ (registry.findClip (2), second); // stays registered while an action holds it
        taken.reset();
        EXPECT_EQ (registry.findClip (2), nullptr);
        EXPECT_EQ (registry.getNextId(), 4);
        EXPECT_EQ (track->addClip (oneSecond.get(), 5.0)->id, 4);
        EXPECT_EQ (registry.findClip (0), nullptr);

        EXPECT_EQ (track->findClipAt (1.0), nullptr); // the first clip's end is outside it
        EXPECT_EQ (track->findClipAt (0.999), first);
    }

    TEST_F (Tracks, StoredIdsNeverLetTwoClipsShareOne)
    {
        auto* track = list.addTrack();
        auto* a = track->addClip (oneSecond.get(), 0.0);
        auto* b = track->addClip (oneSecond.get(), 1.0);
        auto* c = track->addClip (oneSecond.get(), 2.0);
        auto* d = track->addClip (oneSecond.get(), 3.0);

        struct Case { Clip* clip; juce::int64 stored; juce::int64 expected; };
        // Traced in order: a takes stored 10 and nextId jumps to 11; b asks for 10, already a's,
        // so keeps 2; c asks for 4, held by d, so keeps 3; d keeps 4 for 0, a negative id and the
        // int64 maximum. Id 1 is left unused and the registry still holds four entries.
        const Case cases[] = {
            { a, 10, 10 },                                       // stored id taken over
            { b, 10, 2 },                                        // repeats a's: keeps its fresh id
            { c, 4, 3 },                                         // collides with d's fresh id
            { d, 0, 4 },                                         // 0 is no id
            { d, -5, 4 },
            { d, std::numeric_limits<juce::int64>::max(), 4 },   // nextId could not pass it
        };

        for (auto& cs : cases)
            EXPECT_EQ (registry.reRegister (*cs.clip, cs.stored), cs.expected) << cs.stored;

        EXPECT_EQ (registry.findClip (10), a);
        EXPECT_EQ (registry.findClip (1), nullptr);
        EXPECT_EQ (registry.findClip (2), b);
        EXPECT_EQ (registry.findClip (3), c);
        EXPECT_EQ (registry.getNextId(), 11);
        EXPECT_EQ (registry.size(), 4);

        // Destroying a clip only frees its own id.
        track->removeClip (a).reset();
        EXPECT_EQ (registry.findClip (10), nullptr);
        EXPECT_EQ (registry.findClip (2), b);
        // nextId stays past the highest stored id, so the new clip gets 11 even though 10 was just
        // freed.
        EXPECT_EQ (track->addClip (oneSecond.get(), 9.0)->id, 11);
    }

    TEST_F (Tracks, RemoveClipsInRangeLeavesNearMisses)
    {
        auto* track = list.addTrack();
        // A length a hair over one second and a start a hair under 4.0 check that the removal
        // range tolerates overlaps of half a microsecond at both ends.
        auto shortSound = makeSound (1.0000005);
        auto longSound = makeSound (1.1);
        auto* endsJustAfterFrom = track->addClip (shortSound.get(), 1.0);  // ends 2.0000005
        auto* startsJustBeforeTo = track->addClip (oneSecond.get(), 3.9999995);
        auto* overlaps = track->addClip (longSound.get(), 1.0);            // 1.0 .. 2.1
        auto* kept = track->addClip (oneSecond.get(), 2.5);
        auto* inside = track->addClip (oneSecond.get(), 3.0);

        std::vector<Clip*> received;
        // Removes clips overlapping 2.0 to 4.0 except those listed, handing each one's ownership
        // and start to the callback in track order; overlaps (1.0 to 2.1) and inside (3.0 to 4.0)
        // go, the near misses and kept stay. Resetting each received clip frees its id, leaving 5
        // - 2 = 3 registered.
        track->removeClipsInRange (2.0, 4.0, { kept }, [&] (std::unique_ptr<Clip> clip, double start)
        {
            EXPECT_EQ (start, clip->start);
            received.push_back (clip.get());
            clip.reset();
        });

        EXPECT_EQ (received, (std::vector<Clip*> { overlaps, inside }));
        EXPECT_TRUE (track->clips.contains (endsJustAfterFrom));
        EXPECT_TRUE (track->clips.contains (startsJustBeforeTo));
        EXPECT_TRUE (track->clips.contains (kept));
        EXPECT_EQ (registry.size(), 3);
    }

    TEST_F (Tracks, LightLengthAndPlacementFollowTheClip)
    {
        auto twoSeconds = makeSound (2.0);
        auto* clip = list.addTrack()->addClip (twoSeconds.get(), 1.0);

        // getLightPlacement returns a reference to state held by the clip, so later calls update
        // the same object this test keeps reading. Its length follows the clip's two seconds.
        auto& placement = clip->getLightPlacement();
        EXPECT_EQ (placement.length, 2.0);
        placement.bakedVersion = 5;
        clip->getLightPlacement();
        EXPECT_EQ (placement.bakedVersion, 5); // nothing changed

        // A lengthen of 250 ms becomes a tail of 0.25 s, and the change resets bakedVersion to -1.
        clip->trigger.lightLengthenMs = 250.0;
        clip->getLightPlacement();
        EXPECT_DOUBLE_EQ (placement.tail, 0.25);
        EXPECT_EQ (placement.bakedVersion, -1);

        struct Case { std::optional<double> given; double expected; };
        // Set lengths are clamped to at least 0.001 s; nullopt or NaN clears the override and the
        // length falls back to the clip's 2.0 s.
        const Case cases[] = {
            { 0.0, 0.001 }, { -3.0, 0.001 }, { 0.5, 0.5 }, { std::nullopt, 2.0 },
            { std::numeric_limits<double>::quiet_NaN(), 2.0 },
        };
        for (auto& c : cases)
        {
            clip->setLightLength (c.given);
            EXPECT_EQ (clip->getLightLength(), c.expected);
        }

        // A negative lengthen is clamped to a tail of 0, never a negative one.
        clip->trigger.lightLengthenMs = -100.0;
        EXPECT_EQ (clip->getLightPlacement().tail, 0.0);
    }

    TEST_F (Tracks, LightContentAndSettingsCopies)
    {
        auto* track = list.addTrack();
        auto* source = track->addClip (oneSecond.get(), 0.0);
        auto* target = track->addClip (oneSecond.get(), 4.0);

        LightEffect effect ("e");
        source->setLightContent (&effect);
        EXPECT_EQ (source->getLightEffectId(), effect.id);
        EXPECT_EQ (source->getLightEffect(), &effect);

        // getLightEffectId reads the id from the attached effect, so a new id on the effect shows
        // up without calling setLightContent again.
        effect.setId (juce::Uuid());
        EXPECT_EQ (source->getLightEffectId(), effect.id); // refreshed from the content

        LightParameters p;
        p.brightness = 0.5f;
        source->setLightParameters (p);
        source->setLightLength (0.3);
        source->trigger.stopOtherSounds = true;
        source->volume = 0.25;

        // copySettingsFrom copies light content, parameters, length, trigger and volume, but the
        // target keeps its own start and registry id.
        target->copySettingsFrom (*source);
        EXPECT_EQ (target->getLightEffect(), &effect);
        EXPECT_EQ (target->light.parameters.brightness, 0.5f);
        EXPECT_EQ (target->lightLength, 0.3);
        EXPECT_TRUE (target->trigger.stopOtherSounds);
        EXPECT_EQ (target->volume, 0.25);
        EXPECT_EQ (target->start, 4.0);
        EXPECT_NE (target->id, source->id);

        // A source without an effect takes the target's effect away too.
        auto* plain = track->addClip (oneSecond.get(), 8.0);
        // plain carries an effect id but no effect object; copying from it clears the target's
        // effect yet copies that id.
        plain->lightRef.effectId = juce::Uuid();
        target->copySettingsFrom (*plain);
        EXPECT_EQ (target->getLightEffect(), nullptr);
        EXPECT_EQ (target->getLightEffectId(), plain->lightRef.effectId);

        target->setLightContent (nullptr);
        EXPECT_TRUE (target->lightRef.isEmpty());
    }

    TEST_F (Tracks, RebakesOnlyOutdatedClipLights)
    {
        auto* track = list.addTrack();
        // Of the two clips only withEffect gets light content, so one rebake is expected.
        auto effect = createNewLightEffect();
        auto* withEffect = track->addClip (oneSecond.get(), 0.0);
        track->addClip (oneSecond.get(), 2.0);
        withEffect->setLightContent (effect.get());

        // rebakeOutdatedClipLights returns how many clips it rebaked; a rebake stores the effect's
        // deep version, so a second call finds nothing outdated until markChanged moves that
        // version.
        EXPECT_EQ (list.rebakeOutdatedClipLights(), 1);
        EXPECT_EQ (withEffect->light.bakedVersion, effect->getDeepVersion());
        EXPECT_EQ (list.rebakeOutdatedClipLights(), 0);

        effect->markChanged();
        EXPECT_EQ (list.rebakeOutdatedClipLights(), 1);
    }

    TEST (SoundClip, WaveformColourMovesTowardsWhite)
    {
        // Alpha is kept while each colour channel moves part way towards 255.
        const auto c = SoundClip::lightenForWaveform (juce::Colour (0x80ff0070u));
        EXPECT_EQ (c.getAlpha(), 0x80);
        EXPECT_EQ (c.getRed(), 255);
        EXPECT_EQ (c.getGreen(), 72);              // 255 - 255 * 5 / 7, truncated
        EXPECT_EQ (c.getBlue(), (int) (255.0 - 143.0 * 5.0 / 7.0));

        // A default SoundClip and one built with null audio both have zero length, and drawing one
        // with no audio must not crash.
        SoundClip empty;
        EXPECT_EQ (empty.getLength(), 0.0);
        EXPECT_EQ (SoundClip (MediaRef(), nullptr).end, 0.0);
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        empty.drawContent (g, { 0.0f, 0.0f, 8.0f, 8.0f }, 0.0, 1.0, juce::Colours::red); // no audio: no crash
    }
    TEST (SoundClip, ZoomedInWaveformIsDrawnFromTheSamples)
    {
        // 100 samples at 100 Hz: the top channel sits at +0.5, the other dips to -0.25 in its second half.
        auto audio = std::make_shared<AudioFileData>();
        audio->sampleRate = 100.0;
        audio->lengthInSamples = 100;
        audio->samples.setSize (2, 100);
        audio->samples.clear();
        for (int i = 0; i < 100; ++i)
        {
            audio->samples.setSample (0, i, 0.5f);
            audio->samples.setSample (1, i, i >= 50 ? -0.25f : 0.0f);
        }

        SoundClip clip (MediaRef(), audio);
        clip.end = 1.0; // no thumbnail: the length is set by hand

        // Both channels are drawn over the full 40-pixel height with the centre at y 20 and one
        // unit of amplitude as 20 pixels, so +0.5 reaches y 10 and -0.25 reaches y 25; with 100
        // samples over 100 pixels, x 10 falls in the first half and x 70 in the second, and the
        // probes sit just either side of those edges.
        juce::Image image (juce::Image::ARGB, 100, 40, true);
        {
            juce::Graphics g (image);
            clip.drawContent (g, { 0.0f, 0.0f, 100.0f, 40.0f }, 0.0, 1.0, juce::Colours::black);
        }

        const auto drawn = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 0; };
        EXPECT_FALSE (drawn (10, 8));  // above +0.5
        EXPECT_TRUE (drawn (10, 12));  // between +0.5 and the centre
        EXPECT_FALSE (drawn (10, 22)); // the first half never goes below 0
        EXPECT_TRUE (drawn (70, 22));  // the second half reaches -0.25 (y 25)
        EXPECT_FALSE (drawn (70, 27));
        // Drawn pixels use the waveform-lightened colour, not the colour passed in.
        EXPECT_EQ (image.getPixelAt (10, 12).getRed(), SoundClip::lightenForWaveform (juce::Colours::black).getRed());

        // A range past the audio stays inside the buffer; a silent buffer draws nothing.
        juce::Image blank (juce::Image::ARGB, 100, 40, true);
        {
            juce::Graphics g (blank);
            // Ranges starting before or lying past the audio's one second must stay inside the
            // buffer; the image is cleared afterwards, so these calls only check that drawing them
            // does not crash.
            clip.drawContent (g, { 0.0f, 0.0f, 100.0f, 40.0f }, -5.0, 6.0, juce::Colours::black);
            clip.drawContent (g, { 0.0f, 0.0f, 100.0f, 40.0f }, 5.0, 6.0, juce::Colours::black);
        }
        blank.clear (blank.getBounds());
        {
            juce::Graphics g (blank);
            // With every sample zeroed, the second-half probe that was drawn before stays empty.
            audio->samples.clear();
            clip.drawContent (g, { 0.0f, 0.0f, 100.0f, 40.0f }, 0.0, 1.0, juce::Colours::black);
        }
        EXPECT_FALSE (blank.getPixelAt (70, 22).getAlpha() > 0);
    }
} // namespace
} // namespace corvane
