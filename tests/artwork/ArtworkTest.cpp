// The installed data that the build draws: the effect catalogue against the models it describes, every image
// it or the editor names in both folders, the film strips' frames, and the generator's reproducibility.

#include "TonzikLogo.h"
#include "core/catalogue/DataRoot.h"
#include "core/catalogue/EffectsManager.h"
#include "core/stages/EffectFactory.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <set>
#include <vector>

namespace
{
const juce::File dataRoot (TONZIK_DATA_DIR);

// Every picture the editor names itself, with its size at 1x where the layout fixes it (0 where it does not).
struct FixedImage
{
    const char* name;
    // A width of 0 skips the size check for that picture; loading and doubling are still checked.
    int width, height;
};
const FixedImage fixedImages[] = {
    { "Background.png", 924, 505 },
    { "Panel/top.png", 1200, 44 },
    { "Panel/bottom.png", 924, 115 },
    { "Knob/Bottom/bottom.png", 64, 64 * 101 },
    { "Knob/IRLoader/background.png", 0, 0 },
    { "Knob/IRLoader/knob.png", 0, 0 },
    { "Meter/level.png", 102, 17 * 23 },
    { "Switch/switch-ir-on.png", 22, 22 },
    { "Switch/switch-ir-off.png", 22, 22 },
    { "Switch/switch-h-on.png", 39, 24 },
    { "Switch/switch-h-off.png", 39, 24 },
    { "Switch/bottom-switch-on.png", 39, 67 },
    { "Switch/bottom-switch-off.png", 39, 67 },
    { "IRLoader/IRLoader.png", 800, 345 },
    { "IRLoader/thumb.png", 0, 0 },
};

// A missing or unreadable file gives an invalid image, not a failure, so callers test isValid() or
// compare sizes.
juce::Image load (const juce::String& folder, const juce::String& name)
{
    return juce::ImageFileFormat::loadFrom (dataRoot.getChildFile (folder).getChildFile (name));
}

// Direct children only, without text nodes; a null tag takes any element. The pointers belong to
// the parent and last no longer than its document.
std::vector<juce::XmlElement*> children (const juce::XmlElement& parent, const char* tag = nullptr)
{
    std::vector<juce::XmlElement*> out;
    for (auto* child : parent.getChildIterator())
        if (! child->isTextElement() && (tag == nullptr || child->hasTagNameIgnoringNamespace (tag)))
            out.push_back (child);
    return out;
}

// Gives each test a running JUCE, the build's data folder as data root, and the parsed catalogue
// with its groups indexed by name. A fatal failure in SetUp() keeps the test body from running, so
// the tests use `document` and `groups` unchecked.
class ArtworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        DataRoot::setDataRootForTesting (dataRoot);
        document = juce::XmlDocument::parse (dataRoot.getChildFile ("TonzikAmp.xml"));
        ASSERT_NE (document, nullptr) << "the build writes " << dataRoot.getFullPathName();
        auto* effects = document->getChildByName ("Effects");
        ASSERT_NE (effects, nullptr);
        for (auto* group : children (*effects))
            groups[group->getStringAttribute ("Name")] = group;
        // Groups sharing a name would overwrite each other in the map, so this count also catches
        // a duplicate.
        ASSERT_EQ (groups.size(), 3u);
    }

    void TearDown() override
    {
        DataRoot::setDataRootForTesting ({});
        gui.reset();
    }

    // at() throws for a name that is not there, where operator[] would add a null entry to be
    // dereferenced.
    std::vector<juce::XmlElement*> elementsOf (const char* group) { return children (*groups.at (group)); }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    std::unique_ptr<juce::XmlElement> document;
    // Points into `document`, which owns the elements.
    std::map<juce::String, juce::XmlElement*> groups;
};

// Checks the ids twice: as written in the XML, and by count in the lists that EffectsManager
// built.
TEST_F (ArtworkTest, TheCatalogueHasOneElementForEveryEffectOfTheFactoryAndNoOther)
{
    auto& catalogue = *EffectsManager::getInstance();
    const auto& ampIds = ampIdsWithOwnModel();
    // Written out as a number so that a change to the set of models shows up here; the category
    // total at the end relies on the same 26.
    ASSERT_EQ (ampIds.size(), 26u);

    struct Kind
    {
        const char* group;
        std::vector<int> ids;
        // A reference, since an OwnedArray cannot be copied.
        const juce::OwnedArray<EffectListItem>& list;
    };
    std::vector<int> cabIds;
    // Both ends count: 801 to 821 makes 21 cabinets.
    for (int id = 801; id <= 821; ++id)
        cabIds.push_back (id);
    const Kind kinds[] = { { "Amplifier", ampIds, catalogue.ampList },
                           { "Cabinet", cabIds, catalogue.cabList },
                           { "Booster", { 3, 29, 1002 }, catalogue.boosterList } };
    for (auto& kind : kinds)
    {
        // A multiset, so that a repeated id fails: { 3, 3, 29, 1002 } differs from { 3, 29, 1002
        // }, where a set would hide it. An element without an ID reads as 0 and fails too.
        std::multiset<int> found;
        for (auto* e : elementsOf (kind.group))
            found.insert (e->getIntAttribute ("ID"));
        EXPECT_EQ (found, std::multiset<int> (kind.ids.begin(), kind.ids.end())) << kind.group;
        ASSERT_EQ (kind.list.size(), static_cast<int> (kind.ids.size())) << kind.group;
        std::set<juce::String> names;
        for (auto* item : kind.list)
        {
            EXPECT_TRUE (names.insert (item->name).second) << "two entries named " << item->name;
            EXPECT_TRUE (load ("Images@1x", item->thumbImage).isValid()) << item->thumbImage;
        }
    }
    for (int id : { 3, 29, 1002 })
        EXPECT_NE (EffectsManager::getPedalEffect (id), nullptr);

    // Every amplifier is in one of the categories the editor offers, and every category has amplifiers.
    int listed = 0;
    for (auto& category : catalogue.ampCategories)
    {
        // Fatal, because the next line dereferences the entry.
        ASSERT_TRUE (catalogue.ampsByCategory.contains (category)) << category;
        listed += catalogue.ampsByCategory[category]->size();
    }
    // An amplifier listed in one category too many would make 27, one listed nowhere 25.
    EXPECT_EQ (listed, 26);
}

// Sorts each panel's controls by what they act on (a parameter, the power, a channel) and compares
// the result with the model that the factory makes for the same id.
TEST_F (ArtworkTest, EveryAmplifierPanelControlsEachParameterOnceWithTheModelsRange)
{
    for (auto* amp : elementsOf ("Amplifier"))
    {
        const int id = amp->getIntAttribute ("ID");
        SCOPED_TRACE (juce::String (id) + " " + amp->getStringAttribute ("Name"));
        auto model = createEffectInstance (id);
        ASSERT_NE (model, nullptr);

        EXPECT_LE (amp->getIntAttribute ("SizeW"), 880);
        EXPECT_LE (amp->getIntAttribute ("SizeH"), 350);
        EXPECT_TRUE (amp->getStringAttribute ("BkgdOn").isNotEmpty());
        // Placed at the origin, as control positions count from the panel's own corner.
        const juce::Rectangle<int> panel (amp->getIntAttribute ("SizeW"), amp->getIntAttribute ("SizeH"));

        auto* parameters = amp->getChildByName ("Parameters");
        ASSERT_NE (parameters, nullptr);
        // A multiset, so that two controls on one parameter fail as surely as a parameter with
        // none.
        std::multiset<int> controlled;
        int powerSwitches = 0;
        std::set<int> selectable, indicated;
        std::vector<juce::XmlElement*> switches;
        for (auto* c : children (*parameters))
        {
            // Switches in a radio group sit one level deeper; they join the same list, so that the
            // checks by kind below treat them alike.
            if (c->hasTagName ("RadioGroup"))
                for (auto* member : children (*c, "Switch"))
                    switches.push_back (member);
            else if (c->hasTagName ("Switch"))
                switches.push_back (c);
            else if (c->hasTagName ("Knob"))
            {
                controlled.insert (c->getIntAttribute ("ID"));
                // The default of -1 makes a missing attribute fail; with the usual default of 0 a
                // missing Min would pass as correct.
                EXPECT_EQ (c->getDoubleAttribute ("Min", -1.0), 0.0);
                EXPECT_EQ (c->getDoubleAttribute ("Max", -1.0), 1.0);
                // The strip check in the image test multiplies by this number.
                EXPECT_EQ (c->getIntAttribute ("Frames"), 101);
                EXPECT_EQ (c->getDoubleAttribute ("MinDisplay", -1.0), 0.0);
                EXPECT_EQ (c->getDoubleAttribute ("MaxDisplay", -1.0), 10.0);
                EXPECT_EQ (c->getIntAttribute ("SizeW"), c->getIntAttribute ("SizeH")) << "knobs draw square frames";
            }
            if (c->hasTagName ("Knob") || c->hasTagName ("Switch"))
            {
                const juce::Rectangle<int> bounds (c->getIntAttribute ("PosX"), c->getIntAttribute ("PosY"),
                                                   c->getIntAttribute ("SizeW"), c->getIntAttribute ("SizeH"));
                // The whole control must fit, not just its corner: at x 860 with a width of 30 it
                // ends at 890 and fails on a panel 880 wide.
                EXPECT_TRUE (panel.contains (bounds)) << c->toString (juce::XmlElement::TextFormat().singleLine());
            }
        }
        for (auto* s : switches)
        {
            const auto type = s->getStringAttribute ("SubType");
            if (type == "Param")
            {
                controlled.insert (s->getIntAttribute ("ID"));
                EXPECT_EQ (s->getDoubleAttribute ("OnValue", -1.0), 1.0);
                EXPECT_EQ (s->getDoubleAttribute ("OffValue", -1.0), 0.0);
            }
            else if (type == "Power")
                ++powerSwitches;
            else if (type == "Channel")
            {
                selectable.insert (s->getIntAttribute ("OnChannel"));
                // Optional, and asked for first: a missing attribute would read as 0 and wrongly
                // count channel 0 as selectable.
                if (s->hasAttribute ("OffChannel"))
                    selectable.insert (s->getIntAttribute ("OffChannel"));
            }
            else if (type == "ChannelIndicator")
                indicated.insert (s->getIntAttribute ("Channel"));
            else
                ADD_FAILURE() << "switch without a known kind: " << type;
        }

        // Controls name parameters by index, so a model with three parameters expects exactly { 0,
        // 1, 2 }.
        std::multiset<int> expected;
        for (int i = 0; i < model->getParamNum(); ++i)
            expected.insert (i);
        EXPECT_EQ (controlled, expected);
        EXPECT_EQ (powerSwitches, 1);

        // Stays empty for a model without several processors, whose panel must then have no
        // channel switch or indicator. With two processors both sets must be { 0, 1 }. They are
        // sets, not multisets, because several switches may lead to the same channel.
        std::set<int> channels;
        if (model->hasMultiProcessor())
            for (int c = 0; c < model->getNumProcessors(); ++c)
                channels.insert (c);
        EXPECT_EQ (selectable, channels);
        EXPECT_EQ (indicated, channels);
    }
}

TEST_F (ArtworkTest, PedalAndCabinetPanelsFitWhereTheEditorShowsThem)
{
    for (auto* pedal : elementsOf ("Booster"))
    {
        SCOPED_TRACE (pedal->getStringAttribute ("Name"));
        EXPECT_LE (pedal->getIntAttribute ("SizeW"), 280);
        EXPECT_LE (pedal->getIntAttribute ("SizeH"), 345);
        auto model = EffectsManager::getPedalEffect (pedal->getIntAttribute ("ID"));
        std::multiset<int> controlled, expected;
        // Counts controls by tag and SubType joined, so a Switch of SubType Power is counted under
        // "SwitchPower".
        std::map<juce::String, int> kinds;
        for (auto* c : children (*pedal->getChildByName ("Parameters")))
        {
            const auto type = c->getStringAttribute ("SubType");
            if (c->hasTagName ("Knob") || type == "Param")
                controlled.insert (c->getIntAttribute ("ID"));
            ++kinds[c->getTagName() + type];
        }
        for (int i = 0; i < model->getParamNum(); ++i)
            expected.insert (i);
        EXPECT_EQ (controlled, expected);
        // A kind that never came up reads as 0 from the map, so a missing switch fails like a
        // doubled one.
        EXPECT_EQ (kinds["SwitchPower"], 1);
        EXPECT_EQ (kinds["SwitchPowerIndicator"], 1);
    }

    // The cabinet panel's own knobs, captions and power switch reach x 756 and y 95.
    for (auto* cab : elementsOf ("Cabinet"))
    {
        // The lower limits leave a few pixels beyond the controls' reach; the upper ones are those
        // of the amplifier panels.
        EXPECT_GE (cab->getIntAttribute ("SizeW"), 760) << cab->getStringAttribute ("Name");
        EXPECT_GE (cab->getIntAttribute ("SizeH"), 100);
        EXPECT_LE (cab->getIntAttribute ("SizeW"), 880);
        EXPECT_LE (cab->getIntAttribute ("SizeH"), 350);
        EXPECT_TRUE (cab->getStringAttribute ("LabelColor").isNotEmpty()) << "white captions on the dark control plate";
    }
}

// First gathers the names from the fixed list, the XML and the catalogue lists, then loads each
// from both folders. The map holds a picture shared by several panels once.
TEST_F (ArtworkTest, EveryNamedImageIsInBothFoldersAtOneAndTwiceItsSize)
{
    // name -> frames of its strip (1 for a plain picture)
    std::map<juce::String, int> names;
    for (auto& f : fixedImages)
        names[f.name] = 1;
    // Replaces the 1 that the loop above has just stored, so it has to follow it. The meter stays
    // at 1 although it is a strip: its frames are not square and get their own check at the end.
    names["Knob/Bottom/bottom.png"] = 101;
    for (auto& [group, element] : groups)
        for (auto* e : children (*element))
        {
            // Read without asking whether it is there: a missing Bkgd puts an empty name in the
            // map, which the loop below rejects. BkgdOn may be absent, so it is asked for first.
            names[e->getStringAttribute ("Bkgd")] = 1;
            if (e->hasAttribute ("BkgdOn"))
                names[e->getStringAttribute ("BkgdOn")] = 1;
            if (auto* parameters = e->getChildByName ("Parameters"))
            {
                // Holds the radio groups as well as their switches; a group matches neither tag
                // below and adds no name.
                std::vector<juce::XmlElement*> controls = children (*parameters);
                for (auto* radio : children (*parameters, "RadioGroup"))
                    for (auto* s : children (*radio))
                        controls.push_back (s);
                for (auto* c : controls)
                {
                    if (c->hasTagName ("Knob"))
                        names[c->getStringAttribute ("Image")] = c->getIntAttribute ("Frames");
                    if (c->hasTagName ("Switch"))
                        names[c->getStringAttribute ("On")] = names[c->getStringAttribute ("Off")] = 1;
                }
            }
        }
    auto& catalogue = *EffectsManager::getInstance();
    // Addresses, because a list of the arrays themselves would have to copy them.
    for (auto* list : { &catalogue.ampList, &catalogue.cabList, &catalogue.boosterList })
        for (auto* item : *list)
            names[item->thumbImage] = 1;
    // Keeps the loop below from passing on a nearly empty list.
    EXPECT_GT (names.size(), 100u);

    for (auto& [name, frames] : names)
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (name.isNotEmpty());
        const auto small = load ("Images@1x", name), large = load ("Images", name);
        ASSERT_TRUE (small.isValid());
        ASSERT_TRUE (large.isValid());
        EXPECT_EQ (large.getWidth(), small.getWidth() * 2);
        EXPECT_EQ (large.getHeight(), small.getHeight() * 2);
        if (frames > 1)
        {
            // Frames are stacked downwards: a knob 64 wide with 101 frames needs a strip 64 * 101
            // = 6464 high.
            EXPECT_EQ (small.getHeight(), small.getWidth() * frames) << "square frames";
        }
        // The limits are for 1x; with the doubling checked above, the large thumbnails stay within
        // 224 by 106.
        if (name.contains ("-Thumb/") || name.endsWith ("thumb.png"))
        {
            EXPECT_LE (small.getWidth(), 112);
            EXPECT_LE (small.getHeight(), 53);
        }
    }
    for (auto& f : fixedImages)
        if (f.width != 0)
        {
            // Measuring the 1x picture is enough, since the loop above already ties the large one
            // to twice its size.
            const auto image = load ("Images@1x", f.name);
            EXPECT_EQ (image.getWidth(), f.width) << f.name;
            EXPECT_EQ (image.getHeight(), f.height) << f.name;
        }
    // The meter's frames are a sixth of its width high, at both scales; the rotary knob's two images match.
    for (auto* folder : { "Images@1x", "Images" })
    {
        const auto meter = load (folder, "Meter/level.png");
        // Checked on its own because the division below would drop a remainder. At 1x, 102 / 6 =
        // 17 and 17 * 23 = 391; at twice the size, 34 * 23 = 782.
        EXPECT_EQ (meter.getWidth() % 6, 0);
        EXPECT_EQ (meter.getHeight(), meter.getWidth() / 6 * 23);
        EXPECT_EQ (load (folder, "Knob/IRLoader/background.png").getBounds(),
                   load (folder, "Knob/IRLoader/knob.png").getBounds());
    }
}

TEST_F (ArtworkTest, TheLogoIsASquareSvgDocumentAndTheIconsAreDrawnFromIt)
{
    // The length is passed along, so the embedded data needs no closing zero.
    const juce::String text (TonzikLogo::data, static_cast<size_t> (TonzikLogo::size));
    auto svg = juce::XmlDocument::parse (text);
    ASSERT_NE (svg, nullptr);
    EXPECT_EQ (svg->getTagName(), "svg");
    EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 1024 1024");
    EXPECT_NE (juce::Drawable::createFromImageData (TonzikLogo::data, static_cast<size_t> (TonzikLogo::size)), nullptr);
    // Fails when the logo file was changed but the embedded copy was not made again.
    EXPECT_EQ (text, juce::File (TONZIK_LOGO_SVG).loadFileAsString());
    for (int size : { 16, 48, 256 })
    {
        const auto icon =
            juce::ImageFileFormat::loadFrom (juce::File (TONZIK_ARTWORK_DIR)
                                                 .getChildFile ("icons")
                                                 .getChildFile (juce::String (size) + "x" + juce::String (size))
                                                 .getChildFile ("tonzikamp.png"));
        // An icon that cannot be loaded has empty bounds and fails here too.
        EXPECT_EQ (icon.getBounds(), juce::Rectangle<int> (size, size));
    }
}

// The generator draws the same bytes on every run: a second run into a scratch folder matches the build's.
TEST_F (ArtworkTest, GeneratingAgainGivesIdenticalFiles)
{
    // A name not yet in use, so leftovers of an earlier run cannot upset the file count below.
    const auto scratch =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("artwork", "");
    juce::ChildProcess generator;
    // Arguments go as an array, so paths with spaces need no quoting. Their order matters: data
    // folder, folder for generated source, logo.
    ASSERT_TRUE (
        generator.start (juce::StringArray { TONZIK_ARTWORK_GENERATOR, scratch.getChildFile ("data").getFullPathName(),
                                             scratch.getChildFile ("generated").getFullPathName(), TONZIK_LOGO_SVG }));
    // Reads until the generator closes its output, so it cannot stall on a full pipe, and the exit
    // code is asked for afterwards.
    const auto output = generator.readAllProcessOutput();
    ASSERT_EQ (generator.getExitCode(), 0u) << output;

    int compared = 0;
    for (auto& entry : juce::RangedDirectoryIterator (dataRoot, true, "*", juce::File::findFiles))
    {
        const auto relative = entry.getFile().getRelativePathFrom (dataRoot);
        const auto twin = scratch.getChildFile ("data").getChildFile (relative);
        // Not fatal, so that one run names each missing or differing file.
        EXPECT_TRUE (twin.existsAsFile()) << relative;
        if (twin.existsAsFile())
        {
            EXPECT_TRUE (entry.getFile().hasIdenticalContentTo (twin)) << relative;
        }
        ++compared;
    }
    // Counts the other way round: a file that only the second run wrote has no partner in the loop
    // above and shows up only as a higher total here.
    int written = 0;
    for (auto& entry : juce::RangedDirectoryIterator (scratch.getChildFile ("data"), true, "*", juce::File::findFiles))
    {
        juce::ignoreUnused (entry);
        ++written;
    }
    EXPECT_EQ (written, compared);
    // Two empty folders would also match, so a least number of files is required.
    EXPECT_GT (compared, 200);
    // The embedded logo source lies outside the data folder, so the loops above do not reach it.
    EXPECT_TRUE (juce::File (TONZIK_ARTWORK_DIR)
                     .getChildFile ("TonzikLogo.cpp")
                     .hasIdenticalContentTo (scratch.getChildFile ("generated").getChildFile ("TonzikLogo.cpp")));
    // The EXPECT checks above do not leave the function, so the folder is removed even when files
    // differ.
    scratch.deleteRecursively();
}
} // namespace
