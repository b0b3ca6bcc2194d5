// The pedals are driven as the noise gate is, through the effect tests' helpers: they serve here unchanged.
#include "../effects/EffectTestUtils.cpp"
