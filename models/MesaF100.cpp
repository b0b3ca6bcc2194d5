/*
 * Adds two channel processors, then switches to index 0.
 */
#include "MesaF100.h"

#include "MesaF100CH1.h"
#include "MesaF100CH2.h"

MesaF100::MesaF100()
{
    addChannel (std::make_unique<MesaF100CH1>());
    addChannel (std::make_unique<MesaF100CH2>());
    switchToProcessor (0);
}
