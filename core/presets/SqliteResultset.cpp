/*
 * Steps a prepared statement and copies out columns of its current row, giving zero or empty
 * values when there is no statement. The statement is finalised once, either by the destructor or
 * by the connection's detach.
 */
#include "core/presets/SqliteResultset.h"

#include "core/presets/SqliteConnection.h"

#include <sqlite3.h>

SqliteResultset::SqliteResultset (SqliteConnection* owner, sqlite3_stmt* preparedStatement, int code,
                                  const juce::String& error)
    : connection (owner), statement (preparedStatement), errorText (error), errorCode (code)
{
}

SqliteResultset::~SqliteResultset()
{
    // Off the connection's list first, so a close cannot finalise the statement a second time.
    if (connection != nullptr)
        connection->forget (this);

    if (statement != nullptr)
        sqlite3_finalize (statement);
}

void SqliteResultset::detach()
{
    if (statement != nullptr)
        sqlite3_finalize (statement);

    // With both pointers null, next and the getters give empty answers and the destructor has
    // nothing left to release.
    statement = nullptr;
    connection = nullptr;
}

bool SqliteResultset::next()
{
    if (statement == nullptr)
        return false;

    // A loop on next ends the same way at the last row and on an error; failed() tells which.
    return SqliteConnection::step (statement, errorCode, errorText) == SQLITE_ROW;
}

int SqliteResultset::getInt (int column) const
{
    return statement != nullptr ? sqlite3_column_int (statement, column) : 0;
}

juce::MemoryBlock SqliteResultset::getTextBytes (int column) const
{
    if (statement == nullptr)
        return {};
    // Text is fetched before its size, so the byte count refers to the UTF-8 form.
    const auto* text = sqlite3_column_text (statement, column);
    if (text == nullptr)
        return {};
    return { text, (size_t) sqlite3_column_bytes (statement, column) };
}

juce::String SqliteResultset::getText (int column) const
{
    if (statement == nullptr)
        return {};

    const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
    if (text == nullptr)
        return {};

    return juce::String::fromUTF8 (text, sqlite3_column_bytes (statement, column));
}
