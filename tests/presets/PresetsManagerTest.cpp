// PresetsManager on scratch databases: the template copy, the menu order and the previous/next walk, the
// writing statements with hostile text, failures reported, unreadable files moved aside, and shutdown.

#include "core/presets/PresetsManager.h"
#include "PresetTestSupport.h"
#include "core/presets/PresetConstants.h"
#include "core/presets/PresetStatements.h"
#include "core/presets/SqliteResultset.h"

#include <sqlite3.h>

#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Keeps the order of the answer, so comparing with a literal vector checks the menu order as well
// as which presets are there.
std::vector<int> idsOf (const juce::Array<PresetItem>& presets)
{
    std::vector<int> ids;
    for (const auto& preset : presets)
        ids.push_back (preset.id);
    return ids;
}

// The three writing statements (Save As, Save, Delete) as the frame and the dialogs run them.
juce::String insertPreset (PresetsManager& presets, const juce::String& name, const juce::String& content,
                           const juce::String& catalog)
{
    // This id goes no further: callers get only the error text, which is empty on success, and
    // tests read the stored row's id back with idOfName.
    int id = 0;
    return PresetStatements::insertPreset (presets, name, content, catalog, id);
}

juce::String replaceContent (PresetsManager& presets, int id, const juce::String& content)
{
    return PresetStatements::updateContent (presets, id, content);
}

juce::String deletePreset (PresetsManager& presets, int id) { return PresetStatements::deletePreset (presets, id); }

// Gives -1 both when no row has the name and when the query fails, so a test relying on -1 should
// also show that queries work. With duplicate names it gives whichever row comes first.
int idOfName (PresetsManager& presets, const juce::String& name)
{
    auto rows = presets.connection.executeQuery ("SELECT id FROM " + TABLE_PRESETS + " WHERE name = ?", { name });
    return rows->next() ? rows->getInt (0) : -1;
}
} // namespace

TEST_F (FreshDatabase, CopiesTheTemplateIntoANewPresetsFolder)
{
    ASSERT_TRUE (scratch.presetsFile().existsAsFile());
    // The copy has already been opened by the manager here, so equal bytes also show that opening
    // a complete database writes nothing to it.
    EXPECT_TRUE (sameBytes (bytesOf (scratch.presetsFile()), PresetsManager::getTemplateDatabase()));
    // A default juce::File stands for "nothing was moved aside".
    EXPECT_EQ (presets->getMovedAsideFile(), juce::File());
    // Nothing but the database is left in the folder: the temporary copy was renamed into place.
    EXPECT_EQ (scratch.presetsFile().getParentDirectory().getNumberOfChildFiles (
                   juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
               1);
    // The count above ignores hidden files, so names beginning with a dot need this second count.
    EXPECT_EQ (scratch.presetsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
}

TEST_F (FreshDatabase, AnswersInMenuOrder)
{
    EXPECT_EQ (presets->getCatalogs(), juce::StringArray ("Clean", "Crunch", "HiGain", "Bass"));
    // Ids do not run catalog by catalog: 34 belongs to HiGain although Bass begins at 23. Sorting
    // all presets by id alone would therefore give a different order from the menu.
    EXPECT_EQ (idsOf (presets->getPresetsOfCatalog ("HiGain")),
               (std::vector<int> { 14, 15, 16, 17, 18, 19, 20, 21, 22, 34 }));
    EXPECT_EQ (idsOf (presets->getPresetsOfCatalog ("Bass")), (std::vector<int> { 23, 24, 25, 32, 33 }));
    // Catalog names are matched with their case: "clean" finds nothing although "Clean" exists.
    EXPECT_TRUE (presets->getPresetsOfCatalog ("clean").isEmpty());

    const auto item = presets->getPresetItem (22);
    EXPECT_EQ (item.id, 22);
    EXPECT_EQ (item.name, "Sunset Rock");
    EXPECT_TRUE (presets->getPresetContentByIndex (1).startsWith ("<Preset Version=\"1\">"));
    EXPECT_TRUE (presets->presetExists (34));
}

TEST_F (FreshDatabase, GivesTheEmptyAnswersForUnknownIds)
{
    // An unknown id gives a placeholder item with id 0 and the name "Default", not an error. Since
    // 0 is no preset's id, callers can tell the placeholder by it.
    const auto item = presets->getPresetItem (999);
    EXPECT_EQ (item.id, 0);
    EXPECT_EQ (item.name, "Default");
    EXPECT_TRUE (presets->getPresetContentByIndex (999).isEmpty());
    EXPECT_FALSE (presets->presetExists (0));
    // 26 falls in the gap between Bass presets 25 and 32, so existence cannot be judged from a
    // range of ids.
    EXPECT_FALSE (presets->presetExists (26));
}

TEST_F (FreshDatabase, WalksThePresetsCatalogByCatalogWithoutWrapping)
{
    // Each step names a starting id, a direction and the id expected. 22 is the last but one of
    // HiGain, so forward gives 34, and forward from 34 crosses into Bass at 23. 25 to 32 steps
    // over unused ids. The two ends, 33 forward and 1 backward, give -1. An unknown id such as 999
    // counts as standing before the first preset: forward gives 1, backward gives -1.
    struct Step
    {
        int from;
        bool forward;
        int expected;
    };
    const Step steps[] = {
        { 22, true, 34 }, { 34, true, 23 },   { 23, false, 34 }, { 33, true, -1 }, { 1, false, -1 },
        { 999, true, 1 }, { 999, false, -1 }, { 9, true, 10 },   { 10, false, 9 }, { 25, true, 32 },
    };
    for (const auto& step : steps)
        EXPECT_EQ (presets->nextPresetIndex (step.from, step.forward), step.expected)
            << step.from << (step.forward ? " forward" : " backward");
}

TEST_F (FreshDatabase, WalksNowhereWhenThePresetsTableIsEmpty)
{
    // executeCommands returns the error text, so an empty string means success. Were this delete
    // to fail, the walk below would run on a full table.
    ASSERT_EQ (presets->connection.executeCommands ("DELETE FROM " + TABLE_PRESETS), "");
    EXPECT_TRUE (presets->getCatalogs().isEmpty());
    // 1 and 34 were real presets and 0 and 999 never were. With no first preset left, even an
    // unknown id going forward gives -1, where the full table gives 1.
    for (const int id : { 1, 34, 0, 999 })
        for (const bool forward : { true, false })
            EXPECT_EQ (presets->nextPresetIndex (id, forward), -1);
}

TEST_F (FreshDatabase, GivesNewPresetsIdsAfterTheSequenceAndNeverTwice)
{
    // The template's sequence stands at 36, beyond its highest listed id of 34, so the first new
    // preset gets 37 and not 35.
    ASSERT_EQ (insertPreset (*presets, "First", "<Preset Version=\"1\"/>", "Mine"), "");
    EXPECT_EQ (idOfName (*presets, "First"), 37);

    ASSERT_EQ (deletePreset (*presets, 37), "");
    EXPECT_FALSE (presets->presetExists (37));

    // Deleting 37 does not turn the sequence back, so the next id is 38. An id remembered from
    // before the delete can thus never come to mean another preset.
    ASSERT_EQ (insertPreset (*presets, "Second", "<Preset Version=\"1\"/>", "Mine"), "");
    EXPECT_EQ (idOfName (*presets, "Second"), 38);
}

// Names, catalogs and documents are bound, never pasted: SQL in them is stored as text and runs nowhere.
TEST_F (FreshDatabase, StoresHostileTextVerbatim)
{
    // The three texts hold single quotes, double quotes and closing brackets, so they would end a
    // literal in either style of quoting and begin a further statement if they were put into the
    // SQL itself.
    const juce::String name = "O'Brien\"s \"; DROP TABLE presets; --";
    const juce::String catalog = "Rock'n'Roll'); DELETE FROM presets; --";
    const juce::String content = "<Preset Version=\"1\"><Note Value=\"it's; SELECT * FROM presets WHERE 1=1 OR "
                                 "''=''; UPDATE presets SET name='x'\"/></Preset>";
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows it: \x9fe would be read as one number too large for a char. The last character takes
    // four bytes in UTF-8, which checks that wide characters survive the round trip too.
    const juce::String unicode = juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f"
                                                         "e \xe2\x80\x94 \xf0\x9f\x8e\xb8");

    ASSERT_EQ (insertPreset (*presets, name, content, catalog), "");
    ASSERT_EQ (insertPreset (*presets, unicode, unicode, unicode), "");

    // The template's 28 rows and the two new ones. A DELETE run from the catalog text would lower
    // this count, and a DROP would make it -1.
    EXPECT_EQ (presetCount (*presets), 30);
    const int id = idOfName (*presets, name);
    ASSERT_EQ (id, 37);
    EXPECT_EQ (presets->getPresetItem (id).name, name);
    EXPECT_EQ (presets->getPresetContentByIndex (id), content);
    // New catalogs follow the template's four in the order in which their first presets were
    // added.
    EXPECT_EQ (presets->getCatalogs(), juce::StringArray ("Clean", "Crunch", "HiGain", "Bass", catalog, unicode));
    EXPECT_EQ (idsOf (presets->getPresetsOfCatalog (catalog)), std::vector<int> { 37 });
    EXPECT_EQ (presets->getPresetItem (38).name, unicode);
    EXPECT_EQ (presets->getPresetContentByIndex (38), unicode);

    ASSERT_EQ (replaceContent (*presets, 1, content), "");
    EXPECT_EQ (presets->getPresetContentByIndex (1), content);
    // The content holds an UPDATE without a WHERE that would rename every row to x, so an
    // untouched neighbour shows that it stayed text.
    EXPECT_EQ (presets->getPresetItem (2).name, "Blackface Clean");
    EXPECT_TRUE (presets->connection.tableExists (TABLE_PRESETS));
}

TEST_F (FreshDatabase, ReportsEveryFailedStatement)
{
    // Each entry fails at a different stage: preparing, binding or stepping. SQLite itself would
    // let some of them pass quietly. A parameter left unbound counts as NULL, so the UPDATE with
    // one value would match no row and seem to succeed, and a text holding only a comment prepares
    // to no statement without an error.
    const struct
    {
        const char* what;
        juce::String sql;
        SqliteConnection::Values values;
    } failures[] = {
        { "syntax", "INSERT INTO presets VALUES (", {} },
        { "missing table", "DELETE FROM no_such_table WHERE id = ?", { 1 } },
        { "constraint, when stepped",
          "INSERT INTO presets (name, content, catalog) VALUES (?, NULL, ?)",
          { "a", "b" } },
        { "duplicate id, when stepped",
          "INSERT INTO presets (id, name, content, catalog) VALUES (?, ?, ?, ?)",
          { 1, "a", "b", "c" } },
        { "too few values", "UPDATE presets SET content = ? WHERE id = ?", { "x" } },
        { "too many values", "DELETE FROM presets WHERE id = ?", { 1, 2 } },
        { "no statement", "  -- nothing", {} },
    };

    for (const auto& failure : failures)
        EXPECT_NE (presets->connection.executeCommands (failure.sql, failure.values), "") << failure.what;

    // None of the failures left a trace: the DELETE given two values did not remove preset 1, and
    // the duplicate id did not replace it.
    EXPECT_EQ (presetCount (*presets), 28);
    EXPECT_EQ (presets->getPresetItem (1).name, "Country Clean");

    // A query that cannot be prepared still gives an object to ask. next() is false here just as
    // it is at the end of the rows, so failed() is what tells an error from an empty answer.
    auto query = presets->connection.executeQuery ("SELECT missing FROM nowhere");
    EXPECT_FALSE (query->hasStatement());
    EXPECT_FALSE (query->next());
    EXPECT_TRUE (query->failed());
    EXPECT_TRUE (query->getErrorText().contains ("nowhere")) << query->getErrorText();
}

TEST_F (FreshDatabase, TellsTablesApartByTheirExactName)
{
    EXPECT_TRUE (presets->connection.tableExists ("presets"));
    EXPECT_TRUE (presets->connection.tableExists ("db_info"));
    // SQLite would accept PRESETS in a statement, as it ignores case in table names, but this
    // lookup compares the name exactly.
    EXPECT_FALSE (presets->connection.tableExists ("PRESETS"));
    EXPECT_FALSE (presets->connection.tableExists ("presets' OR '1'='1"));
}

TEST (PresetsManagerShutdown, PrintsOneEmptyLineAfterASuccessfulCompaction)
{
    ScratchFolder scratch;
    auto presets = std::make_unique<PresetsManager> (scratch.presetsFile());
    ASSERT_EQ (deletePreset (*presets, 5), "");
    // The line printed is the compaction's error text and a line break, so success leaves the line
    // break alone.
    EXPECT_EQ (shutDown (std::move (presets)), "\n");
}

TEST (PresetsManagerShutdown, PrintsTheCompactionsErrorWhenItFails)
{
    ScratchFolder scratch;
    auto presets = std::make_unique<PresetsManager> (scratch.presetsFile());
    // A compaction cannot run inside an open transaction.
    ASSERT_EQ (presets->connection.executeCommands ("BEGIN"), "");
    // The transaction is still open when the manager is destroyed. The failed compaction must be
    // reported without keeping the destructor from finishing.
    const auto line = shutDown (std::move (presets));
    EXPECT_NE (line, "\n");
    EXPECT_TRUE (juce::String (line).containsIgnoreCase ("VACUUM")) << line;
    EXPECT_TRUE (juce::String (line).endsWith ("\n"));
}

// A query still open at shutdown is finalised first, so it stops neither the compaction nor the close, and the
// caller may still delete it afterwards.
TEST (PresetsManagerShutdown, FinishesAQueryLeftOpen)
{
    ScratchFolder scratch;
    auto presets = std::make_unique<PresetsManager> (scratch.presetsFile());
    auto leftOpen = presets->connection.executeQuery ("SELECT id FROM presets");
    // Stepping to a row without reading to the end leaves the statement active, the state in which
    // SQLite refuses to compact.
    ASSERT_TRUE (leftOpen->next());

    EXPECT_EQ (shutDown (std::move (presets)), "\n");
    // The result object outlives its connection. It has to know that its statement is gone, so
    // that next() answers false and the reset below does not finalise the statement a second time.
    EXPECT_FALSE (leftOpen->hasStatement());
    EXPECT_FALSE (leftOpen->next());
    leftOpen.reset();
}

TEST (PresetsManagerWithoutDatabase, GivesEmptyAnswersReportsWritesAndPrintsNothing)
{
    ScratchFolder scratch;
    // A regular file where the folder should be: neither folder nor database can be made.
    const auto blocker = scratch.get().getChildFile ("Presets");
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));

    auto presets = std::make_unique<PresetsManager> (scratch.presetsFile());
    // Construction does not throw when the database cannot be made. The manager stays usable, and
    // each read below gives the same answer as for an unknown id or catalog.
    EXPECT_FALSE (presets->connection.isOpen());
    EXPECT_TRUE (presets->getCatalogs().isEmpty());
    EXPECT_TRUE (presets->getPresetsOfCatalog ("Clean").isEmpty());
    EXPECT_TRUE (presets->getPresetContentByIndex (1).isEmpty());
    EXPECT_EQ (presets->getPresetItem (1).name, "Default");
    EXPECT_FALSE (presets->presetExists (1));
    EXPECT_EQ (presets->nextPresetIndex (1, true), -1);
    EXPECT_NE (insertPreset (*presets, "a", "b", "c"), "");

    // Without an open connection there is no compaction to report, so not even the empty line
    // appears.
    EXPECT_EQ (shutDown (std::move (presets)), "");
    EXPECT_EQ (blocker.loadFileAsString(), "in the way");
}

// Whatever is in an existing file that cannot serve as a preset database is moved aside under a time-stamped
// name, byte for byte, and a fresh copy of the template takes its place.
TEST (PresetsManagerUnreadableFile, IsMovedAsideAndReplacedByTheTemplate)
{
    const auto templateBytes = PresetsManager::getTemplateDatabase();

    juce::MemoryBlock otherDatabase;
    {
        // The scratch folder lives only in this block. The database is closed and its bytes are
        // read into memory before the folder is removed.
        ScratchFolder scratch;
        const auto file = scratch.get().getChildFile ("other.db");
        sqlite3* db = nullptr;
        ASSERT_EQ (sqlite3_open (file.getFullPathName().toRawUTF8(), &db), SQLITE_OK);
        ASSERT_EQ (sqlite3_exec (db, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES ('mine')", nullptr,
                                 nullptr, nullptr),
                   SQLITE_OK);
        sqlite3_close (db);
        otherDatabase = bytesOf (file);
    }

    // The sizes follow SQLite's layout: its header takes 100 bytes, and the other cuts fall on
    // boundaries of 4096-byte pages. Both truncated copies keep a valid header, so looking at the
    // header alone would not find them out. The text has 30 characters, counted without the
    // terminating zero.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "empty file", {} },
        { "not SQLite", juce::MemoryBlock ("just some text, not a database", 30) },
        { "header only", juce::MemoryBlock (templateBytes.getData(), 100) },
        { "truncated to three pages", juce::MemoryBlock (templateBytes.getData(), 3 * 4096) },
        { "truncated by one page", juce::MemoryBlock (templateBytes.getData(), templateBytes.getSize() - 4096) },
        { "a database without the presets table", otherDatabase },
    };

    for (const auto& unreadable : cases)
    {
        SCOPED_TRACE (unreadable.what);
        ScratchFolder scratch;
        const auto file = scratch.presetsFile();
        // The manager would otherwise make this folder itself, but the unreadable file must be in
        // place before the manager opens it.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // replaceWithData would delete the file when given no bytes
        ASSERT_TRUE (unreadable.bytes.isEmpty()
                         ? file.create().wasOk()
                         : file.replaceWithData (unreadable.bytes.getData(), unreadable.bytes.getSize()));

        auto presets = std::make_unique<PresetsManager> (file);

        const auto aside = presets->getMovedAsideFile();
        ASSERT_TRUE (aside.existsAsFile());
        EXPECT_EQ (aside.getParentDirectory(), file.getParentDirectory());
        // What follows the prefix must be digits and hyphens and then ".db". The 18 characters
        // include the three of ".db", leaving at least 15 for the time stamp. Without the prefix
        // the stamp is empty, and the check fails at endsWith.
        const auto stamp = aside.getFileName().fromFirstOccurrenceOf ("Presets-unreadable-", false, false);
        EXPECT_TRUE (stamp.endsWith (".db") && stamp.dropLastCharacters (3).containsOnly ("0123456789-")
                     && stamp.length() >= 18)
            << aside.getFileName();
        EXPECT_TRUE (sameBytes (bytesOf (aside), unreadable.bytes));
        EXPECT_TRUE (sameBytes (bytesOf (file), templateBytes));

        // The user is told once where the presets went, by the kept file's full path.
        const auto notice = presets->takeMovedAsideNotice();
        EXPECT_TRUE (notice.contains (aside.getFullPathName())) << notice;
        EXPECT_EQ (presets->takeMovedAsideNotice(), "");

        EXPECT_EQ (presets->getCatalogs(), juce::StringArray ("Clean", "Crunch", "HiGain", "Bass"));
        // The replacement is a working database and not just the right bytes: it takes a write,
        // and the id 37 comes from the template's own sequence.
        EXPECT_EQ (insertPreset (*presets, "After", "<Preset Version=\"1\"/>", "Mine"), "");
        EXPECT_EQ (idOfName (*presets, "After"), 37);
        shutDown (std::move (presets));
    }
}

// A database another program holds locked cannot be checked: it is left where it is, not taken for damage.
TEST (PresetsManagerExistingFile, IsNeverMovedWhileAnotherConnectionLocksIt)
{
    ScratchFolder scratch;
    const auto file = scratch.presetsFile();
    // This first manager only puts the template in place. It is gone before the other connection
    // takes its lock, so the two do not compete.
    shutDown (std::make_unique<PresetsManager> (file));

    sqlite3* other = nullptr;
    ASSERT_EQ (sqlite3_open (file.getFullPathName().toRawUTF8(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections from reading as well as writing. The
    // uncommitted delete gives the rollback something to undo, which the name of preset 2 shows
    // further down.
    ASSERT_EQ (sqlite3_exec (other, "BEGIN EXCLUSIVE; DELETE FROM presets WHERE id = 2", nullptr, nullptr, nullptr),
               SQLITE_OK);

    auto presets = std::make_unique<PresetsManager> (file);
    EXPECT_EQ (presets->getMovedAsideFile(), juce::File());
    EXPECT_EQ (presets->takeMovedAsideNotice(), "");
    // Reads fail while the lock is held and so give the empty answer. The same manager finds all
    // four catalogs once the lock is released, with no need to be created again.
    EXPECT_TRUE (presets->getCatalogs().isEmpty());

    ASSERT_EQ (sqlite3_exec (other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close (other);

    EXPECT_EQ (presets->getCatalogs().size(), 4);
    EXPECT_EQ (presets->getPresetItem (2).name, "Blackface Clean");
    shutDown (std::move (presets));
    // One file means that neither a copy moved aside nor a journal stayed behind.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

// A file that is a preset database stays, whatever presets it holds; only a missing info table is added.
TEST (PresetsManagerExistingFile, IsKeptAndCompleted)
{
    ScratchFolder scratch;
    const auto file = scratch.presetsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    {
        // This database has the presets table but no info table, and its single preset is not one
        // of the template's. It can therefore be told from a fresh copy, and adding the info table
        // shows as a change.
        sqlite3* db = nullptr;
        ASSERT_EQ (sqlite3_open (file.getFullPathName().toRawUTF8(), &db), SQLITE_OK);
        ASSERT_EQ (sqlite3_exec (db,
                                 "CREATE TABLE presets(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                                 "content TEXT NOT NULL, catalog TEXT NOT NULL);"
                                 "INSERT INTO presets (name, content, catalog) VALUES ('Only', '<Preset/>', 'Mine')",
                                 nullptr, nullptr, nullptr),
                   SQLITE_OK);
        sqlite3_close (db);
    }

    auto presets = std::make_unique<PresetsManager> (file);
    EXPECT_EQ (presets->getMovedAsideFile(), juce::File());
    // Only the file's own catalog is listed, so completing the database does not bring in the
    // template's presets.
    EXPECT_EQ (presets->getCatalogs(), juce::StringArray ("Mine"));
    EXPECT_EQ (presets->getPresetItem (1).name, "Only");
    EXPECT_TRUE (presets->connection.tableExists (TABLE_DB_INFO));
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
    shutDown (std::move (presets));
}

// First use may come from the audio thread and the message thread at once: one manager, on the user files
// folder (inside the test's own home).
TEST (PresetsManagerInstance, IsCreatedOnceFromManyThreadsInTheUserFilesFolder)
{
    // Holds only while nothing earlier in this process has called instance(). A test that does so
    // and leaves the manager alive would break this one.
    ASSERT_EQ (PresetsManager::manager.load(), nullptr);

    // The vector has its full size before the threads start, so the references to its slots stay
    // valid. Each thread writes a slot of its own, and the slots are read only after the joins, so
    // they need no lock.
    std::vector<PresetsManager*> seen (8, nullptr);
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back ([&slot] { slot = PresetsManager::instance(); });
    for (auto& thread : threads)
        thread.join();

    auto* presets = PresetsManager::manager.load();
    ASSERT_NE (presets, nullptr);
    for (auto* instance : seen)
        EXPECT_EQ (instance, presets);

    const auto expected = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                              .getChildFile ("Brivon/TonzikAmp/Presets/Presets.db");
    EXPECT_EQ (presets->connection.getFile(), expected);
    // The fallback "?" begins no absolute path, so the check fails when HOME is not set.
    EXPECT_TRUE (expected.getFullPathName().startsWith (juce::SystemStats::getEnvironmentVariable ("HOME", "?")));
    EXPECT_TRUE (expected.existsAsFile());

    // The static form works on the shared manager, and takes the same step from 22 to 34 as the
    // member function does.
    EXPECT_EQ (PresetsManager::nextPresetIndexByCatalog (22, true), 34);

    testing::internal::CaptureStdout();
    // Deleting the shared manager also sets the static pointer back to null, so no dangling
    // pointer is left for later callers.
    delete presets;
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "\n");
    EXPECT_EQ (PresetsManager::manager.load(), nullptr);
}

namespace
{
// Lets file permissions bind the calling thread even when it runs as root, as CI does: the capabilities that
// override them leave the thread's effective set while this lives (capabilities are per thread on Linux).
class PermissionsBind
{
public:
    // If the capabilities cannot be read or lowered, the thread keeps those it had and lowered_
    // stays false. The caller must then find out with refusesWriting whether permissions really
    // bind.
    PermissionsBind()
    {
        if (syscall (SYS_capget, &header, saved) != 0)
            return;
        // Version 3 of the interface spreads the capabilities over two 32-bit words, hence the two
        // elements. A capability's number divided by 32 picks the word and the remainder picks the
        // bit: CAP_DAC_OVERRIDE is 1, so bit 1 of word 0 is cleared. Only the effective set is
        // lowered. The permitted set stays, and without it the destructor could not raise the
        // capabilities again.
        __user_cap_data_struct lowered[2] = { saved[0], saved[1] };
        for (const int capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER })
            lowered[capability / 32].effective &= ~(1u << (capability % 32));
        lowered_ = syscall (SYS_capset, &header, lowered) == 0;
    }
    ~PermissionsBind()
    {
        if (lowered_)
            syscall (SYS_capset, &header, saved);
    }

    // Whether a write to this read-only file is refused now.
    static bool refusesWriting (const juce::File& file)
    {
        // Opened without O_CREAT or O_TRUNC, so the probe changes nothing even when it succeeds.
        // Every failure to open counts as a refusal, so the file must exist.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY);
        if (fd >= 0)
            ::close (fd);
        return fd < 0;
    }

private:
    // The 0 is the thread id and means the calling thread. An object must therefore be destroyed
    // on the thread that created it.
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool lowered_ = false;
};
} // namespace

// A database the user cannot write (its file or its folder read-only): the presets are still there to play, every
// write reports its failure, and the file is left exactly as it was, never moved aside as unreadable.
TEST (PresetsManagerReadOnly, FileOrFolderGiveEveryPresetAndReportEveryWriteAndLoseNothing)
{
    // The two cases stop writes in different ways. A read-only file cannot be changed itself,
    // while a read-only folder leaves the file writable but gives SQLite no place to create its
    // journal.
    for (const bool folderReadOnly : { false, true })
    {
        SCOPED_TRACE (folderReadOnly ? "read-only folder" : "read-only file");
        ScratchFolder scratch;
        const auto file = scratch.presetsFile();
        shutDown (std::make_unique<PresetsManager> (file)); // the template in place
        const auto before = bytesOf (file);
        const auto locked = folderReadOnly ? file.getParentDirectory() : file;
        ASSERT_EQ (chmod (locked.getFullPathName().toRawUTF8(), folderReadOnly ? 0555 : 0444), 0);

        {
            const PermissionsBind bind;
            // The probe opens the file, which stays writable when only the folder is locked, so it
            // can answer for the read-only file alone.
            if (! folderReadOnly && ! PermissionsBind::refusesWriting (file))
            {
                // GTEST_SKIP returns from the test at once, so the permissions are given back
                // before it.
                chmod (locked.getFullPathName().toRawUTF8(), 0755);
                GTEST_SKIP() << "file permissions do not bind here";
            }

            auto presets = std::make_unique<PresetsManager> (file);
            EXPECT_TRUE (presets->connection.isOpen());
            EXPECT_TRUE (presets->getMovedAsideFile().getFullPathName().isEmpty());
            // Shows that queries work on the locked database, so the -1 for "Mine" below means a
            // missing row and not a failed query.
            EXPECT_EQ (presetCount (*presets), 28);
            EXPECT_EQ (presets->getPresetItem (1).name, "Country Clean");
            EXPECT_TRUE (presets->getPresetContentByIndex (1).startsWith ("<Preset"));

            EXPECT_NE (insertPreset (*presets, "Mine", "<Preset Version=\"1\"/>", "User"), "");
            EXPECT_NE (replaceContent (*presets, 1, "<Preset Version=\"1\"/>"), "");
            EXPECT_NE (deletePreset (*presets, 2), "");
            EXPECT_EQ (presetCount (*presets), 28);
            EXPECT_EQ (idOfName (*presets, "Mine"), -1);
            shutDown (std::move (presets)); // its compaction fails too, and changes nothing
        }

        // The folder must be writable again before ScratchFolder's destructor runs, or its
        // contents could not be deleted.
        ASSERT_EQ (chmod (locked.getFullPathName().toRawUTF8(), folderReadOnly ? 0755 : 0644), 0);
        EXPECT_TRUE (sameBytes (bytesOf (file), before));
        // Directories are counted as well, so nothing at all was left beside the database: no
        // journal, no temporary copy and no file moved aside.
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }
}
