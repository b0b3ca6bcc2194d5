#pragma once

#include "editor/ComponentIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A control's parameter index lives in its component property PARAM_ID; a control without one counts as -1,
// which the handlers ignore.
namespace ParamId
{
inline int get (const juce::Component& control)
{
    return static_cast<int> (control.getProperties().getWithDefault (IDENT_PARAM_ID, -1));
}

inline void set (juce::Component& control, int paramId) { control.getProperties().set (IDENT_PARAM_ID, paramId); }
} // namespace ParamId
