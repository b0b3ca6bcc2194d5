// The effect catalogue and the image loader, on catalogue and image fixtures written into a scratch data root.

#include "core/catalogue/DataRoot.h"
#include "core/catalogue/EffectsManager.h"
#include "core/catalogue/ResLoader.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <thread>
#include <vector>

namespace
{
class CatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets fresh singletons: the initialiser's end deletes them with the image cache.
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        base = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("catalogue", "");
        root = base.getChildFile ("TonzikAmp");
        ASSERT_TRUE (root.createDirectory());
        DataRoot::setDataRootForTesting (root);
    }

    void TearDown() override
    {
        DataRoot::setDataRootForTesting ({});
        gui.reset();
        base.deleteRecursively();
        EXPECT_EQ (EffectsManager::manager.load(), nullptr);
        EXPECT_EQ (ResLoader::loader.load(), nullptr);
    }

    EffectsManager& loadCatalogue (const juce::String& text)
    {
        EXPECT_TRUE (EffectsManager::getCatalogueFile().replaceWithText (text));
        return *EffectsManager::getInstance();
    }

    void writePng (const juce::String& relativePath, int size, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics (image).fillAll (colour);
        const auto file = root.getChildFile (relativePath);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    juce::File base; // holds the data root and files beside it
    juce::File root;
};

std::vector<juce::String> namesOf (const juce::OwnedArray<EffectListItem>& list)
{
    std::vector<juce::String> names;
    for (auto* item : list)
        names.push_back (item->name);
    return names;
}

// Two amplifier groups (the second spelt in small letters) add up; names sort by code point within each group.
const char* const mixedCatalogue = R"(<Catalogue>
  <Layout Name="Amplifier"><Amp Name="Decoy" ID="999"/></Layout>
  <effects>
    <Group Name="Amplifier">
      <Amp Name="zeta" ID="905" SubType="Clean" Bkgd="Amp/zeta.png"/>
      <Amp Name="Beta" ID="902" SubType="Crunch" Bkgd="Panel/Amp/beta.png"/>
      <Amp Name="alpha" ID="904" SubType="crunch" Bkgd="amp/alpha.png"/>
      <Amp Name="Twin" ID="906" SubType="Crunch" Bkgd="Amp/Amp/twin.png"/>
      <Amp Name="Alpha" ID="901" SubType="Hi-Gain" Bkgd="alpha.png"/>
    </Group>
    <Group Name="CABINET">
      <Cab Name="B cab" ID="802" Bkgd="Cab/b.png"/>
      <Cab Name="A cab" ID="801" Bkgd="Cab/a.png"/>
    </Group>
    <Group Name="Misc"><X Name="Hidden" ID=" 77xyz"/></Group>
    <Group Name="amplifier">
      <Amp Name="Twin" ID="907" SubType="Crunch" Bkgd="Amp/twin2.png"/>
      <Amp Name="Bare"/>
    </Group>
    <Group Name="Booster"><Pedal Name="Green" ID="3" Bkgd="Booster/green.png"/></Group>
  </effects>
</Catalogue>)";

TEST_F (CatalogueTest, ListsKeepCatalogueOrderAndCategorySetsKeepOneEntryPerName)
{
    auto& catalogue = loadCatalogue (mixedCatalogue);

    EXPECT_EQ (catalogue.ampCategories, juce::StringArray ({ "Clean", "Crunch", "Hi-Gain", "Bass" }));

    // Capitals before small letters; the second amplifier group follows the first, its "Twin" kept beside the
    // first one.
    EXPECT_EQ (namesOf (catalogue.ampList),
               (std::vector<juce::String> { "Alpha", "Beta", "Twin", "alpha", "zeta", "Bare", "Twin" }));
    EXPECT_EQ (namesOf (catalogue.cabList), (std::vector<juce::String> { "A cab", "B cab" }));
    EXPECT_EQ (namesOf (catalogue.boosterList), (std::vector<juce::String> { "Green" }));

    struct Expected
    {
        const EffectListItem* item;
        int id;
        int kind;
        const char* thumb;
    };
    const Expected expected[] = {
        { catalogue.ampList[0], 901, EFFECT_TYPE_AMP, "alpha.png" },
        { catalogue.ampList[1], 902, EFFECT_TYPE_AMP, "Panel/Amp-Thumb/beta.png" },
        { catalogue.ampList[2], 906, EFFECT_TYPE_AMP, "Amp-Thumb/Amp-Thumb/twin.png" },
        { catalogue.ampList[3], 904, EFFECT_TYPE_AMP, "amp/alpha.png" }, // the replacement is case significant
        { catalogue.ampList[4], 905, EFFECT_TYPE_AMP, "Amp-Thumb/zeta.png" },
        { catalogue.ampList[5], 0, EFFECT_TYPE_AMP, "" },
        { catalogue.cabList[0], 801, EFFECT_TYPE_CABINET, "Cab-Thumb/a.png" },
        { catalogue.boosterList[0], 3, EFFECT_TYPE_BOOSTER, "Booster-Thumb/green.png" },
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.item->name);
        EXPECT_EQ (e.item->id, e.id);
        EXPECT_EQ (e.item->kind, e.kind);
        EXPECT_EQ (e.item->thumbImage, juce::String (e.thumb));
    }

    // The later "Twin" replaced the earlier one in its category; "crunch" and the missing SubType are sets of
    // their own, and no set exists for a category without amplifiers.
    ASSERT_TRUE (catalogue.ampsByCategory.contains ("Crunch"));
    const auto& crunch = *catalogue.ampsByCategory["Crunch"];
    ASSERT_EQ (crunch.size(), 2);
    EXPECT_EQ (crunch[0].name, "Beta");
    EXPECT_EQ (crunch[1].name, "Twin");
    EXPECT_EQ (crunch[1].id, 907);
    EXPECT_EQ (crunch[1].thumbImage, "Amp-Thumb/twin2.png");

    ASSERT_TRUE (catalogue.ampsByCategory.contains ("crunch"));
    EXPECT_EQ (catalogue.ampsByCategory["crunch"]->getFirst().id, 904);
    ASSERT_TRUE (catalogue.ampsByCategory.contains (""));
    EXPECT_EQ (catalogue.ampsByCategory[""]->getFirst().name, "Bare");
    EXPECT_FALSE (catalogue.ampsByCategory.contains ("Bass"));
    EXPECT_EQ (catalogue.ampsByCategory.size(), 5);

    // Only the "Effects" element is the catalogue.
    EXPECT_EQ (catalogue.getElementByEffectID (999), nullptr);
}

TEST_F (CatalogueTest, ElementLookupReadsIdsLikeAtoiOverEveryGroupInNameOrder)
{
    auto& catalogue = loadCatalogue (R"(<Root>
      <Effects>
        <Group Name="Amplifier">
          <Amp Name="b" ID="5"/>
          <Amp Name="B" ID="5"/>
          <Amp Name="c" ID="  12abc"/>
          <Amp Name="d" ID="-3"/>
          <Amp Name="e" ID="+4"/>
          <Amp Name="f" ID="x9"/>
        </Group>
        <Group Name="Misc"><X Name="hidden" ID="77"/><X Name="a" ID="0"/></Group>
        <Group Name="Cabinet"><Cab Name="none"/></Group>
      </Effects>
    </Root>)");

    const struct
    {
        int id;
        const char* name; // null: no element
    } cases[] = {
        { 5, "B" }, // capitals sort first, and the lookup sees the sorted document
        { 12, "c" },      { -3, "d" },    { 4, "e" },
        { 77, "hidden" }, { 0, "f" }, // "x9" has no leading digits; it is the first element reading as 0
        { 1, nullptr },   { 9, nullptr },
    };
    for (const auto& c : cases)
    {
        const auto* element = catalogue.getElementByEffectID (c.id);
        const auto found = element == nullptr ? juce::String ("(none)") : element->getStringAttribute ("Name");
        EXPECT_EQ (found, c.name == nullptr ? "(none)" : c.name) << c.id;
    }
}

TEST_F (CatalogueTest, UnusableFilesGiveAnEmptyCatalogue)
{
    const char* const texts[] = {
        nullptr, // no file at all
        "",
        "<Root><Effects><Group Name=\"Amplifier\"><Amp Name=\"x\" ID=\"901\"></Group></Effects></Root>",
        "<Root><NotEffects><Group Name=\"Amplifier\"><Amp Name=\"x\" ID=\"0\"/></Group></NotEffects></Root>",
        "not XML at all {",
    };
    for (const auto* text : texts)
    {
        SCOPED_TRACE (text == nullptr ? "missing" : text);
        EffectsManager::getCatalogueFile().deleteFile();
        if (text != nullptr)
        {
            ASSERT_TRUE (EffectsManager::getCatalogueFile().replaceWithText (text));
        }

        const EffectsManager catalogue;
        EXPECT_EQ (catalogue.ampCategories.size(), 4);
        EXPECT_EQ (catalogue.ampsByCategory.size(), 0);
        EXPECT_TRUE (catalogue.ampList.isEmpty());
        EXPECT_TRUE (catalogue.cabList.isEmpty());
        EXPECT_TRUE (catalogue.boosterList.isEmpty());
        for (int id : { 0, 901 })
            EXPECT_EQ (catalogue.getElementByEffectID (id), nullptr);
    }
}

TEST_F (CatalogueTest, TheCatalogueCannotPullInOtherFiles)
{
    // A document type naming a file beside the data root, which would define the entity used below.
    ASSERT_TRUE (
        base.getChildFile ("outside.dtd")
            .replaceWithText (R"(<!ENTITY more "<Group Name='Amplifier'><Amp Name='Injected' ID='901'/></Group>">)"));

    auto& catalogue = loadCatalogue (R"(<!DOCTYPE Root SYSTEM "../outside.dtd">
      <Root><Effects>&more;<Group Name="Booster"><Pedal Name="Green" ID="3"/></Group></Effects></Root>)");

    EXPECT_TRUE (catalogue.ampList.isEmpty());
    EXPECT_EQ (catalogue.getElementByEffectID (901), nullptr);
    EXPECT_EQ (catalogue.boosterList.size(), 1);
}

TEST_F (CatalogueTest, SingletonsAreCreatedOnceAcrossThreadsAndClearedWhenDeleted)
{
    ASSERT_TRUE (EffectsManager::getCatalogueFile().replaceWithText (mixedCatalogue));

    std::vector<EffectsManager*> seen (8, nullptr);
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back ([&slot] { slot = EffectsManager::getInstance(); });
    for (auto& thread : threads)
        thread.join();

    auto* first = EffectsManager::manager.load();
    ASSERT_NE (first, nullptr);
    for (auto* instance : seen)
        EXPECT_EQ (instance, first);
    EXPECT_EQ (first->ampList.size(), 7);

    // The catalogue brings the image loader along.
    auto* loader = ResLoader::loader.load();
    ASSERT_NE (loader, nullptr);
    EXPECT_EQ (ResLoader::getInstance(), loader);
    EXPECT_EQ (loader->displayScale.load(), 1.0f);

    // A test-made catalogue does not take over or clear the shared one.
    {
        const EffectsManager other;
        EXPECT_EQ (EffectsManager::manager.load(), first);
    }
    EXPECT_EQ (EffectsManager::manager.load(), first);

    delete first;
    EXPECT_EQ (EffectsManager::manager.load(), nullptr);
    delete loader;
    EXPECT_EQ (ResLoader::loader.load(), nullptr);
}

TEST (DataRootTest, DefaultsToTheShareFolderBesideTheExecutable)
{
    const auto root = DataRoot::getDataRoot();
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    EXPECT_EQ (root.getFullPathName(),
               exe.getParentDirectory().getParentDirectory().getFullPathName() + "/share/Brivon/TonzikAmp");
    EXPECT_FALSE (root.getFullPathName().contains (".."));
}

TEST_F (CatalogueTest, ImagesFollowTheDisplayScale)
{
    writePng ("Images/Knob/k.png", 8, juce::Colours::red);
    writePng ("Images@1x/Knob/k.png", 4, juce::Colours::blue);
    auto& loader = *ResLoader::getInstance();

    const struct
    {
        float scale;
        int width;
    } cases[] = { { 1.0f, 4 }, { 1.5f, 4 }, { 1.99f, 4 }, { 2.0f, 8 }, { 3.0f, 8 } };
    for (const auto& c : cases)
    {
        loader.displayScale = c.scale;
        const auto image = loader.getImage ("Knob/k.png");
        ASSERT_TRUE (image.isValid()) << c.scale;
        EXPECT_EQ (image.getWidth(), c.width) << c.scale;
        EXPECT_EQ (image.getPixelAt (1, 1), c.width == 8 ? juce::Colours::red : juce::Colours::blue) << c.scale;
    }

    // One decoded image serves every request while it is cached.
    EXPECT_EQ (loader.getImage ("Knob/k.png"), loader.getImage ("Knob/k.png"));
}

TEST_F (CatalogueTest, MissingOrBrokenImagesAreInvalidAndRetriedLater)
{
    auto& loader = *ResLoader::getInstance();
    EXPECT_FALSE (loader.getImage ("Panel/top.png").isValid());
    EXPECT_FALSE (loader.getImage ("Panel").isValid()); // a folder, once it exists

    ASSERT_TRUE (root.getChildFile ("Images@1x/Panel/bad.png").create());
    ASSERT_TRUE (root.getChildFile ("Images@1x/Panel/bad.png").replaceWithText ("not an image"));
    EXPECT_FALSE (loader.getImage ("Panel/bad.png").isValid());
    EXPECT_FALSE (loader.getImage ("Panel").isValid());

    // The failure was not cached.
    writePng ("Images@1x/Panel/top.png", 2, juce::Colours::green);
    EXPECT_TRUE (loader.getImage ("Panel/top.png").isValid());
}

TEST_F (CatalogueTest, ImageNamesThatLeaveTheImageFolderAreRefused)
{
    // Real images outside the image folder, and one inside that a refused name would also reach.
    writePng ("secret.png", 2, juce::Colours::red);
    writePng ("Images/secret.png", 2, juce::Colours::red);
    writePng ("Images@1x/ok.png", 2, juce::Colours::red);
    const auto outside = root.getChildFile ("secret.png").getFullPathName();

    auto& loader = *ResLoader::getInstance();
    ASSERT_TRUE (loader.getImage ("ok.png").isValid());
    ASSERT_TRUE (loader.getImage ("./ok.png").isValid());

    for (const auto& name : { juce::String ("../secret.png"), juce::String ("../Images/secret.png"),
                              juce::String ("Knob/../../secret.png"), juce::String ("Knob/../ok.png"),
                              juce::String (".."), juce::String (""), outside, juce::String ("~/secret.png") })
        EXPECT_FALSE (loader.getImage (name).isValid()) << name;
}
} // namespace
