// The MIDI tables as read from "MIDISettings" in the application settings file: the default rows, the document
// the MIDI settings dialog writes, and documents that are damaged or hold numbers out of range.

#include "MIDITestSupport.h"

#include <functional>

namespace
{
using PC = std::pair<int, int>;

struct ControlRowValues
{
    const char* name;
    int ccNumber, paramId;
    float minValue, maxValue;
    bool hasRange;
};

// Ordered like controlChangeConfigs: parameter id n sits at index n - 1, so the volume, parameter
// 3, is row 2. The -1 lies below the MIDI controllers 0 to 127 and can't be taken for one of them,
// as 0 could.
const ControlRowValues DEFAULT_CONTROL_ROWS[] = {
    { "Previous Preset", -1, 1, 0.0f, 0.0f, false },
    { "Next Preset", -1, 2, 0.0f, 0.0f, false },
    { "Output Volume", -1, 3, 0.0f, 1.0f, true },
};

// What every load leaves, whatever the document: 128 program rows numbered by index and three control rows in
// their fixed order, every value in its range.
void expectTablesWellFormed (const std::string& context)
{
    // The sizes are asserted, not just expected, because the loops below dereference every row: a
    // short table ends this function here instead of leading to a null pointer.
    ASSERT_EQ (MIDIConfig::programChangeConfigs.size(), 128) << context;
    ASSERT_EQ (MIDIConfig::controlChangeConfigs.size(), 3) << context;
    EXPECT_EQ (MIDIConfig::programChangeConfigs[128], nullptr);
    EXPECT_EQ (MIDIConfig::programChangeConfigs[-1], nullptr);
    for (int k = 0; k < 128; ++k)
    {
        const auto* row = MIDIConfig::programChangeConfigs[k];
        EXPECT_EQ (row->programNumber, k) << context;
        EXPECT_GE (row->presetId.load(), 0) << context << ", program " << k;
    }
    for (int k = 0; k < 3; ++k)
    {
        const auto* row = MIDIConfig::controlChangeConfigs[k];
        EXPECT_EQ (row->name, DEFAULT_CONTROL_ROWS[k].name) << context;
        EXPECT_EQ (row->paramId, DEFAULT_CONTROL_ROWS[k].paramId) << context;
        EXPECT_EQ (row->hasRange, DEFAULT_CONTROL_ROWS[k].hasRange) << context;
        EXPECT_GE (row->ccNumber.load(), -1) << context;
        EXPECT_LE (row->ccNumber.load(), 127) << context;
        // Read together: 0 <= minimum <= maximum <= 1. A NaN in either value fails here as well,
        // since comparisons with NaN are false.
        EXPECT_GE (row->minValue.load(), 0.0f) << context;
        EXPECT_LE (row->minValue.load(), row->maxValue.load()) << context;
        EXPECT_LE (row->maxValue.load(), 1.0f) << context;
    }
}

// index is the position in the table, not the parameter id. The values are compared with a
// tolerance of a few units in the last place, as 0.2 goes from double to decimal text and back to
// float.
void expectControlRow (int index, int ccNumber, float minValue, float maxValue, const std::string& context)
{
    const auto* row = MIDIConfig::controlChangeConfigs[index];
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->ccNumber.load(), ccNumber) << context << ", row " << index;
    EXPECT_FLOAT_EQ (row->minValue.load(), minValue) << context << ", row " << index;
    EXPECT_FLOAT_EQ (row->maxValue.load(), maxValue) << context << ", row " << index;
}

int presetOf (int program) { return MIDIConfig::programChangeConfigs[program]->presetId; }

void expectDefaults (const std::string& context)
{
    expectTablesWellFormed (context);
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ (presetOf (k), 0) << context << ", program " << k;
    for (int k = 0; k < 3; ++k)
        expectControlRow (k, -1, DEFAULT_CONTROL_ROWS[k].minValue, DEFAULT_CONTROL_ROWS[k].maxValue, context);
}

// The tests share one static MIDIConfig and one settings file. TearDown removes the stored key and
// reloads, so a mapping stored by one test doesn't reach the next.
class MIDISettingsReader : public ::testing::Test
{
protected:
    void SetUp() override { MIDIConfig::ensureLoaded(); }
    void TearDown() override { storeMidiSettings ({}); }
};
} // namespace

TEST_F (MIDISettingsReader, DefaultRowsWithoutAUsableDocument)
{
    // An empty text removes the key altogether; the others are plain words, elements that are
    // never closed, and a declaration with no root element.
    for (const char* text :
         { "", "not a document", "<MIDISettings><ProgramChangeSettings>", "<?xml version=\"1.0\"?>" })
    {
        storeMidiSettings (text);
        expectDefaults (std::string ("stored \"") + text + "\"");
    }

    // clearConfig brings the defaults back over a loaded mapping, with new rows.
    storeMidiSettings (writtenMidiSettings ({ { 3, 7, 0.25, 0.75 } }, { { 4, 9 } }));
    // Kept only to compare addresses: after clearConfig has put new rows in place, this pointer
    // isn't dereferenced again.
    const auto* before = MIDIConfig::programChangeConfigs[4];
    ASSERT_EQ (before->presetId.load(), 9);
    MIDIConfig::clearConfig();
    expectDefaults ("after clearConfig");
    EXPECT_NE (MIDIConfig::programChangeConfigs[4], before);
}

TEST_F (MIDISettingsReader, ReadsTheDocumentTheDialogWrites)
{
    std::vector<PC> programs;
    for (int k = 0; k < 128; ++k)
        programs.push_back ({ k, k % 3 == 0 ? 0 : k + 100 });
    programs[5].second = -1; // "removed" in the dialog: recalls nothing, like 0
    storeMidiSettings (
        writtenMidiSettings ({ { 1, 20, 0.0, 0.0 }, { 2, 21, 0.0, 0.0 }, { 3, 7, 0.2, 0.8 } }, programs));

    expectTablesWellFormed ("written document");
    // The condition is the whole or-expression: 0 for program 5 and the multiples of 3, otherwise
    // k + 100. Program 4 gives 104 and program 6 gives 0; program 5 would give 105 but for the -1
    // set above.
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ (presetOf (k), k == 5 || k % 3 == 0 ? 0 : k + 100) << "program " << k;
    expectControlRow (0, 20, 0.0f, 0.0f, "written document");
    expectControlRow (1, 21, 0.0f, 0.0f, "written document");
    expectControlRow (2, 7, 0.2f, 0.8f, "written document");

    // The program rows first, other tag spellings and an unchecked root and row tag read the same.
    storeMidiSettings ("<Anything><programchangesettings><Row Number=\"3\" Preset=\"12\"/></programchangesettings>"
                       "<CONTROLCHANGESETTINGS><X ParamID=\"2\" Number=\"64\" Min=\"0\" Max=\"0\"/>"
                       "</CONTROLCHANGESETTINGS></Anything>");
    expectTablesWellFormed ("program rows first");
    EXPECT_EQ (presetOf (3), 12);
    expectControlRow (1, 64, 0.0f, 0.0f, "program rows first");
    // Parameter 1 isn't in this document, so its row must be back at -1 rather than keep
    // controller 20 from the first one.
    expectControlRow (0, -1, 0.0f, 0.0f, "program rows first");

    // A reload replaces what an earlier load (or an edit) left.
    MIDIConfig::programChangeConfigs[100]->presetId = 55;
    // The 55 exists only in memory and the stored document has no row for program 100, so the
    // reload gives 0: neither the edit nor the 200 from the first document survives. Program 3 has
    // a row and gets its 12 again.
    MIDIConfig::loadSavedConfig();
    EXPECT_EQ (presetOf (100), 0);
    EXPECT_EQ (presetOf (3), 12);
}

TEST_F (MIDISettingsReader, DamagedDocumentsAndNumbersOutOfRange)
{
    struct Case
    {
        const char* name;
        juce::String text;
        std::function<void (const std::string&)> check;
    };
    // Wraps the attributes in a single row for parameter 3, read back at index 2. The cases built
    // with it fix how a range is repaired: both bounds are limited to 0 to 1, and a minimum above
    // the maximum gives way. So 0.7 and 0.3 become 0.3 and 0.3, 3 and 2 become 1 and 1, and a
    // minimum of 0.7 alone ends as 0 and 0, because a missing Max counts as 0.
    const auto volume = [] (const char* attributes) {
        return juce::String ("<M><ControlChangeSettings><CC ParamID=\"3\" ") + attributes
               + "/></ControlChangeSettings></M>";
    };
    // The same for one program row. A missing or non-numeric Number counts as 0 and so sets
    // program 0, whereas 128, -1 and 99999999999 match no row and are dropped, not clamped.
    const auto program = [] (const char* attributes) {
        return juce::String ("<M><ProgramChangeSettings><PC ") + attributes + "/></ProgramChangeSettings></M>";
    };

    // Controller numbers, unlike program numbers, are clamped: 500 becomes 127 and -20 becomes -1.
    // An attribute in the wrong case counts as missing, which gives controller 0 and not the
    // default -1.
    const Case cases[] = {
        { "root without children", "<MIDISettings/>", expectDefaults },
        { "empty tables", "<M><ProgramChangeSettings/><ControlChangeSettings/></M>", expectDefaults },
        { "program number out of range", program ("Number=\"128\" Preset=\"4\""), expectDefaults },
        { "negative program number", program ("Number=\"-1\" Preset=\"4\""), expectDefaults },
        { "huge program number", program ("Number=\"99999999999\" Preset=\"4\""), expectDefaults },
        { "program number missing: program 0", program ("Preset=\"4\""),
          [] (const std::string&) { EXPECT_EQ (presetOf (0), 4); } },
        { "preset missing: none", program ("Number=\"9\""), [] (const std::string&) { EXPECT_EQ (presetOf (9), 0); } },
        { "negative preset: none", program ("Number=\"9\" Preset=\"-40\""),
          [] (const std::string&) { EXPECT_EQ (presetOf (9), 0); } },
        { "numbers read as atoi reads them", program ("Number=\" +10xyz\" Preset=\"23.9\""),
          [] (const std::string&) { EXPECT_EQ (presetOf (10), 23); } },
        { "text instead of a number: 0", program ("Number=\"ten\" Preset=\"7\""),
          [] (const std::string&) { EXPECT_EQ (presetOf (0), 7); } },
        { "more than 128 program rows: the last one for a number wins",
          [] {
              juce::String text = "<M><ProgramChangeSettings>";
              // 300 rows over 150 numbers: each number comes twice, 150 rows apart, and 128 to 149
              // lie outside the table.
              for (int k = 0; k < 300; ++k)
                  text << "<PC Number=\"" << (k % 150) << "\" Preset=\"" << k << "\"/>";
              return text + "</ProgramChangeSettings></M>";
          }(),
          [] (const std::string&) {
              // Number 0 is written at k = 0 and k = 150, number 127 at k = 127 and k = 277; the
              // later preset stays.
              EXPECT_EQ (presetOf (0), 150);
              EXPECT_EQ (presetOf (127), 277);
          } },
        { "only the first program table counts",
          "<M><ProgramChangeSettings><PC Number=\"1\" Preset=\"5\"/></ProgramChangeSettings>"
          "<ProgramChangeSettings><PC Number=\"1\" Preset=\"6\"/><PC Number=\"2\" Preset=\"6\"/>"
          "</ProgramChangeSettings></M>",
          [] (const std::string&) {
              EXPECT_EQ (presetOf (1), 5);
              // Program 2 appears only in the second table, so a 0 here shows that this table is
              // skipped as a whole, not merged.
              EXPECT_EQ (presetOf (2), 0);
          } },
        { "text between rows is no row",
          "<M><ProgramChangeSettings>noise<PC Number=\"2\" Preset=\"8\"/>more</ProgramChangeSettings></M>",
          [] (const std::string&) {
              EXPECT_EQ (presetOf (0), 0);
              EXPECT_EQ (presetOf (2), 8);
          } },
        { "unknown parameter id",
          "<M><ControlChangeSettings><CC ParamID=\"9\" Number=\"5\"/><CC Number=\"6\"/>"
          "</ControlChangeSettings></M>",
          expectDefaults },
        { "more rows than controls: the last for a parameter wins",
          "<M><ControlChangeSettings><CC ParamID=\"3\" Number=\"1\" Min=\"0\" Max=\"1\"/>"
          "<CC ParamID=\"1\" Number=\"2\"/><CC ParamID=\"3\" Number=\"3\" Min=\"0.1\" Max=\"0.9\"/>"
          "<CC ParamID=\"3\" Number=\"4\" Min=\"0.3\" Max=\"0.6\"/></ControlChangeSettings></M>",
          [] (const std::string& c) {
              expectControlRow (0, 2, 0.0f, 0.0f, c);
              expectControlRow (1, -1, 0.0f, 0.0f, c);
              // Three elements name parameter 3, with controllers 1, 3 and 4. The last one brings
              // its own range along, so nothing of 0.1 to 0.9 remains.
              expectControlRow (2, 4, 0.3f, 0.6f, c);
          } },
        { "controller number above 127", volume ("Number=\"500\" Min=\"0\" Max=\"1\""),
          [] (const std::string& c) { expectControlRow (2, 127, 0.0f, 1.0f, c); } },
        { "controller number below -1", volume ("Number=\"-20\" Min=\"0\" Max=\"1\""),
          [] (const std::string& c) { expectControlRow (2, -1, 0.0f, 1.0f, c); } },
        { "minimum above maximum", volume ("Number=\"7\" Min=\"0.7\" Max=\"0.3\""),
          [] (const std::string& c) { expectControlRow (2, 7, 0.3f, 0.3f, c); } },
        { "minimum alone", volume ("Number=\"7\" Min=\"0.7\""),
          [] (const std::string& c) { expectControlRow (2, 7, 0.0f, 0.0f, c); } },
        { "range outside 0 to 1", volume ("Number=\"7\" Min=\"-0.5\" Max=\"1.5\""),
          [] (const std::string& c) { expectControlRow (2, 7, 0.0f, 1.0f, c); } },
        { "range above 1", volume ("Number=\"7\" Min=\"3\" Max=\"2\""),
          [] (const std::string& c) { expectControlRow (2, 7, 1.0f, 1.0f, c); } },
        { "numbers that are no finite floats", volume ("Number=\"7\" Min=\"nan\" Max=\"1e99\""),
          [] (const std::string& c) { expectControlRow (2, 7, 0.0f, 0.0f, c); } },
        { "attribute names are case-sensitive", volume ("number=\"7\" min=\"0.5\" max=\"0.5\""),
          [] (const std::string& c) { expectControlRow (2, 0, 0.0f, 0.0f, c); } },
    };

    // The documents follow one another with no reset in between, so each load has to replace what
    // the previous case left. The shape check runs for every case because many of the checks look
    // at only one or two rows.
    for (const auto& c : cases)
    {
        storeMidiSettings (c.text);
        expectTablesWellFormed (c.name);
        c.check (c.name);
    }
}
