// The built-in template database: the file itself (integrity, schema, sequence) and its 28 factory presets
// against the published table, each content a preset document that fits its amplifier.

#include "PresetTestSupport.h"
#include "core/presets/PresetsManager.h"

#include <sqlite3.h>

#include "core/presets/PresetUtil.h"
#include "core/state/PluginState.h"

#include <map>
#include <set>

namespace
{
// Parameter counts of the 26 amplifier models (also of those whose model is not built yet).
const std::map<int, int> AMP_PARAMETER_COUNTS {
    { 901, 6 }, { 902, 5 }, { 903, 3 }, { 904, 6 },  { 905, 6 }, { 906, 6 }, { 907, 6 }, { 908, 5 },  { 910, 5 },
    { 911, 6 }, { 912, 6 }, { 913, 6 }, { 914, 11 }, { 916, 6 }, { 917, 4 }, { 918, 6 }, { 919, 10 }, { 920, 6 },
    { 922, 6 }, { 923, 5 }, { 924, 5 }, { 925, 6 },  { 926, 6 }, { 931, 6 }, { 932, 3 }, { 935, 3 },
};

// Enhancer, AffinityBoost, Green9.
const std::map<int, int> PEDAL_PARAMETER_COUNTS { { 1002, 3 }, { 29, 4 }, { 3, 3 } };

// One expected preset. The three On flags are the inverse of what a document stores: pedalOn true
// matches a PedalBypass Value of 0, and false matches 1.
struct FactoryRow
{
    // Not an index: ids jump from 25 to 32, so the tests pair a row with its database record by
    // position, never by computing one from the other.
    int id;
    const char* name;
    const char* catalog;
    int amp;
    int channel;
    int cabinet;
    int pedal;
    bool pedalOn;
    bool delayOn;
    bool reverbOn;
    // Checked even when reverbOn is false, because the document keeps the mix of a bypassed
    // reverb. Preset 2, for instance, is off yet must hold 0.50.
    float reverbMix;
};

// Must stay in ascending id order. The tests walk this array in step with queries sorted by id, so
// a misplaced row would be compared with another preset's content.
const FactoryRow FACTORY_ROWS[] = {
    { 1, "Country Clean", "Clean", 905, 0, 810, 1002, true, false, true, 0.20f },
    { 2, "Blackface Clean", "Clean", 908, 0, 816, 1002, true, false, false, 0.50f },
    { 3, "Chief Clean", "Clean", 906, 0, 813, 1002, false, true, false, 0.50f },
    { 4, "Glacial Clean", "Clean", 924, 1, 815, 29, true, false, false, 0.50f },
    { 5, "Highway Clean", "Clean", 911, 1, 813, 1002, false, true, true, 0.80f },
    { 6, "Jazz Clean", "Clean", 923, 1, 806, 1002, false, false, true, 0.24f },
    { 7, "Dual Clean", "Clean", 917, 2, 806, 3, true, false, false, 0.50f },
    { 8, "Gentle Clean", "Clean", 903, 2, 810, 1002, true, false, false, 0.50f },
    { 9, "Brit Clean", "Clean", 902, 2, 803, 29, false, false, true, 0.22f },
    { 10, "Brit 45", "Crunch", 904, 1, 804, 1002, false, false, false, 0.50f },
    { 11, "Brit 800", "Crunch", 901, 1, 804, 1002, false, true, false, 0.50f },
    { 12, "Brit SLP", "Crunch", 912, 1, 804, 1002, false, false, false, 0.50f },
    { 13, "Juicy Drive", "Crunch", 910, 2, 807, 1002, false, false, true, 0.31f },
    { 14, "Dizzy Dist", "HiGain", 925, 0, 817, 1002, false, true, false, 0.50f },
    { 15, "Zubra Dist", "HiGain", 913, 0, 817, 1002, false, false, false, 0.50f },
    { 16, "Engle Rock", "HiGain", 920, 1, 802, 1002, true, false, false, 0.50f },
    { 17, "Smooth Drive", "HiGain", 919, 1, 811, 3, true, false, true, 0.22f },
    { 18, "Fryman Dist", "HiGain", 916, 1, 807, 1002, true, false, true, 0.18f },
    { 19, "Legendary Solo", "HiGain", 914, 1, 807, 1002, false, true, true, 0.34f },
    { 20, "Brit 900", "HiGain", 918, 1, 804, 1002, true, false, true, 0.28f },
    { 21, "Power Dist", "HiGain", 922, 2, 802, 29, true, false, true, 0.29f },
    { 22, "Sunset Rock", "HiGain", 907, 2, 821, 1002, false, false, true, 0.22f },
    { 23, "Classic Rock Bass", "Bass", 926, 0, 808, 29, true, false, false, 0.50f },
    { 24, "Rock Fusion Bass", "Bass", 926, 0, 812, 1002, true, false, false, 0.50f },
    { 25, "Dirty Rock Bass", "Bass", 926, 0, 812, 29, true, false, false, 0.50f },
    { 32, "60s Bass", "Bass", 932, 0, 810, 1002, true, false, false, 0.50f },
    { 33, "UK Retro Bass", "Bass", 935, 0, 808, 1002, true, false, false, 0.50f },
    { 34, "Rector Power", "HiGain", 931, 0, 807, 3, true, false, true, 0.20f },
};

// Presets that never touched their (switched-off) pedal: their pedal knob list is empty.
const std::set<int> UNTOUCHED_PEDAL_IDS { 3, 5, 10, 11, 12, 13, 14, 15, 19, 22 };

// The adjacent raw literals join into one line without breaks. The comparison is on text, so the
// falling Index order and the two decimals ("0.20", "4400.00") matter as much as the values.
const char* const PRESET_1 =
    R"(<Preset Version="1"><ReverbMix Value="0.20"/><ReverbBypass Value="0"/><DelayKnobValues>)"
    R"(<Knob Index="2" Value="0.50"/><Knob Index="1" Value="0.50"/><Knob Index="0" Value="0.50"/></DelayKnobValues>)"
    R"(<DelayBypass Value="1"/><PedalKnobValues><Knob Index="2" Value="0.00"/><Knob Index="1" Value="0.00"/>)"
    R"(<Knob Index="0" Value="0.50"/></PedalKnobValues><PedalBypass Value="0"/><PedalEffectID Value="1002"/>)"
    R"(<MIDIReceivingChannel Value="-1"/><CabBypass Value="0"/><AmpBypass Value="0"/><CabKnobValues>)"
    R"(<Knob Index="2" Value="20.00"/><Knob Index="1" Value="4400.00"/><Knob Index="0" Value="7.08"/>)"
    R"(</CabKnobValues><AmpKnobValues><Knob Index="5" Value="0.73"/><Knob Index="4" Value="0.23"/>)"
    R"(<Knob Index="3" Value="0.44"/><Knob Index="2" Value="0.18"/><Knob Index="1" Value="0.60"/>)"
    R"(<Knob Index="0" Value="0.84"/></AmpKnobValues><CabEffectID Value="810"/><AmpChannel Value="0"/>)"
    R"(<AmpEffectID Value="905"/></Preset>)";

// The template written to a scratch file and opened with the engine itself, read-only.
class TemplateFile : public ::testing::Test
{
protected:
    // A failed ASSERT here ends SetUp and GoogleTest skips the test body, so no test queries a
    // database that did not open.
    void SetUp() override
    {
        file = scratch.get().getChildFile ("Template.db");
        const auto bytes = PresetsManager::getTemplateDatabase();
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        // Read-only without the create flag: a missing file is an error instead of a new empty
        // database, and no query can alter the bytes being checked.
        ASSERT_EQ (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    }

    // Runs even after SetUp has failed. Closing a null handle does nothing, so stopping before the
    // open is covered as well.
    void TearDown() override { sqlite3_close (db); }

    // Every row of a query, its columns joined with "|".
    juce::StringArray rows (const char* sql)
    {
        juce::StringArray result;
        sqlite3_stmt* statement = nullptr;
        // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT.
        // After a failed prepare the statement stays null, the loop is skipped and the caller gets
        // an empty list next to the reported SQL error.
        EXPECT_EQ (sqlite3_prepare_v2 (db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg (db);
        while (statement != nullptr && sqlite3_step (statement) == SQLITE_ROW)
        {
            juce::StringArray columns;
            // SQLite's text pointer is valid only until the next step or finalize, so each column
            // is copied into a String at once. The cast is needed because SQLite returns unsigned
            // characters.
            for (int c = 0; c < sqlite3_column_count (statement); ++c)
                columns.add (juce::String::fromUTF8 ((const char*) sqlite3_column_text (statement, c)));
            result.add (columns.joinIntoString ("|"));
        }
        // Has to happen before TearDown, because sqlite3_close refuses to close a connection that
        // still has open statements. Finalizing null is a no-op.
        sqlite3_finalize (statement);
        return result;
    }

    ScratchFolder scratch;
    juce::File file;
    // Null until SetUp opens the file; TearDown relies on that.
    sqlite3* db = nullptr;
};

// Gives -12345 when either the element or its Value attribute is missing. The marker cannot be -1,
// which is the expected value of MIDIReceivingChannel.
int intValueOf (const juce::XmlElement& root, const char* tag)
{
    const auto* element = root.getChildByName (tag);
    return element != nullptr ? element->getIntAttribute ("Value", -12345) : -12345;
}

// Knob values by index, or an empty map when the list is missing.
std::map<int, double> knobsOf (const juce::XmlElement& root, const char* tag)
{
    // Keyed by index, so document order is irrelevant and a repeated index collapses into one
    // entry. Six knobs with one duplicate give size 5, which the callers' size checks then catch.
    std::map<int, double> knobs;
    if (const auto* list = root.getChildByName (tag))
        for (const auto* knob : list->getChildIterator())
            knobs[knob->getIntAttribute ("Index", -1)] = knob->getDoubleAttribute ("Value", -1.0);
    return knobs;
}
} // namespace

// The size is a whole number of pages: 11 pages of 4096 bytes make 45056. Any change to the
// template that adds or frees a page in the file must update this number.
TEST_F (TemplateFile, IsAnIntactRollbackJournalDatabaseOf45056Bytes)
{
    EXPECT_EQ (rows ("PRAGMA integrity_check"), juce::StringArray ("ok"));
    EXPECT_EQ (file.getSize(), 45056);
    EXPECT_EQ (rows ("PRAGMA page_size"), juce::StringArray ("4096"));
    EXPECT_EQ (rows ("PRAGMA encoding"), juce::StringArray ("UTF-8"));
    EXPECT_EQ (rows ("PRAGMA journal_mode"), juce::StringArray ("delete"));
}

TEST_F (TemplateFile, HoldsTheTwoTablesAnEmptyInfoTableAndTheSequenceAt36)
{
    // SQLite keeps the text of each CREATE TABLE statement, so this compares spelling and spacing
    // as well as columns. Sorting by name puts db_info first, and the IN filter leaves out
    // SQLite's own sequence table.
    EXPECT_EQ (rows ("SELECT sql FROM sqlite_master WHERE name IN ('db_info', 'presets') ORDER BY name"),
               juce::StringArray ("CREATE TABLE db_info(db_version INT NOT NULL)",
                                  "CREATE TABLE presets(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                                  "content TEXT NOT NULL, catalog TEXT NOT NULL)"));
    EXPECT_EQ (rows ("SELECT count(*) FROM db_info"), juce::StringArray ("0"));
    // AUTOINCREMENT continues from this number, not from the highest id present. The last factory
    // preset is 34, yet the first preset inserted into a fresh copy gets id 37.
    EXPECT_EQ (rows ("SELECT name, seq FROM sqlite_sequence"), juce::StringArray ("presets|36"));
}

TEST_F (TemplateFile, HoldsThe28FactoryPresetsWithTheirNamesAndCatalogs)
{
    juce::StringArray expected;
    // Builds the same joined form that rows() returns, such as "1|Country Clean|Clean". One list
    // comparison then covers count, order, names and catalogs.
    for (const auto& row : FACTORY_ROWS)
        expected.add (juce::String (row.id) + "|" + row.name + "|" + row.catalog);

    EXPECT_EQ (rows ("SELECT id, name, catalog FROM presets ORDER BY id"), expected);
}

TEST_F (TemplateFile, Preset1IsExactlyThePublishedOne)
{
    EXPECT_EQ (rows ("SELECT content FROM presets WHERE id = 1"), juce::StringArray (PRESET_1));
}

// Each content is a one-line preset document with the row's amplifier, cabinet, pedal, delay and reverb, and as
// many amplifier knobs as its model has parameters.
TEST_F (TemplateFile, EveryContentIsAPresetDocumentThatFitsItsModels)
{
    const auto contents = rows ("SELECT content FROM presets ORDER BY id");
    // Stops here on a count mismatch, because the loop below pairs contents and expected rows by
    // position.
    ASSERT_EQ (contents.size(), (int) std::size (FACTORY_ROWS));

    for (size_t i = 0; i < std::size (FACTORY_ROWS); ++i)
    {
        const auto& row = FACTORY_ROWS[i];
        const auto& content = contents[(int) i];
        // Adds the preset id to any failure inside this pass of the loop, which would otherwise
        // show only the differing values.
        SCOPED_TRACE ("preset " + std::to_string (row.id));

        EXPECT_TRUE (content.startsWith ("<Preset Version=\"1\"><ReverbMix "));
        EXPECT_FALSE (content.containsAnyOf ("\r\n"));

        const auto root = juce::XmlDocument::parse (content);
        ASSERT_NE (root, nullptr);
        EXPECT_TRUE (root->hasTagName ("Preset"));

        EXPECT_EQ (intValueOf (*root, "AmpEffectID"), row.amp);
        EXPECT_EQ (intValueOf (*root, "AmpChannel"), row.channel);
        EXPECT_EQ (intValueOf (*root, "CabEffectID"), row.cabinet);
        EXPECT_EQ (intValueOf (*root, "PedalEffectID"), row.pedal);
        EXPECT_EQ (intValueOf (*root, "PedalBypass"), row.pedalOn ? 0 : 1);
        EXPECT_EQ (intValueOf (*root, "DelayBypass"), row.delayOn ? 0 : 1);
        EXPECT_EQ (intValueOf (*root, "ReverbBypass"), row.reverbOn ? 0 : 1);
        EXPECT_EQ (intValueOf (*root, "AmpBypass"), 0);
        EXPECT_EQ (intValueOf (*root, "CabBypass"), 0);
        EXPECT_EQ (intValueOf (*root, "MIDIReceivingChannel"), -1);
        // The table holds floats while the attribute is read as a double, and 0.20 differs
        // slightly between the two. Narrowing first and comparing with float tolerance avoids a
        // false mismatch.
        EXPECT_FLOAT_EQ ((float) root->getChildByName ("ReverbMix")->getDoubleAttribute ("Value"), row.reverbMix);

        const auto amp = knobsOf (*root, "AmpKnobValues");
        ASSERT_EQ (AMP_PARAMETER_COUNTS.count (row.amp), 1u);
        // Together with the index check below, this proves there are no gaps: 11 distinct indices
        // that all lie under 11 can only be 0 to 10, as for amplifier 914.
        ASSERT_EQ ((int) amp.size(), AMP_PARAMETER_COUNTS.at (row.amp));
        for (const auto& [index, value] : amp)
        {
            EXPECT_TRUE (juce::isPositiveAndBelow (index, (int) amp.size()));
            EXPECT_TRUE (value >= 0.0 && value <= 1.0) << value;
        }

        const auto pedal = knobsOf (*root, "PedalKnobValues");
        // Being switched off does not by itself mean an empty list. Presets 3 and 6 both have
        // pedal 1002 off, but preset 3 must have no knobs and preset 6 all three.
        EXPECT_EQ ((int) pedal.size(), UNTOUCHED_PEDAL_IDS.count (row.id) ? 0 : PEDAL_PARAMETER_COUNTS.at (row.pedal));

        const auto cabinet = knobsOf (*root, "CabKnobValues");
        // Fatal on a wrong count, since the lookups below need indices 0, 1 and 2. Each has its
        // own inclusive range; preset 1 holds 7.08, 4400.00 and 20.00, the last exactly on its
        // lower limit.
        ASSERT_EQ (cabinet.size(), 3u);
        EXPECT_TRUE (cabinet.at (0) >= -12.0 && cabinet.at (0) <= 12.0);
        EXPECT_TRUE (cabinet.at (1) >= 1000.0 && cabinet.at (1) <= 20000.0);
        EXPECT_TRUE (cabinet.at (2) >= 20.0 && cabinet.at (2) <= 1000.0);
        EXPECT_EQ (knobsOf (*root, "DelayKnobValues").size(), 3u);

        // These two elements must be absent altogether, not merely empty.
        EXPECT_EQ (root->getChildByName ("IRLoader"), nullptr);
        EXPECT_EQ (root->getChildByName ("CurrentPresetIndex"), nullptr);
    }
}

TEST_F (TemplateFile, NoTwoFactoryPresetsAreTheSameSound)
{
    // Compares whole documents and ignores names, so a preset copied under a new name would lower
    // the count to 27.
    EXPECT_EQ (rows ("SELECT count(DISTINCT content) FROM presets"), juce::StringArray ("28"));
}

// The program's own reader takes every factory preset whole and writes back the very same text.
TEST_F (TemplateFile, EveryContentReadsIntoASoundStateAndWritesBackUnchanged)
{
    const auto contents = rows ("SELECT content FROM presets ORDER BY id");
    ASSERT_EQ (contents.size(), (int) std::size (FACTORY_ROWS));

    for (size_t i = 0; i < std::size (FACTORY_ROWS); ++i)
    {
        const auto& row = FACTORY_ROWS[i];
        SCOPED_TRACE ("preset " + std::to_string (row.id));

        const auto root = juce::XmlDocument::parse (contents[(int) i]);
        ASSERT_NE (root, nullptr);
        // Built from the parsed document alone, so the values checked below come from the reader
        // and not from the expected row.
        const PluginState state (*root);

        EXPECT_EQ (state.ampEffectID, row.amp);
        EXPECT_EQ (state.ampChannel, row.channel);
        EXPECT_EQ (state.cabEffectID, row.cabinet);
        EXPECT_EQ (state.pedalEffectID, row.pedal);
        EXPECT_EQ (state.ampKnobValues.size(), AMP_PARAMETER_COUNTS.at (row.amp));
        EXPECT_EQ (state.pedalBypass, ! row.pedalOn);

        const auto written = state.createXML (true);
        ASSERT_NE (written, nullptr);
        // Text equality covers what the field checks above leave out: element order, knob order,
        // number formatting and any value the reader dropped or rounded.
        EXPECT_EQ (PresetUtil::toText (*written), contents[(int) i]);
    }
}
