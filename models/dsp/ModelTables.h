#pragma once

// Read-only tables shared by every model: the oversampler's window and the knob tapers.
// Taper tables hold 256 values and are read with tableIndex(): trunc(v * 255), limited to 0..255.
namespace ModelTables
{
constexpr int TAPER_TABLE_SIZE = 256;
constexpr int WINDOW_SIZE = 40;

// 40-point Hamming window, 0.08 at both ends.
const float* hanmmingWin();

const float* A25();          // 0.5 x + 0.5 x^7, x = (i - 2) / 251
const float* B25();          // x = (i - 2) / 251
const float* B25v2();        // 0.6 + 0.4 i / 255
const float* A25v3();        // tabulated bass taper
const float* volumelineAB(); // 0.8 x + 0.2 x^7, x = (i - 2) / 251
const float* gainTab();      // 0.5 x + 0.5 x^7, x = (i - 1) / 253
const float* toneTab();      // falling half cosine

// trunc(v * 255) in single precision, limited to 0..255 (NaN reads entry 0).
int tableIndex (float v) noexcept;

inline float lookup (const float* table, float v) noexcept { return table[tableIndex (v)]; }
} // namespace ModelTables
