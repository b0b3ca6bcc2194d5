/*
 * Instantiates the chain with three sections before the clipper and three last.
 */
#include "models/amps/engl/EnglPowerballCH3.h"

template class EnglChannel<EnglPowerballCH3, 3, 0, 3>;
