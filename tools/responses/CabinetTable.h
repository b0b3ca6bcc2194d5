#pragma once

// The 33 built-in speaker-cabinet responses, one row each: 12 for the user's impulse-response folder and the 21
// cabinets of the cabinet stage. The kind of enclosure and the speaker size give each response its general
// shape (ResponseSynthesis.cpp); the voicing numbers of a row give the cabinet its own character.
//
//   lowHz, lowQ      the low resonance of speaker and box: closed boxes are tight (Q above 1) around 80 to 120 Hz,
//                    open backs loose, bass cabinets lower
//   breakUp, breakUpDb   scale of the size's cone break-up frequencies (1 = typical for the size) and the height of
//                    the main break-up peak
//   midDb            low-mid body around 650 Hz: a bump for the British voices, a scoop for the American ones
//   rollOff          scale of the size's high roll-off frequency
//   micMs, micGain   the microphone's short reflection (delay in milliseconds, relative level): a comb over the
//                    upper range that differs from cabinet to cabinet

namespace CabinetTable
{
enum class Archive
{
    userFolder, // "Impulse Responses/<name>.wav" in the impulse-response folder archive
    cabinets    // "<name>.wav" in the cabinet archive
};

enum class Enclosure
{
    openBack,   // combos: the rear wave cancels part of the low end
    closedBack, // sealed guitar cabinets
    bass        // sealed bass cabinets: deeper low end, earlier high roll-off
};

struct Cabinet
{
    const char* name;
    Archive archive;
    int length; // samples at 48000 Hz
    Enclosure enclosure;
    int inches;   // speaker size
    int speakers; // number of speakers
    double lowHz, lowQ;
    double breakUp, breakUpDb;
    double midDb;
    double rollOff;
    double micMs, micGain;
};

constexpr int SAMPLE_RATE = 48000;

using A = Archive;
using E = Enclosure;

// The cabinet archive's rows are in cabinet id order, 801 to 821. Its lengths add up so that the stored archive
// is 54606 bytes long.
constexpr Cabinet CABINETS[] = {
    // clang-format off
    // name                  archive         len  enclosure        in n  lowHz   lowQ  brkUp  brkDb  midDb   roll  micMs   micG
    { "Area 51 2x12",         A::userFolder,  1104, E::closedBack, 12, 2,   112,  1.10,  1.04,   6.0,   1.0,  1.00,  0.38,  0.30 },
    { "Black Twin 2x12",      A::userFolder,   912, E::openBack,   12, 2,    96,  0.76,  1.10,   5.0,  -2.0,  1.16,  0.52,  0.18 },
    { "British Green 4x12",   A::userFolder,  1440, E::closedBack, 12, 4,   102,  1.20,  0.82,   5.5,   2.5,  0.84,  0.44,  0.18 },
    { "Dizzle V30 4x12",      A::userFolder,   927, E::closedBack, 12, 4,    96,  1.35,  1.14,   7.5,  -0.5,  1.00,  0.24,  0.22 },
    { "Dumbell 4x12",         A::userFolder,  1447, E::closedBack, 12, 4,   104,  1.15,  0.92,   4.0,   1.5,  0.92,  0.62,  0.26 },
    { "Fridge 8x10",          A::userFolder,  1440, E::bass,       10, 8,    57,  1.00,  0.98,   2.5,  -0.5,  0.90,  0.60,  0.22 },
    { "German V30 4x12",      A::userFolder,  1440, E::closedBack, 12, 4,    94,  1.30,  0.98,   6.5,  -1.0,  1.02,  0.21,  0.16 },
    { "Highway Vintage 4x12", A::userFolder,  1440, E::closedBack, 12, 4,    86,  1.20,  0.96,   4.0,  -3.0,  1.12,  0.70,  0.30 },
    { "Jazz Clean 2x12",      A::userFolder,  1019, E::openBack,   12, 2,    86,  0.82,  0.96,   2.5,  -1.0,  1.00,  0.62,  0.14 },
    { "USA King 4x12",        A::userFolder,  1440, E::closedBack, 12, 4,    84,  1.40,  1.04,   5.5,  -4.0,  1.04,  0.45,  0.21 },
    { "Voxy 30 2x12",         A::userFolder,  1440, E::openBack,   12, 2,   108,  0.72,  1.20,   6.5,   2.5,  1.04,  0.27,  0.24 },
    { "Worker 4x10",          A::userFolder,  1144, E::bass,       10, 4,    66,  0.95,  0.96,   2.5,   2.0,  0.96,  0.45,  0.25 },

    { "DARK LUX 1x12",        A::cabinets,     930, E::openBack,   12, 1,   120,  0.75,  1.04,   5.0,   1.5,  0.95,  0.28,  0.20 },
    { "GER V30 4x12",         A::cabinets,    1350, E::closedBack, 12, 4,    95,  1.35,  1.12,   7.0,  -1.0,  0.96,  0.42,  0.26 },
    { "VOXY TB 2x12",         A::cabinets,     980, E::openBack,   12, 2,   105,  0.70,  1.18,   6.0,   2.0,  1.05,  0.22,  0.25 },
    { "BRIT TRAD 4x12",       A::cabinets,    1300, E::closedBack, 12, 4,   100,  1.25,  0.86,   4.5,   1.0,  0.90,  0.52,  0.12 },
    { "WORK MAN 4x10",        A::cabinets,    1320, E::bass,       10, 4,    62,  1.05,  1.04,   3.5,   0.0,  1.04,  0.30,  0.18 },
    { "JAZZ TWIN 2x12",       A::cabinets,    1010, E::openBack,   12, 2,    84,  0.90,  1.02,   3.5,   0.5,  1.08,  0.30,  0.26 },
    { "USA RECT 4x12",        A::cabinets,    1400, E::closedBack, 12, 4,    82,  1.45,  1.04,   7.0,  -2.5,  1.06,  0.30,  0.24 },
    { "MK BASS 2x10",         A::cabinets,    1180, E::bass,       10, 2,    70,  0.95,  1.05,   3.5,   2.0,  1.08,  0.25,  0.22 },
    { "FREE CAB 2x12",        A::cabinets,    1110, E::closedBack, 12, 2,   118,  1.05,  0.96,   5.0,  -0.5,  0.94,  0.28,  0.22 },
    { "BASE MAN 2x12",        A::cabinets,    1020, E::openBack,   12, 2,    95,  0.85,  0.95,   4.0,   0.5,  1.00,  0.45,  0.20 },
    { "AREA 65 4x12",         A::cabinets,    1240, E::closedBack, 12, 4,   106,  1.15,  0.88,   4.0,   3.0,  0.96,  0.30,  0.26 },
    { "BIG SV 8x10",          A::cabinets,    1465, E::bass,       10, 8,    52,  1.10,  1.04,   3.5,  -2.0,  0.98,  0.36,  0.16 },
    { "HIWY VINT 4x12",       A::cabinets,    1312, E::closedBack, 12, 4,    90,  1.25,  1.00,   5.0,  -2.0,  1.00,  0.50,  0.20 },
    { "ADAM TOP 4x10",        A::cabinets,    1240, E::bass,       10, 4,    68,  0.90,  1.10,   4.0,   0.0,  1.15,  0.20,  0.24 },
    { "BOG V30 4x12",         A::cabinets,    1360, E::closedBack, 12, 4,   104,  1.25,  1.22,   5.5,   1.0,  1.08,  0.34,  0.20 },
    { "SILV TWIN 2x12",       A::cabinets,     960, E::openBack,   12, 2,    92,  0.75,  1.10,   4.5,  -2.5,  1.12,  0.40,  0.22 },
    { "DIZZ V30 4x12",        A::cabinets,    1380, E::closedBack, 12, 4,    91,  1.40,  1.06,   8.0,  -2.0,  1.08,  0.58,  0.22 },
    { "ALU BASS 4x10",        A::cabinets,    1270, E::bass,       10, 4,    65,  1.10,  1.15,   4.5,  -1.5,  1.20,  0.30,  0.16 },
    { "ADAM BTM 1x15",        A::cabinets,    1440, E::bass,       15, 1,    48,  0.95,  1.00,   3.0,   1.5,  1.00,  0.65,  0.15 },
    { "BRIT JUBY 2x12",       A::cabinets,    1060, E::closedBack, 12, 2,   110,  1.05,  0.92,   5.5,   2.5,  0.93,  0.26,  0.18 },
    { "GER TRIP 4x12",        A::cabinets,    1350, E::closedBack, 12, 4,    88,  1.35,  1.02,   6.0,  -3.0,  0.88,  0.62,  0.20 },
    // clang-format on
};
} // namespace CabinetTable
