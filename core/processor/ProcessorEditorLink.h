#pragma once

#include "core/common/ProcessorCommand.h"

// What the processor needs to know of its own editor. The processor posts its command messages only to an
// active editor that is one of these; any other editor gets nothing.
class ProcessorEditorLink
{
public:
    virtual ~ProcessorEditorLink() = default;

    // True while the editor's impulse-response panel exists.
    virtual bool hasImpulseResponsePanel() const = 0;
};
