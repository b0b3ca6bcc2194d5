// Builds the preset template database from FactoryPresets.h and writes it twice into the given folder: as
// Presets.db, for inspection with the sqlite3 shell, and as PresetTemplateData.h/.cpp, the byte array that is
// compiled into the program. Plain C++ and the SQLite C API: it runs before anything of the program is built.
//
//   preset_template_generator <output folder>

#include "../common/GeneratorSupport.h"
#include "FactoryPresets.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The two tables, as the engine keeps their text; the program creates the same ones when they are missing.
constexpr const char* CREATE_DB_INFO = "CREATE TABLE db_info(db_version INT NOT NULL)";
// AUTOINCREMENT makes SQLite keep the highest id used in its own table sqlite_sequence;
// insertPresets later overwrites that row.
constexpr const char* CREATE_PRESETS = "CREATE TABLE presets(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT "
                                       "NULL, content TEXT NOT NULL, catalog TEXT NOT NULL)";

struct Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The document's "two decimals": |value| * 100 + 0.5 truncated, two digits after the point, "-" for any negative
// value. The value is taken as the float the sound state holds, so the program writes the same text back.
std::string twoDecimals (double value)
{
    const float stored = (float) value;
    // Rounding works on the absolute value, so quotient and remainder are both non-negative and
    // the sign is added separately. -3.456 gives 346 and "-3.46"; -0.004 gives 0 and "-0.00".
    const auto hundredths = (long long) (std::fabs ((double) stored) * 100.0 + 0.5);
    char text[48];
    std::snprintf (text, sizeof (text), "%s%lld.%02lld", stored < 0.0f ? "-" : "", hundredths / 100, hundredths % 100);
    return text;
}

// The value goes in without XML escaping. The callers here pass number text, which needs none.
std::string scalar (const char* tag, const std::string& value)
{
    return std::string ("<") + tag + " Value=\"" + value + "\"/>";
}

std::string flag (const char* tag, bool value) { return scalar (tag, value ? "1" : "0"); }

std::string integer (const char* tag, int value) { return scalar (tag, std::to_string (value)); }

// A knob list holds its entries in descending index order, as the sound state writes its maps.
std::string knobList (const char* tag, const std::vector<double>& values)
{
    if (values.empty())
        return std::string ("<") + tag + "/>";

    std::string text = std::string ("<") + tag + ">";
    // The index is signed, so the countdown can pass 0 and stop. { 0.5, 0.25 } writes index 1 with
    // 0.25 first, then index 0 with 0.50.
    for (auto index = (int) values.size(); --index >= 0;)
        text +=
            "<Knob Index=\"" + std::to_string (index) + "\" Value=\"" + twoDecimals (values[(size_t) index]) + "\"/>";
    return text + "</" + tag + ">";
}

// The preset form of the sound-state document, one line, children in the order the program writes them.
std::string presetDocument (const FactoryPresets::Preset& preset)
{
    const auto& p = preset;
    std::string text = "<Preset Version=\"1\">";
    text += scalar ("ReverbMix", twoDecimals (p.reverb.mix));
    // The preset says whether a section is on and the document whether it is bypassed, hence the
    // negation: a reverb that is on writes "0".
    text += flag ("ReverbBypass", ! p.reverb.on);
    // The position in the braces becomes the knob index: time is 0, feedback 1 and mix 2.
    // Reordering them would assign the values to other knobs.
    text += knobList ("DelayKnobValues", { p.delay.time, p.delay.feedback, p.delay.mix });
    text += flag ("DelayBypass", ! p.delay.on);
    text += knobList ("PedalKnobValues", p.pedal.knobs);
    text += flag ("PedalBypass", ! p.pedal.on);
    text += integer ("PedalEffectID", p.pedal.id);
    // The receiving channel and the two bypass flags after it are the same for every preset; they
    // do not come from the preset table.
    text += integer ("MIDIReceivingChannel", -1);
    text += flag ("CabBypass", false);
    text += flag ("AmpBypass", false);
    text += knobList ("CabKnobValues", { p.cabinet.presenceDb, p.cabinet.highCutHz, p.cabinet.lowCutHz });
    text += knobList ("AmpKnobValues", p.amp.knobs);
    text += integer ("CabEffectID", p.cabinet.id);
    text += integer ("AmpChannel", p.amp.channel);
    text += integer ("AmpEffectID", p.amp.id);
    return text + "</Preset>";
}

// One test serves calls that return SQLITE_OK (prepare, bind, exec) and steps that return
// SQLITE_ROW or SQLITE_DONE. The message describes the connection's latest failed call, so check a
// result before using db again.
void check (sqlite3* db, int result, const char* what)
{
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
        throw Failure { std::string (what) + ": " + sqlite3_errmsg (db) };
}

void execute (sqlite3* db, const char* sql) { check (db, sqlite3_exec (db, sql, nullptr, nullptr, nullptr), sql); }

// Owns one prepared statement and finalizes it at the end of the scope, also when an exception
// passes through. sqlite3_close refuses to close a connection that still has statements, so a
// Statement must end before its database is closed.
class Statement
{
public:
    Statement (sqlite3* database, const char* sql) : db (database)
    {
        // If this throws, the destructor does not run; SQLite leaves the pointer null after a
        // failed prepare, so there is nothing to finalize.
        check (db, sqlite3_prepare_v2 (db, sql, -1, &statement, nullptr), sql);
    }
    ~Statement() { sqlite3_finalize (statement); }
    Statement (const Statement&) = delete;
    Statement& operator= (const Statement&) = delete;

    sqlite3_stmt* get() const { return statement; }

private:
    sqlite3* db;
    sqlite3_stmt* statement = nullptr;
};

// Expects the tables to exist and a transaction to be open; buildDatabase sees to both.
void insertPresets (sqlite3* db)
{
    std::set<int> ids;
    const Statement insert (db, "INSERT INTO presets(id, name, content, catalog) VALUES (?, ?, ?, ?)");
    for (const auto& preset : FactoryPresets::all())
    {
        // The set's insert reports false for an id it already holds. An id equal to SEQUENCE_VALUE
        // is still accepted.
        if (! ids.insert (preset.id).second || preset.id > FactoryPresets::SEQUENCE_VALUE)
            throw Failure { "preset id " + std::to_string (preset.id) + " is repeated or above the sequence" };

        const auto content = presetDocument (preset);
        // A statement that has been stepped must be reset before it takes new bindings. On the
        // first pass this has no effect.
        sqlite3_reset (insert.get());
        check (db, sqlite3_bind_int (insert.get(), 1, preset.id), "bind id");
        check (db, sqlite3_bind_text (insert.get(), 2, preset.name, -1, SQLITE_STATIC), "bind name");
        // The text is a local of this loop pass, so SQLite is told to copy it. The name and
        // catalog are bound without a copy and must outlive their use by the statement.
        check (db, sqlite3_bind_text (insert.get(), 3, content.c_str(), -1, SQLITE_TRANSIENT), "bind content");
        check (db, sqlite3_bind_text (insert.get(), 4, preset.catalog, -1, SQLITE_STATIC), "bind catalog");
        check (db, sqlite3_step (insert.get()), "insert preset");
    }

    // The inserts leave the sequence at the largest id; this raises it to SEQUENCE_VALUE, so the
    // next automatic id is one above that. It has to follow the inserts, because SQLite adds the
    // row with the first one.
    const Statement sequence (db, "UPDATE sqlite_sequence SET seq = ? WHERE name = 'presets'");
    check (db, sqlite3_bind_int (sequence.get(), 1, FactoryPresets::SEQUENCE_VALUE), "bind sequence");
    check (db, sqlite3_step (sequence.get()), "set sequence");
    // An empty preset table ends here too: without an insert there is no row to update.
    if (sqlite3_changes (db) != 1)
        throw Failure { "no sequence row for presets" };
}

// A sound database yields a single row "ok"; otherwise the rows describe problems, so reading the
// first one is enough.
void verify (sqlite3* db)
{
    const Statement integrity (db, "PRAGMA integrity_check");
    if (sqlite3_step (integrity.get()) != SQLITE_ROW
        || std::string ((const char*) sqlite3_column_text (integrity.get(), 0)) != "ok")
        throw Failure { "integrity check failed" };
}

void buildDatabase (const fs::path& file)
{
    // Old output has to go first: CREATE TABLE would fail on an existing table, and SQLite could
    // try to roll a leftover journal back into the new file. Removing a missing file is not an
    // error.
    for (const char* suffix : { "", "-journal" })
        fs::remove (file.string() + suffix);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2 (file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    {
        // A failed open normally still returns a handle, which holds the message and must be
        // closed. The text is copied first because closing invalidates it.
        const std::string message = db != nullptr ? sqlite3_errmsg (db) : "out of memory";
        sqlite3_close (db);
        throw Failure { "cannot create " + file.string() + ": " + message };
    }

    try
    {
        // Set explicitly, so the file does not depend on the library's compiled-in defaults.
        execute (db, "PRAGMA page_size = 4096");
        // Page size and encoding can be chosen freely only while the database is empty, so they
        // come before the tables.
        execute (db, "PRAGMA encoding = 'UTF-8'");
        execute (db, "PRAGMA journal_mode = DELETE");
        execute (db, "BEGIN");
        execute (db, CREATE_DB_INFO);
        execute (db, CREATE_PRESETS);
        insertPresets (db);
        execute (db, "COMMIT");
        // VACUUM cannot run inside a transaction, so it follows COMMIT. It rewrites the whole
        // file, which is why verify comes after it.
        execute (db, "VACUUM");
        verify (db);
    }
    catch (...)
    {
        // Closing rolls back a transaction that is still open. The statements are already
        // finalized by the unwinding.
        sqlite3_close (db);
        throw;
    }

    if (sqlite3_close (db) != SQLITE_OK)
        throw Failure { "cannot close " + file.string() };
}

std::vector<unsigned char> readBytes (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened has the fail bit without the end bit. The iterators read the
    // buffer directly, so reaching the end sets neither.
    if (! in.eof() && in.fail())
        throw Failure { "cannot read " + file.string() };
    return bytes;
}

void writeSources (const fs::path& folder, const std::vector<unsigned char>& bytes)
{
    const char* banner = "// Generated by tools/presets/PresetTemplateGenerator.cpp from FactoryPresets.h; edits are "
                         "overwritten.\n";

    GeneratorSupport::writeFile (folder / "PresetTemplateData.h", std::string (banner) + R"(#pragma once

#include <cstddef>

// The preset template database: a complete SQLite file, copied to the user's preset folder when it has none.
namespace PresetTemplateData
{
extern const unsigned char database[];
extern const std::size_t databaseSize;
} // namespace PresetTemplateData
)");

    std::ostringstream source;
    source << banner << "#include \"PresetTemplateData.h\"\n\nnamespace PresetTemplateData\n{\n"
           << "alignas (8) const unsigned char database[] = {\n";
    // Twenty numbers go on a line, with no comma after the last: 45 bytes make lines of 20, 20 and
    // 5. The cast to int prints a number instead of a character.
    for (size_t i = 0; i < bytes.size(); ++i)
        source << (i % 20 == 0 ? "    " : "") << (int) bytes[i] << (i + 1 < bytes.size() ? "," : "")
               << (i % 20 == 19 || i + 1 == bytes.size() ? "\n" : "");
    // The size is taken here, where the array is complete; the header declares it without a
    // length.
    source << "};\nconst std::size_t databaseSize = sizeof (database);\n} // namespace PresetTemplateData\n";
    GeneratorSupport::writeFile (folder / "PresetTemplateData.cpp", source.str());
}
} // namespace

int main (int argc, char** argv)
{
    return GeneratorSupport::run (argc, argv, "preset_template_generator", [] (const fs::path& folder) {
        const fs::path database = folder / "Presets.db";
        // The database is closed when this returns, so readBytes sees the finished file.
        buildDatabase (database);
        writeSources (folder, readBytes (database));
    });
}
