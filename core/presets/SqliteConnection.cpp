/*
 * Wraps one SQLite handle: statement text and values go through prepare, which compiles and binds
 * them, then step, which runs them once. The run path steps and finalises at once and reports a
 * failure as text, while executeQuery hands the prepared statement to a result set that the caller
 * steps later. Live result sets are kept in a list so that closing can finalise their statements
 * before the handle goes. Engine calls whose message or row id matters happen under EngineLock,
 * because both belong to the whole connection and the next call may overwrite them.
 */
#include "core/presets/SqliteConnection.h"

#include "core/presets/SqliteResultset.h"

#include <sqlite3.h>

namespace
{
// Holds the connection's own (recursive) mutex for the span of one engine call and the reading of its message,
// so a message is the one of that call and not of a statement the other thread ran meanwhile.
class EngineLock
{
public:
    explicit EngineLock (sqlite3* db) : mutex (sqlite3_db_mutex (db)) { sqlite3_mutex_enter (mutex); }
    ~EngineLock() { sqlite3_mutex_leave (mutex); }

    EngineLock (const EngineLock&) = delete;
    EngineLock& operator= (const EngineLock&) = delete;

private:
    sqlite3_mutex* mutex;
};

// The engine owns the message buffer and may reuse it on the next call, so callers hold an
// EngineLock while this copies it into a String.
juce::String engineMessage (sqlite3* db) { return juce::String::fromUTF8 (sqlite3_errmsg (db)); }

// Positions count from 1. An array or object matches no branch and yields SQLITE_MISMATCH, which
// prepare turns into its own message, since the engine was not called and has none.
int bindValue (sqlite3_stmt* statement, int position, const juce::var& value)
{
    if (value.isVoid() || value.isUndefined())
        return sqlite3_bind_null (statement, position);
    if (value.isBool() || value.isInt() || value.isInt64())
        return sqlite3_bind_int64 (statement, position, (juce::int64) value);
    if (value.isDouble())
        return sqlite3_bind_double (statement, position, (double) value);
    if (value.isString())
    {
        const auto text = value.toString();
        // SQLITE_TRANSIENT makes the engine take its own copy; the local text is gone before the
        // statement is stepped.
        return sqlite3_bind_text (statement, position, text.toRawUTF8(), (int) text.getNumBytesAsUTF8(),
                                  SQLITE_TRANSIENT);
    }
    return SQLITE_MISMATCH;
}

// Prepares the first statement of the text and binds the values. On failure the statement is finalised and the
// code and message say why.
sqlite3_stmt* prepare (sqlite3* db, const juce::String& sql, const SqliteConnection::Values& values, int& errorCode,
                       juce::String& errorText)
{
    const EngineLock lock (db);
    sqlite3_stmt* statement = nullptr;

    errorCode = sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &statement, nullptr);
    if (errorCode != SQLITE_OK)
    {
        errorText = engineMessage (db);
        sqlite3_finalize (statement);
        return nullptr;
    }

    // Empty text or a lone comment compiles with SQLITE_OK but gives no statement. It is made an
    // error here so that a null return means failure to the callers.
    if (statement == nullptr)
    {
        errorCode = SQLITE_MISUSE;
        errorText = "No SQL statement in the text";
        return nullptr;
    }

    // The engine would run unbound placeholders as NULL without complaint, so the counts are
    // compared first: "WHERE id = ?" with no values stops here with SQLITE_RANGE.
    const int placeholders = sqlite3_bind_parameter_count (statement);
    if (placeholders != values.size())
    {
        errorCode = SQLITE_RANGE;
        errorText = "The statement has " + juce::String (placeholders) + " placeholders but "
                    + juce::String (values.size()) + " values were given";
        sqlite3_finalize (statement);
        return nullptr;
    }

    for (int i = 0; i < values.size(); ++i)
    {
        errorCode = bindValue (statement, i + 1, values.getReference (i));
        if (errorCode != SQLITE_OK)
        {
            errorText = errorCode == SQLITE_MISMATCH ? "Value " + juce::String (i + 1) + " cannot be bound"
                                                     : engineMessage (db);
            sqlite3_finalize (statement);
            return nullptr;
        }
    }

    return statement;
}

const juce::String NOT_OPEN = "The preset database is not open";
} // namespace

SqliteConnection::~SqliteConnection() { close(); }

juce::String SqliteConnection::open (const juce::File& databaseFile)
{
    if (db != nullptr)
    {
        file = juce::File();
        close();
    }

    sqlite3* handle = nullptr;
    // SQLITE_OPEN_FULLMUTEX also gives the connection the mutex that EngineLock takes; without it
    // sqlite3_db_mutex could return null and the lock would do nothing.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2 (databaseFile.getFullPathName().toRawUTF8(), &handle, flags, nullptr) != SQLITE_OK)
    {
        // The engine hands out a handle even when opening fails; it must be closed all the same.
        sqlite3_close_v2 (handle);
        return "Error connecting to " + databaseFile.getFullPathName();
    }

    db = handle;
    file = databaseFile;
    return {};
}

juce::int64 SqliteConnection::getTotalChanges() const
{
    return db != nullptr ? (juce::int64) sqlite3_total_changes64 (db) : 0;
}

// The connection's own commits leave this number unchanged, so it complements getTotalChanges. The
// column is read while the result set still holds its statement.
juce::int64 SqliteConnection::getDataVersion()
{
    auto rows = executeQuery ("PRAGMA data_version");
    return rows->next() ? (juce::int64) sqlite3_column_int64 (rows->getStatement(), 0) : -1;
}

void SqliteConnection::close()
{
    if (db == nullptr)
        return;

    // Result sets go first: sqlite3_close_v2 would otherwise keep the database open until their
    // last statement was finalised, and they would still point at this connection.
    detachResultsets();
    sqlite3_close_v2 (db);
    db = nullptr;
    file = juce::File();
}

int SqliteConnection::step (sqlite3_stmt* statement, int& errorCode, juce::String& errorText,
                            juce::int64* insertedRowId)
{
    sqlite3* handle = sqlite3_db_handle (statement);
    const EngineLock lock (handle);

    const int result = sqlite3_step (statement);
    // A row and the end of the rows both count as success, so the caller tells them apart by the
    // return value, not by errorCode.
    if (result == SQLITE_ROW || result == SQLITE_DONE)
    {
        errorCode = SQLITE_OK;
        if (insertedRowId != nullptr)
            *insertedRowId = (juce::int64) sqlite3_last_insert_rowid (handle);
        return result;
    }

    errorCode = result;
    errorText = engineMessage (handle);
    return result;
}

juce::String SqliteConnection::executeCommands (const juce::String& statementText, const Values& values)
{
    return run (statementText, values, nullptr);
}

juce::String SqliteConnection::executeInsert (const juce::String& statementText, const Values& values,
                                              juce::int64& insertedRowId)
{
    insertedRowId = 0;
    const auto result = run (statementText, values, &insertedRowId);
    if (result.isNotEmpty())
        insertedRowId = 0;
    return result;
}

juce::String SqliteConnection::run (const juce::String& statementText, const Values& values, juce::int64* insertedRowId)
{
    if (db == nullptr)
        return NOT_OPEN;

    int errorCode = SQLITE_OK;
    juce::String errorText;
    sqlite3_stmt* statement = prepare (db, statementText, values, errorCode, errorText);
    if (statement == nullptr)
        return errorText;

    // One step is enough for a statement that gives no rows. The failure message is already copied
    // into errorText when the statement is finalised.
    step (statement, errorCode, errorText, insertedRowId);
    sqlite3_finalize (statement);
    return errorCode == SQLITE_OK ? juce::String() : errorText;
}

std::unique_ptr<SqliteResultset> SqliteConnection::executeQuery (const juce::String& statementText,
                                                                 const Values& values)
{
    // These starting values describe a closed connection; they stay when prepare is skipped, so
    // the caller still gets a result set that reports failure.
    int errorCode = SQLITE_MISUSE;
    juce::String errorText = NOT_OPEN;
    sqlite3_stmt* statement = nullptr;

    if (db != nullptr)
        statement = prepare (db, statementText, values, errorCode, errorText);

    // Taken only after preparing, so the list is not locked while the engine works.
    const juce::ScopedLock lock (resultsetsLock);
    // The constructor is private and open to this class as a friend, which std::make_unique is
    // not.
    std::unique_ptr<SqliteResultset> resultset (new SqliteResultset (this, statement, errorCode, errorText));
    resultsets.add (resultset.get());
    return resultset;
}

bool SqliteConnection::tableExists (const juce::String& name)
{
    // The schema table also lists indexes, views and triggers, so one of those with this name
    // gives true as well.
    auto resultset = executeQuery ("SELECT name FROM sqlite_master WHERE name = ?", { name });
    return resultset->next() && resultset->getText (0).equalsIgnoreCase (name);
}

juce::String SqliteConnection::compactAndClose()
{
    if (db == nullptr)
        return NOT_OPEN;

    detachResultsets();
    // The result must be taken before close, since statements need the open handle.
    const auto result = executeCommands ("VACUUM");
    close();
    return result;
}

void SqliteConnection::detachResultsets()
{
    const juce::ScopedLock lock (resultsetsLock);
    // detach clears each result set's link back here, so its destructor later skips forget and the
    // list can be emptied in one go.
    for (int i = resultsets.size(); --i >= 0;)
        resultsets.getUnchecked (i)->detach();
    resultsets.clear();
}

void SqliteConnection::forget (SqliteResultset* resultset)
{
    const juce::ScopedLock lock (resultsetsLock);
    resultsets.removeFirstMatchingValue (resultset);
}
