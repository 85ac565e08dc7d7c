// The fixed tables of what a train is made of: the car sets, the tenders, the set each engine
// brings along and the subway browsing order.
//
// Indices are roster indices (0..69) and car-set indices (0..54); every table keyed by them has
// a row for each index or a default row, so a lookup never needs a chain of ifs.
#pragma once

#include <array>
#include <string_view>

namespace fp::train {

// Number of engines in the roster.
inline constexpr int kRosterSize = 70;
// Number of car sets.
inline constexpr int kCarSetCount = 55;
// Number of tender (and B unit) objects.
inline constexpr int kTenderCount = 15;

// One car set: its scene name and whether it makes a freight train.
struct CarSetRow {
  std::string_view name;  // the scene object list's name
  bool freight;           // freight cars: no passenger doors
};

// The car sets by car-set index.
inline constexpr std::array<CarSetRow, kCarSetCount> kCarSets{{
    {"RussianCoachesBlue", false},   {"FreightCars", true},          {"Subways", false},
    {"RussianCoachesRed", false},    {"RussianCoachesGreen", false}, {"AmtrakCoaches", false},
    {"RussianCoachesYellow", false}, {"PendolinoCoaches", false},    {"TubeStock1973", false},
    {"UnionPacificBoxCars", true},   {"CPRailBoxCars", true},        {"PathPA5", false},
    {"FreightCarsBNSF", true},       {"AutoRackCars", true},         {"TreeRackCars", true},
    {"OilCars", true},               {"FlatCars", true},             {"OreCars", true},
    {"TGVCars", false},              {"BoxCarsRed", true},           {"WhiteTankCars", true},
    {"FlatBedTractors", true},       {"WagonGreen", false},          {"WagonYellow", false},
    {"ThomasCoaches", false},        {"KidsCrane", false},           {"RegioPanther", false},
    {"X72500", false},               {"EmptyCars", false},           {"WagonBlue", false},
    {"Crane", true},                 {"Metrovagonmash", false},      {"CTA5000", false},
    {"RussianCoachesIndian", false}, {"BombardierTalent", false},    {"ICC225", false},
    {"AcelaExpress", false},         {"SP4449Cars", false},          {"CSXCars", true},
    {"SantaFeCars", false},          {"DoubleStackCars", true},      {"DoubleStackCarsRandom", true},
    {"FreightMix2", true},           {"GrainCarMix1", true},         {"BeamFlatCars", false},
    {"SmallCars", false},            {"WagonBlueStripe", false},     {"FlatCarsWithBeams", false},
    {"ShinkansenCars", false},       {"PacificSurflinerCars", false}, {"PacificSurflinerCarsAlt", false},
    {"FreightMix3", true},           {"WagonRedStripe", false},      {"IndianCoaches1", false},
    {"IndianFreightMix1", false},
}};

// The freight sets in the order the passenger test looks at them; the first one shown decides.
inline constexpr std::array<int, 19> kFreightTestOrder{1,  9,  14, 16, 13, 19, 20, 15, 21, 30,
                                                       17, 12, 10, 38, 40, 41, 42, 43, 51};

// The tender objects by tender slot.
inline constexpr std::array<std::string_view, kTenderCount> kTenderNames{
    "Tender",         "TenderGreen",    "EmdF9B",      "TenderMalard",    "TenderNYCHudson",
    "TenderChallenger", "TenderBaldwin", "TenderNorthern", "ToyTenderBlue", "ToyTenderGreen",
    "ToyTenderRed",   "TenderJClass484", "EmdF9BUP",   "TenderMogul",     "TenderSP4449",
};

// No tender / no preset.
inline constexpr int kNone = -1;

// Per engine: the tender slot it runs with (kNone: none) and the car-set index stored before the
// car step (the set shown is one higher; 99 wraps to set 0; kNone leaves the index as it is).
struct EngineConsistRow {
  int tender;
  int carPreset;
};

// By roster index.
inline constexpr std::array<EngineConsistRow, kRosterSize> kEngineConsist{{
    /* 0 GE70 */ {kNone, 14},        /* 1 C36 */ {kNone, 18},
    /* 2 Steam444 */ {0, 3},         /* 3 CHS4 */ {kNone, 2},
    /* 4 TGM3 */ {kNone, 19},        /* 5 SD40 */ {kNone, 40},
    /* 6 PrussianT18 */ {kNone, 3},  /* 7 TEP70 */ {kNone, 2},
    /* 8 EP1 */ {kNone, 45},         /* 9 SD70 */ {kNone, 8},
    /* 10 Dash9 */ {kNone, 0},       /* 11 WDP4 */ {kNone, 52},
    /* 12 FlyingScotsman */ {1, 21}, /* 13 R160 */ {kNone, 1},
    /* 14 TE7 */ {kNone, 99},        /* 15 GP30 */ {kNone, 9},
    /* 16 P42 */ {kNone, 4},         /* 17 HudsonNY */ {4, 21},
    /* 18 390 */ {kNone, 6},         /* 19 1995TubeStock */ {kNone, 7},
    /* 20 PathPA5 */ {kNone, 10},    /* 21 ALCORSC3 */ {kNone, 20},
    /* 22 SD7 */ {kNone, 29},        /* 23 ES44DC */ {kNone, 39},
    /* 24 F9 */ {2, 5},              /* 25 Malard */ {3, 99},
    /* 26 ALCOC420 */ {kNone, 15},   /* 27 TGV */ {kNone, 17},
    /* 28 Challenger */ {5, 99},     /* 29 060 */ {kNone, 22},
    /* 30 460 */ {6, 13},            /* 31 484 */ {7, 3},
    /* 32 toy */ {kNone, 23},        /* 33 toy */ {9, 23},
    /* 34 toy */ {10, 24},           /* 35 toy */ {8, 23},
    /* 36 toy */ {kNone, 23},        /* 37 toy */ {kNone, 24},
    /* 38 RegioPanter */ {kNone, 25}, /* 39 GG1 */ {kNone, 99},
    /* 40 toy */ {kNone, kNone},     /* 41 SteamJ464 */ {11, 2},
    /* 42 F9 UP */ {12, 8},          /* 43 X72500 */ {kNone, 26},
    /* 44 X73500 */ {kNone, 27},     /* 45 GP38 */ {kNone, 9},
    /* 46 Mogul */ {13, 99},         /* 47 Metrovagonmash */ {kNone, 30},
    /* 48 CTA */ {kNone, 31},        /* 49 WAP7 */ {kNone, 32},
    /* 50 BombardierTalent */ {kNone, 33}, /* 51 ICC225 */ {kNone, 34},
    /* 52 Acela */ {kNone, 35},      /* 53 SP4449 */ {14, 36},
    /* 54 GEAC4400CW */ {kNone, 37}, /* 55 SantaFeE1 */ {kNone, 38},
    /* 56 BRClass66 */ {kNone, 41},  /* 57 ST44700 */ {kNone, 3},
    /* 58 E2Class */ {kNone, 21},    /* 59 GP9 */ {kNone, 42},
    /* 60 StephensonRocket */ {kNone, 44}, /* 61 ES44DC NS */ {kNone, 43},
    /* 62 HandCar */ {kNone, 27},    /* 63 Shinkansen */ {kNone, 47},
    /* 64 PacificSurfliner */ {kNone, 48}, /* 65 PacificSurflinerAlt */ {kNone, 49},
    /* 66 ChME2 */ {kNone, 29},      /* 67 Class37 */ {kNone, 51},
    /* 68 LMSStainer */ {kNone, 22}, /* 69 Wdm3a */ {kNone, 52},
}};

// Subway browsing: from a unit, the index stored before the engine step, the unit shown.
struct SubwayStepRow {
  int current;
  int stored;
};

// The subway units in browsing order (each row leads to the next unit).
inline constexpr std::array<SubwayStepRow, 5> kSubwaySteps{{{13, 18}, {19, 19}, {20, 46}, {47, 47}, {48, 12}}};

// Whether the engine at a roster index is one of the subway units.
constexpr bool IsSubwayUnit(int rosterIndex) {
  for (const SubwayStepRow& step : kSubwaySteps)
    if (step.current == rosterIndex) return true;
  return false;
}

}  // namespace fp::train
