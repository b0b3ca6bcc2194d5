#!/usr/bin/env bash
# The editor holds no SQL: it asks core/presets for every statement on the preset database. Run by ctest; prints
# every offending line and fails when there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

# Statements as this tree writes them (key words in capitals), and every way to reach the database itself.
statement='\b(SELECT\b.*\bFROM|INSERT +(OR +[A-Z]+ +)?INTO|REPLACE +INTO|UPDATE\b.*\bSET|DELETE +FROM|(CREATE|DROP|ALTER) +(TABLE|TRIGGER|INDEX|VIEW)|PRAGMA|VACUUM)\b'
access='\b(executeQuery|executeCommands|executeInsert|SqliteConnection|SqliteResultset|sqlite3[_a-z]*|TABLE_PRESETS|TABLE_DB_INFO)\b'

hits="$(grep -rnE --include='*.h' --include='*.cpp' -e "$statement" -e "$access" editor || true)"
if [ -n "$hits" ]; then
    echo "editor must leave SQL to core/presets:"
    echo "$hits"
    exit 1
fi
echo "no SQL in editor"
