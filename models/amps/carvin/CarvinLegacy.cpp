/*
 * Assembles the amp by appending the clean channel before the lead one, so index 0 then selects
 * clean.
 */
#include "models/amps/carvin/CarvinLegacy.h"

#include "models/amps/carvin/CarvinLeadCH.h"
#include "models/amps/carvin/CarvinLegacyCLN.h"

CarvinLegacy::CarvinLegacy()
{
    addChannel (std::make_unique<CarvinLegacyCLN>());
    addChannel (std::make_unique<CarvinLeadCH>());
    switchToProcessor (0);
}

float CarvinLegacy::getDefaultParameter (int index) { return index == 0 ? 0.0f : 0.5f; }
