#pragma once

#include <juce_core/juce_core.h>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class SqliteResultset;

// The preset database's connection to SQLite. It is opened in the serialised threading mode, so the message
// thread and the audio thread use it at the same time without a lock of their own.
//
// Every value that comes from a preset, from the user or from a caller is bound to a placeholder ("?") in the
// order of the placeholders; only fixed names (table names) are ever joined into statement texts.
class SqliteConnection
{
public:
    // Values for the placeholders: int, int64 and bool bind as integers, String as UTF-8 text, double as a real,
    // an empty var as NULL. The count must match the statement's placeholders.
    using Values = juce::Array<juce::var>;

    SqliteConnection() = default;
    ~SqliteConnection();

    SqliteConnection (const SqliteConnection&) = delete;
    SqliteConnection& operator= (const SqliteConnection&) = delete;

    // Opens (creating it if missing) the database file read-write; a connection already open is closed first.
    // Empty on success, else "Error connecting to " and the file's full path.
    juce::String open (const juce::File& databaseFile);
    // Finalises the statements of result sets still alive and closes the database.
    void close();
    bool isOpen() const { return db != nullptr; }
    const juce::File& getFile() const { return file; }

    // Runs the first statement of the text once. Empty when it ran; otherwise what went wrong: the engine's
    // message when it cannot be prepared, bound or stepped, or a note that the database is not open.
    juce::String executeCommands (const juce::String& statement, const Values& values = {});

    // Runs one INSERT as executeCommands does and gives the id of the row it made, read in the same hold of the
    // engine as the step, so an insert of the other thread cannot stand in for it. insertedRowId is 0 on failure.
    juce::String executeInsert (const juce::String& statement, const Values& values, juce::int64& insertedRowId);

    // Prepares the first statement of the text and binds the values; the caller steps it. Always gives a result
    // set: without a statement when preparing failed (its error text says why).
    std::unique_ptr<SqliteResultset> executeQuery (const juce::String& statement, const Values& values = {});

    // The rows this connection has inserted, changed or deleted since it was opened (0 while closed): a change of
    // the count says that stored presets may have changed.
    juce::int64 getTotalChanges() const;
    // The engine's count of changes other connections committed to the file (PRAGMA data_version); -1 while
    // closed.
    juce::int64 getDataVersion();

    // True when the schema holds an object of exactly that name.
    bool tableExists (const juce::String& name);

    // Shutdown: compacts the database ("VACUUM") and closes it. Gives the compaction's result as executeCommands
    // does; statements still open are finalised first, so they cannot make the compaction fail.
    juce::String compactAndClose();

private:
    friend class SqliteResultset;

    void detachResultsets();
    void forget (SqliteResultset* resultset);

    // Steps a statement once. On failure the engine's message is read under the connection's own mutex, so a
    // statement of the other thread cannot replace it in between; errorCode is SQLITE_OK unless the step failed.
    // When insertedRowId is given, it gets the id of the row the step inserted, read under the same mutex.
    static int step (sqlite3_stmt* statement, int& errorCode, juce::String& errorText,
                     juce::int64* insertedRowId = nullptr);

    juce::String run (const juce::String& statement, const Values& values, juce::int64* insertedRowId);

    sqlite3* db = nullptr;
    juce::File file;

    // Guards only the list of live result sets; never held across a statement.
    juce::CriticalSection resultsetsLock;
    juce::Array<SqliteResultset*> resultsets;
};
