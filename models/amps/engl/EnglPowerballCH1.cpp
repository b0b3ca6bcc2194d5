/*
 * Compiles the shared Engl chain once for this channel's constants.
 */
#include "models/amps/engl/EnglPowerballCH1.h"

template class EnglChannel<EnglPowerballCH1, 3, 1, 0>;
