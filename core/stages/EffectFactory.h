#pragma once

#include "models/framework/IAudioProcessor.h"

#include <memory>
#include <vector>

// The amplifier model factory: a new model for an amplifier id (901 to 935; every other id from 901 up gives
// the default amplifier), the fixed equaliser for -1 and the noise gate for -2. Null for any other id.
std::unique_ptr<IAudioProcessor> createEffectInstance (int id);

// The amplifier ids that build a model of their own; every other id from 901 up builds the default amplifier.
const std::vector<int>& ampIdsWithOwnModel();

// The id whose model createEffectInstance builds for this id: the id itself when it has a model of its own (-1 and
// -2 included), 901 for any other id from 901 up, 0 for an id that builds nothing.
int effectModelIdOf (int id);
