#pragma once

#include "models/framework/MultiChannelProcessor.h"

// Two drive channels in the split layout: channel 1's five parameters, then channel 2's.
class MesaF100 : public MultiChannelProcessor
{
public:
    // Built complete: MesaF100CH1, then MesaF100CH2, with the first current.
    MesaF100();
};
