/*
 * Posting and taking meet in one atomic number per command: post() writes it, take() swaps it for
 * 0 and sorts what it took by age.
 */
#include "core/processor/CommandMailbox.h"

#include <utility>

// Sending a command again overwrites its number, so 3, 7, 3 is taken as 7, 3.
void CommandMailbox::post (int command, bool locked)
{
    if (command <= 0 || command >= SLOTS)
        return;

    // Numbered from 1: 0 means nothing pending.
    const auto mark = [this, command] { pendingCommands[command].store (commandsSent.fetch_add (1) + 1); };
    if (locked)
    {
        const juce::ScopedLock guard (editorMessageLock);
        mark();
    }
    else
    {
        mark();
    }
}

bool CommandMailbox::hasPending() const noexcept
{
    for (const auto& pending : pendingCommands)
        if (pending.load() != 0)
            return true;
    return false;
}

CommandMailbox::Taken CommandMailbox::take()
{
    struct Pending
    {
        unsigned order;
        int command;
    };
    Pending pending[SLOTS];
    // A command posted after its slot was exchanged stays for the next take().
    int count = 0;
    for (int command = 1; command < SLOTS; ++command)
        if (const unsigned order = pendingCommands[command].exchange (0); order != 0)
            pending[count++] = { order, command };

    // Oldest first. Ages from the latest number, so the counter may wrap round.
    const unsigned latest = commandsSent.load();
    // `latest` is read after the exchanges, so no number taken is newer: with latest 2, number
    // 4294967295 has age 3 and precedes number 1, age 1.
    const auto olderThan = [latest] (const Pending& a, const Pending& b) {
        return latest - a.order > latest - b.order;
    };
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && olderThan (pending[j], pending[j - 1]); --j)
            std::swap (pending[j], pending[j - 1]);

    Taken taken;
    for (int i = 0; i < count; ++i)
        taken.commands[taken.count++] = pending[i].command;
    return taken;
}
