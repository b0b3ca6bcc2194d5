#pragma once

#include "core/catalogue/EffectListItem.h"

// Told about every click on a cell of an effect grid, with the cell's catalogue entry (owned by the catalogue).
class EffectSelectListener
{
public:
    virtual ~EffectSelectListener() = default;
    virtual void effectSelected (EffectListItem* item) = 0;
};
