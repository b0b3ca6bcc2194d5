#pragma once

#include <juce_core/juce_core.h>

struct sqlite3_stmt;
class SqliteConnection;

// One prepared query and the rows it gives, handed out by SqliteConnection::executeQuery; the caller owns it.
// A result set that outlives its connection's close is disarmed by the connection (its statement finalised),
// so deleting it afterwards is still safe.
class SqliteResultset
{
public:
    virtual ~SqliteResultset();

    SqliteResultset (const SqliteResultset&) = delete;
    SqliteResultset& operator= (const SqliteResultset&) = delete;

    // False when there was no connection or the statement could not be prepared; the error text says why.
    bool hasStatement() const { return statement != nullptr; }
    sqlite3_stmt* getStatement() const { return statement; }

    // Steps to the next row: true when there is one. At the end of the rows it gives false and leaves the error
    // empty; a failed step gives false and sets the error text and code.
    bool next();

    int getInt (int column) const;
    // UTF-8 text of a column of the current row; NULL reads as empty.
    juce::String getText (int column) const;
    // The same text as its bytes, without a terminating zero: a copy, without the character by character walk a
    // String makes of it.
    juce::MemoryBlock getTextBytes (int column) const;

    // The engine's message after a failed preparation or step; empty while nothing failed.
    const juce::String& getErrorText() const { return errorText; }
    // The engine's result code of that failure (SQLITE_OK while nothing failed).
    int getErrorCode() const { return errorCode; }
    bool failed() const { return errorCode != 0; }

private:
    friend class SqliteConnection;

    SqliteResultset (SqliteConnection* owner, sqlite3_stmt* preparedStatement, int code, const juce::String& error);
    // Called by the connection when it closes: the statement goes, and the connection is forgotten.
    void detach();

    SqliteConnection* connection;
    sqlite3_stmt* statement;
    juce::String errorText;
    int errorCode;
};
