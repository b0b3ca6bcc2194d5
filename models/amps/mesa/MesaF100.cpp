/*
 * Appends both drive channels in parameter order, then makes the first one current.
 */
#include "models/amps/mesa/MesaF100.h"

#include "models/amps/mesa/MesaF100CH1.h"
#include "models/amps/mesa/MesaF100CH2.h"

MesaF100::MesaF100()
{
    addChannel (std::make_unique<MesaF100CH1>());
    addChannel (std::make_unique<MesaF100CH2>());
    switchToProcessor (0);
}
