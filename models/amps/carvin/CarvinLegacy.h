#pragma once

#include "models/framework/MultiChannelProcessor.h"

// Two channels in the split layout: the clean channel's five parameters, then the lead channel's six.
class CarvinLegacy : public MultiChannelProcessor
{
public:
    // Built complete: CarvinLegacyCLN, then CarvinLeadCH, with the clean channel current.
    CarvinLegacy();

    // The clean channel's "Presence" starts at 0, every other parameter at 0.5.
    float getDefaultParameter (int index) override;
};
