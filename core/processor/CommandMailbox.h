#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// The commands (3, 4, 5 or 7) waiting for the message thread to hand them to the editor. Any thread posts
// without allocating or posting anything: the command is marked pending with its place in the order of commands,
// and the message thread takes every pending one in that order (a 3 before a 7 sent after it, a 7 sent before a
// 3 ahead of it); several of one kind waiting count once. (Posting a message allocates on Linux whenever the
// queue was empty.)
class CommandMailbox
{
public:
    static constexpr int SLOTS = 8; // commands 1 to SLOTS - 1

    // Marks the command pending; under the editor message lock when `locked`. Commands out of range are dropped.
    void post (int command, bool locked);

    // True while a command waits.
    bool hasPending() const noexcept;

    // Message thread: the pending commands, oldest first, each taken once.
    struct Taken
    {
        int commands[SLOTS] {};
        int count = 0;
    };
    Taken take();

    // Held by the processor and the editor while they post command messages 3 and 7 to the editor.
    juce::CriticalSection& getEditorMessageLock() noexcept { return editorMessageLock; }

private:
    juce::CriticalSection editorMessageLock;
    // Per command, 0 or the number in the order of commands it was last sent with.
    std::atomic<unsigned> pendingCommands[SLOTS] {};
    std::atomic<unsigned> commandsSent { 0 };
};
