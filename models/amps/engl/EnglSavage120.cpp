/*
 * Instantiates the nine-section front chain here, so files including the header need not.
 */
#include "models/amps/engl/EnglSavage120.h"

template class EnglChannel<EnglSavage120, 9, 0, 3>;
