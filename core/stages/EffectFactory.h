#pragma once

#include "models/framework/IAudioProcessor.h"

#include <memory>
#include <vector>

// The amplifier model factory: a new model for an amplifier id (901 to 935; every other id from 901 up gives
// the default amplifier), the fixed equaliser for -1 and the noise gate for -2. Null for any other id.
std::unique_ptr<IAudioProcessor> createEffectInstance (int id);

// The amplifier ids that build a model of their own; every other id from 901 up builds the default amplifier.
const std::vector<int>& ampIdsWithOwnModel();
