/*
 * Provides the instantiation that the header's extern template declaration promises.
 */
#include "models/amps/engl/EnglPowerballCH2.h"

template class EnglChannel<EnglPowerballCH2, 3, 1, 0>;
