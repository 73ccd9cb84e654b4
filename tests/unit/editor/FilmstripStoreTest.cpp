/*
 * Checks that FilmstripStore::load fills each image slot from the skin file with the matching
 * name, leaves a slot null when its file is missing or does not decode, and reads a folder at most
 * once. It also checks which Resources folder findResourcesFolderFor picks near a plug-in module,
 * and that the processor fills its store only on the first getFilmstrips call. The synthetic skins
 * give each file a colour taken from its index in skinFileNames, so pixel (0, 0) shows which file
 * filled a slot.
 */
#include "FilmstripStore.h"
#include "QZPyrelithAudioProcessor.h"
#include "SkinTestSupport.h"

#include <map>

using skintest::TemporaryFolder;

namespace
{
// Every image slot of a store with the file that should fill it.
std::vector<std::pair<const juce::Image*, juce::String>> slotsAndFiles (const FilmstripStore& store)
{
    using skintest::quarterName;
    // The four single images have fixed names and come first.
    std::vector<std::pair<const juce::Image*, juce::String>> slots {
        { &store.base, "Pyrelith_Base.png" },
        { &store.shadowBase, "Pyrelith_Shadow.png" },
        { &store.ledRed, "Filmstrips/LED_Red.png" },
        { &store.ledGreen, "Filmstrips/LED_Green.png" },
    };

    // Each quarter q adds 18 knob strips, 18 knob shadows, 4 global knob strips, 6 slider strips
    // and 6 slider shadows, which is 52 slots.
    for (size_t q = 0; q < 4; ++q)
    {
        for (size_t k = 0; k < 18; ++k)
        {
            slots.push_back ({ &store.knobStrips[k][q], quarterName ("Filmstrips", skintest::knobNames[(int) k], q) });
            slots.push_back ({ &store.knobShadowStrips[k][q], quarterName ("Shadows", skintest::knobNames[(int) k], q) });
        }
        for (size_t j = 0; j < 4; ++j)
            slots.push_back ({ &store.globalKnobStrips[j][q], quarterName ("Filmstrips", skintest::globalKnobNames[(int) j], q) });
        for (size_t i = 0; i < 6; ++i)
        {
            slots.push_back ({ &store.sliderStrips[i][q], quarterName ("Filmstrips", skintest::sliderNames[(int) i], q) });
            slots.push_back ({ &store.sliderShadowStrips[i][q], quarterName ("Shadows", skintest::sliderNames[(int) i], q) });
        }
    }

    // 4 single images plus 4 quarters of 52 gives the 212 slots the first test expects.
    return slots;
}

// Maps each skin file name to its position in skinFileNames, the index that fileColour turns into
// that file's colour.
std::map<juce::String, size_t> fileIndices()
{
    std::map<juce::String, size_t> indices;
    const auto names = skintest::skinFileNames();
    for (size_t i = 0; i < names.size(); ++i)
        indices[names[i]] = i;
    return indices;
}
} // namespace

TEST (FilmstripStore, LoadsEveryFileIntoItsPlace)
{
    TemporaryFolder folder;
    skintest::writeSyntheticSkin (folder.root);

    FilmstripStore store;
    store.load (folder.root);
    EXPECT_TRUE (store.loaded);

    const auto indices = fileIndices();
    const auto slots = slotsAndFiles (store);
    // A different count means a slot was added to or dropped from the store without slotsAndFiles
    // being changed to match.
    ASSERT_EQ (slots.size(), 212u);

    for (const auto& [image, file] : slots)
    {
        SCOPED_TRACE (file);
        ASSERT_TRUE (image->isValid());
        // indices.at throws for a name that skinFileNames lacks, so slotsAndFiles and the
        // synthetic skin must name the same files.
        EXPECT_EQ (image->getPixelAt (0, 0), skintest::fileColour (indices.at (file)));
    }
}

TEST (FilmstripStore, MissingFilesStayNullAndTheRestLoads)
{
    TemporaryFolder folder;
    skintest::writeSyntheticSkin (folder.root);
    // The test expects this file to fill knobStrips[0][2], so file names count knobs and quarters
    // from one while the arrays count from zero.
    ASSERT_TRUE (folder.root.getChildFile ("Filmstrips/Knob_1_q3.png").deleteFile());
    // A file that exists but does not decode must leave only its own slot null and must not stop
    // the load.
    ASSERT_TRUE (folder.root.getChildFile ("Pyrelith_Shadow.png").replaceWithText ("not a picture"));

    FilmstripStore store;
    store.load (folder.root);

    EXPECT_TRUE (store.loaded);
    EXPECT_TRUE (store.knobStrips[0][2].isNull());
    EXPECT_TRUE (store.shadowBase.isNull());
    EXPECT_TRUE (store.knobStrips[0][1].isValid());
    EXPECT_TRUE (store.knobStrips[0][3].isValid());
    // The other quarters of the same knob and the shadow of the same quarter still load.
    EXPECT_TRUE (store.knobShadowStrips[0][2].isValid());
    EXPECT_TRUE (store.base.isValid());
}

TEST (FilmstripStore, LoadsOnlyOnceEvenWhenNothingWasFound)
{
    TemporaryFolder folder;
    FilmstripStore store;
    // An empty folder still marks the store loaded, so finding nothing counts as a finished load.
    store.load (folder.root);
    EXPECT_TRUE (store.loaded);
    EXPECT_TRUE (store.base.isNull());

    // Files that appear later are not picked up, and a loaded store is never read again.
    skintest::writeSyntheticSkin (folder.root);
    store.load (folder.root);
    EXPECT_TRUE (store.base.isNull());

    FilmstripStore loadedStore;
    loadedStore.load (folder.root);
    const auto base = loadedStore.base;
    // With the folder gone, a second load keeps the earlier image, which shows that a loaded store
    // reads no files.
    folder.root.deleteRecursively();
    loadedStore.load (folder.root);
    EXPECT_TRUE (loadedStore.base == base);
}

TEST (FilmstripStore, ResourceFolderSearchOrder)
{
    // The module file lies in D = Bundle/Contents/arch; D1 and D2 are its parent and grandparent.
    enum Candidate { grandParent, parent, own, none };
    // withBase folders get a full skin and withoutBase folders get a skin without
    // Pyrelith_Base.png. expected is the folder that must be returned, where none maps to the
    // module's own directory d.
    struct Case
    {
        std::vector<Candidate> withBase;
        std::vector<Candidate> withoutBase; // Resources folders that hold everything but the base
        Candidate expected;
    };

    // The grandparent's folder wins over the parent's, which wins over d's own. A folder without
    // the base image is passed over even when it holds every other file.
    const std::vector<Case> cases {
        { { grandParent, parent, own }, {}, grandParent },
        { { parent, own }, { grandParent }, parent },
        { { own }, { grandParent, parent }, own },
        { { parent }, {}, parent },
        { {}, { grandParent, parent, own }, none },
        { {}, {}, none },
    };

    for (size_t n = 0; n < cases.size(); ++n)
    {
        SCOPED_TRACE (n);
        TemporaryFolder folder;
        const auto d = folder.root.getChildFile ("Pyrelith.vst3/Contents/x86_64-linux");
        ASSERT_TRUE (d.createDirectory());
        const auto module = d.getChildFile ("Pyrelith.so");
        const std::map<Candidate, juce::File> resources { { grandParent, d.getParentDirectory().getParentDirectory().getChildFile ("Resources") },
                                                          { parent, d.getParentDirectory().getChildFile ("Resources") },
                                                          { own, d.getChildFile ("Resources") },
                                                          { none, d } };

        for (auto candidate : cases[n].withBase)
            skintest::writeSyntheticSkin (resources.at (candidate));
        for (auto candidate : cases[n].withoutBase)
        {
            skintest::writeSyntheticSkin (resources.at (candidate));
            ASSERT_TRUE (resources.at (candidate).getChildFile ("Pyrelith_Base.png").deleteFile());
        }

        EXPECT_EQ (findResourcesFolderFor (module), resources.at (cases[n].expected));
    }
}

TEST (FilmstripStore, ProcessorLoadsItsSkinOnFirstRequestOnly)
{
    QZPyrelithAudioProcessor processor;
    EXPECT_FALSE (processor.filmstrips.loaded); // constructing reads no file
    EXPECT_TRUE (processor.filmstrips.base.isNull());

    // The first call loads the store and returns the processor's own filmstrips member. Later
    // calls return that same object.
    const auto& first = processor.getFilmstrips();
    EXPECT_TRUE (first.loaded);
    EXPECT_EQ (&first, &processor.filmstrips);
    EXPECT_EQ (&processor.getFilmstrips(), &first);

    // Another instance keeps and loads its own store.
    QZPyrelithAudioProcessor other;
    EXPECT_FALSE (other.filmstrips.loaded);
    // Each processor has its own store, so loading one leaves another unloaded until it asks.
    EXPECT_NE (&other.getFilmstrips(), &first);
    EXPECT_TRUE (other.filmstrips.loaded);
}
