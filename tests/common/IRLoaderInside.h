#pragma once

// What the impulse-response stage keeps to itself, for the tests that look at its convolvers, filters and glides,
// or give it a device without preparing it.

#include "core/stages/IRLoader.h"

struct IRLoaderInside
{
    static IRConvolver& left (IRLoader& loader) noexcept { return loader.convolverL; }
    static IRConvolver& right (IRLoader& loader) noexcept { return loader.convolverR; }
    static const IIRDuplicator& hiCutFilter (const IRLoader& loader) noexcept { return loader.hiCutFilter; }
    static const IIRDuplicator& lowCutFilter (const IRLoader& loader) noexcept { return loader.lowCutFilter; }
    // Where the glides have got to.
    static float currentHiCut (const IRLoader& loader) noexcept { return loader.currentHiCut; }
    static float currentLowCut (const IRLoader& loader) noexcept { return loader.currentLowCut; }
    static bool levelIsSmoothing (const IRLoader& loader) noexcept { return loader.levelGain.isSmoothing(); }
    static const IRDataLoadListener* listener (const IRLoader& loader) noexcept { return loader.listener; }
    // The rate and block size a preparation would leave, without preparing.
    static void setDevice (IRLoader& loader, float rate, int blockSize) noexcept
    {
        loader.hostSampleRate = rate;
        loader.blockSize = blockSize;
    }
};
