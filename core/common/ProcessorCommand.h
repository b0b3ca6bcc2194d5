#pragma once

// Command messages the processor side posts to its editor.
enum ProcessorCommand
{
    COMMAND_MIDI_LEARNED = 1,   // to the MIDI settings dialog: a controller number was learned
    COMMAND_STATE_REPLACED = 3, // the whole sound state was replaced: refresh every control
    COMMAND_OUTPUT_GAIN = 4,    // the output gain was changed by MIDI
    COMMAND_IR_LOADED = 5,      // an impulse response was installed
    COMMAND_STATE_EDITED = 7    // the state was edited
};
