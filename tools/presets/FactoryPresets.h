#pragma once

// The 28 factory presets of the template database, one row each. The generator turns every row into the
// preset form of the sound-state document; everything a row does not name takes the value a new sound state has
// (amplifier and cabinet on, MIDI receive channel -1).
//
// Knob lists are in parameter index order. The parameter orders differ between models:
//   Presence, Master, Preamp, Bass, Middle, Treble   Bassman, Matchless, DR103, JTM45, Marshell800, MarshallSLP,
//                                                     DiezelVH4, Zubra51, EnglSavage120, MesaF100 (no Presence),
//                                                     Friedman100HBE, JCM900, EnglPowerball, Soldano, AmpegSVT
//   Presence, Master, Preamp, Bass, Treble           VoxAC30, BogerShiva
//   Presence (bright switch), Master, Bass, Middle, Treble   RolandJC120
//   Master, Preamp, Bass, Middle, Treble             FenderBlackface, OrangeAD30, each MesaF100 channel
//   Preamp, Master, Tone                             Tweed5E3
//   Tone1, PreAmp Volume1, PreAmp Volume2, Tone2     SuperbDual
//   clean: Presence, Master, Bass, Middle, Treble; lead: Presence, Master, Preamp, Bass, Middle, Treble   CarvinLegacy
//   Volume, Bass, Treble                             AmpageFlip, VoxyBass
//   Gain, Bass, Middle, Treble, Presence, Master     Rectifier
// Pedals: Enhancer (1002) GAIN, +3dB, BRIGHT; AffinityBoost (29) Gain, Treble, Volume, Bass; Green9 (3) DRIVE,
// TONE, LEVEL. Cabinet: presence shelf in dB, high cut in Hz, low cut in Hz. Delay: time, feedback, mix.
//
// Cleans keep the preamp low so they stay clean when dug into; crunch sits around the middle of the preamp range;
// the high-gain rows have the preamp well up, a tighter low cut and a darker high cut. A pedal that is off with an
// empty knob list was never touched in that preset, so applying it gives the pedal its defaults.

#include <vector>

namespace FactoryPresets
{
struct Amp
{
    int id;
    int channel;
    std::vector<double> knobs;
};

struct Cabinet
{
    int id;
    double presenceDb;
    double highCutHz;
    double lowCutHz;
};

struct Pedal
{
    int id;
    bool on;
    std::vector<double> knobs;
};

struct Delay
{
    bool on;
    double time = 0.5;
    double feedback = 0.5;
    double mix = 0.5;
};

struct Reverb
{
    bool on;
    double mix;
};

struct Preset
{
    int id;
    const char* name;
    const char* catalog;
    Amp amp;
    Cabinet cabinet;
    Pedal pedal;
    Delay delay;
    Reverb reverb;
};

constexpr bool ON = true;
constexpr bool OFF = false;

constexpr int ENHANCER = 1002;
constexpr int AFFINITY_BOOST = 29;
constexpr int GREEN9 = 3;

// The engine's sequence for table presets starts here, so the first preset a user adds gets id 37.
constexpr int SEQUENCE_VALUE = 36;

inline const std::vector<Preset>& all()
{
    // clang-format off
    static const std::vector<Preset> presets {
        // ---- Clean --------------------------------------------------------------------------------------------
        { 1, "Country Clean", "Clean",
          { 905, 0, { 0.84, 0.60, 0.18, 0.44, 0.23, 0.73 } },
          { 810, 7.08, 4400, 20 },
          { ENHANCER, ON, { 0.50, 0.00, 0.00 } },
          { OFF }, { ON, 0.20 } },
        { 2, "Blackface Clean", "Clean",
          { 908, 0, { 0.55, 0.30, 0.55, 0.40, 0.65 } },
          { 816, 3.00, 9000, 60 },
          { ENHANCER, ON, { 0.35, 0.00, 1.00 } },
          { OFF }, { OFF, 0.50 } },
        { 3, "Chief Clean", "Clean",
          { 906, 0, { 0.55, 0.50, 0.25, 0.50, 0.60, 0.62 } },
          { 813, 2.50, 8500, 50 },
          { ENHANCER, OFF, {} },
          { ON, 0.30, 0.25, 0.22 }, { OFF, 0.50 } },
        { 4, "Glacial Clean", "Clean",
          { 924, 1, { 0.70, 0.55, 0.22, 0.40, 0.72 } },
          { 815, 4.00, 12000, 70 },
          { AFFINITY_BOOST, ON, { 0.20, 0.60, 0.55, 0.45 } },
          { OFF }, { OFF, 0.50 } },
        { 5, "Highway Clean", "Clean",
          { 911, 1, { 0.60, 0.55, 0.28, 0.55, 0.45, 0.60 } },
          { 813, 2.00, 9500, 45 },
          { ENHANCER, OFF, {} },
          { ON, 0.45, 0.35, 0.25 }, { ON, 0.80 } },
        { 6, "Jazz Clean", "Clean",
          { 923, 1, { 0.00, 0.50, 0.62, 0.50, 0.38 } },
          { 806, -2.00, 6000, 40 },
          { ENHANCER, OFF, { 0.50, 0.00, 0.00 } },
          { OFF }, { ON, 0.24 } },
        { 7, "Dual Clean", "Clean",
          { 917, 2, { 0.55, 0.35, 0.30, 0.50 } },
          { 806, 1.50, 10000, 55 },
          { GREEN9, ON, { 0.15, 0.55, 0.55 } },
          { OFF }, { OFF, 0.50 } },
        { 8, "Gentle Clean", "Clean",
          { 903, 2, { 0.30, 0.55, 0.45 } },
          { 810, 0.00, 7000, 40 },
          { ENHANCER, ON, { 0.30, 0.00, 0.00 } },
          { OFF }, { OFF, 0.50 } },
        { 9, "Brit Clean", "Clean",
          { 902, 2, { 0.55, 0.50, 0.25, 0.45, 0.68 } },
          { 803, 3.50, 10500, 60 },
          { AFFINITY_BOOST, OFF, { 0.50, 0.50, 0.50, 0.50 } },
          { OFF }, { ON, 0.22 } },

        // ---- Crunch -------------------------------------------------------------------------------------------
        { 10, "Brit 45", "Crunch",
          { 904, 1, { 0.55, 0.60, 0.62, 0.50, 0.65, 0.60 } },
          { 804, 2.00, 8000, 70 },
          { ENHANCER, OFF, {} },
          { OFF }, { OFF, 0.50 } },
        { 11, "Brit 800", "Crunch",
          { 901, 1, { 0.60, 0.55, 0.70, 0.45, 0.70, 0.65 } },
          { 804, 2.50, 7500, 80 },
          { ENHANCER, OFF, {} },
          { ON, 0.35, 0.30, 0.20 }, { OFF, 0.50 } },
        { 12, "Brit SLP", "Crunch",
          { 912, 1, { 0.50, 0.60, 0.68, 0.55, 0.62, 0.58 } },
          { 804, 1.50, 7800, 75 },
          { ENHANCER, OFF, {} },
          { OFF }, { OFF, 0.50 } },
        { 13, "Juicy Drive", "Crunch",
          { 910, 2, { 0.50, 0.65, 0.60, 0.62, 0.52 } },
          { 807, 1.00, 7200, 70 },
          { ENHANCER, OFF, {} },
          { OFF }, { ON, 0.31 } },

        // ---- HiGain -------------------------------------------------------------------------------------------
        { 14, "Dizzy Dist", "HiGain",
          { 925, 0, { 0.55, 0.45, 0.82, 0.60, 0.45, 0.62 } },
          { 817, 2.00, 6500, 90 },
          { ENHANCER, OFF, {} },
          { ON, 0.40, 0.30, 0.18 }, { OFF, 0.50 } },
        { 15, "Zubra Dist", "HiGain",
          { 913, 0, { 0.58, 0.48, 0.85, 0.62, 0.40, 0.66 } },
          { 817, 2.50, 6800, 95 },
          { ENHANCER, OFF, {} },
          { OFF }, { OFF, 0.50 } },
        { 16, "Engle Rock", "HiGain",
          { 920, 1, { 0.55, 0.50, 0.75, 0.58, 0.55, 0.60 } },
          { 802, 1.50, 7000, 85 },
          { ENHANCER, ON, { 0.60, 1.00, 0.00 } },
          { OFF }, { OFF, 0.50 } },
        { 17, "Smooth Drive", "HiGain",
          { 919, 1, { 0.50, 0.45, 0.55, 0.50, 0.55, 0.50, 0.70, 0.52, 0.58, 0.48 } },
          { 811, 1.00, 6200, 80 },
          { GREEN9, ON, { 0.20, 0.45, 0.70 } },
          { OFF }, { ON, 0.22 } },
        { 18, "Fryman Dist", "HiGain",
          { 916, 1, { 0.60, 0.50, 0.78, 0.52, 0.62, 0.64 } },
          { 807, 2.00, 7000, 90 },
          { ENHANCER, ON, { 0.55, 0.00, 1.00 } },
          { OFF }, { ON, 0.18 } },
        { 19, "Legendary Solo", "HiGain",
          { 914, 1, { 0.00, 0.50, 0.50, 0.50, 0.55, 0.62, 0.55, 0.88, 0.55, 0.68, 0.58 } },
          { 807, 3.00, 6800, 85 },
          { ENHANCER, OFF, {} },
          { ON, 0.55, 0.40, 0.28 }, { ON, 0.34 } },
        { 20, "Brit 900", "HiGain",
          { 918, 1, { 0.58, 0.52, 0.80, 0.55, 0.60, 0.62 } },
          { 804, 2.00, 7200, 85 },
          { ENHANCER, ON, { 0.50, 0.00, 0.00 } },
          { OFF }, { ON, 0.28 } },
        { 21, "Power Dist", "HiGain",
          { 922, 2, { 0.55, 0.48, 0.86, 0.60, 0.42, 0.63 } },
          { 802, 2.50, 6500, 100 },
          { AFFINITY_BOOST, ON, { 0.15, 0.55, 0.70, 0.40 } },
          { OFF }, { ON, 0.29 } },
        { 22, "Sunset Rock", "HiGain",
          { 907, 2, { 0.55, 0.55, 0.72, 0.50, 0.60, 0.58 } },
          { 821, 2.00, 7500, 80 },
          { ENHANCER, OFF, {} },
          { OFF }, { ON, 0.22 } },

        // ---- Bass ---------------------------------------------------------------------------------------------
        { 23, "Classic Rock Bass", "Bass",
          { 926, 0, { 0.40, 0.55, 0.45, 0.65, 0.55, 0.45 } },
          { 808, 0.00, 5000, 30 },
          { AFFINITY_BOOST, ON, { 0.25, 0.45, 0.55, 0.60 } },
          { OFF }, { OFF, 0.50 } },
        { 24, "Rock Fusion Bass", "Bass",
          { 926, 0, { 0.60, 0.50, 0.35, 0.55, 0.40, 0.65 } },
          { 812, 2.00, 8000, 25 },
          { ENHANCER, ON, { 0.45, 0.00, 1.00 } },
          { OFF }, { OFF, 0.50 } },
        { 25, "Dirty Rock Bass", "Bass",
          { 926, 0, { 0.50, 0.50, 0.70, 0.62, 0.60, 0.50 } },
          { 812, 1.00, 6000, 35 },
          { AFFINITY_BOOST, ON, { 0.65, 0.50, 0.50, 0.55 } },
          { OFF }, { OFF, 0.50 } },
        { 32, "60s Bass", "Bass",
          { 932, 0, { 0.55, 0.65, 0.35 } },
          { 810, -1.50, 4500, 25 },
          { ENHANCER, ON, { 0.40, 1.00, 0.00 } },
          { OFF }, { OFF, 0.50 } },
        { 33, "UK Retro Bass", "Bass",
          { 935, 0, { 0.55, 0.58, 0.55 } },
          { 808, 0.50, 5500, 30 },
          { ENHANCER, ON, { 0.45, 0.00, 0.00 } },
          { OFF }, { OFF, 0.50 } },

        // ---- HiGain, added after the bass presets -------------------------------------------------------------
        { 34, "Rector Power", "HiGain",
          { 931, 0, { 0.85, 0.62, 0.38, 0.65, 0.58, 0.45 } },
          { 807, 2.00, 6600, 95 },
          { GREEN9, ON, { 0.10, 0.55, 0.75 } },
          { OFF }, { ON, 0.20 } },
    };
    // clang-format on
    return presets;
}
} // namespace FactoryPresets
