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

// What sets a car set apart from the others; the rules ask for these, never for an index.
struct CarSetTraits {
  bool toy = false;              // belongs to the toy line; elsewhere the car step passes it by
  bool toyCrane = false;         // the car step out of it goes to the engine's own set
  bool crane = false;            // the railway crane rides in it
  bool coachCamera = false;      // has a passenger-car camera
  bool oldCoach = false;         // its coach view is the old coach's
  bool undergroundView = false;  // its coach view is allowed underground (metro cars)
  bool twoCoachCameras = false;  // its coach view steps on to a second camera
  bool mixedContainers = false;  // both layers of containers take mixed colours, car by car
};

// One car set: its scene name, whether it makes a freight train, and its traits.
struct CarSetRow {
  std::string_view name;  // the scene object list's name
  bool freight;           // freight cars: no passenger doors
  CarSetTraits traits = {};
};

// The car sets by car-set index.
inline constexpr std::array<CarSetRow, kCarSetCount> kCarSets{{
    /* 0 */ {"RussianCoachesBlue", false, {.coachCamera = true, .oldCoach = true}},
    /* 1 */ {"FreightCars", true},
    /* 2 */ {"Subways", false, {.coachCamera = true, .undergroundView = true}},
    /* 3 */ {"RussianCoachesRed", false, {.coachCamera = true, .oldCoach = true}},
    /* 4 */ {"RussianCoachesGreen", false, {.coachCamera = true, .oldCoach = true}},
    /* 5 */ {"AmtrakCoaches", false, {.coachCamera = true}},
    /* 6 */ {"RussianCoachesYellow", false, {.coachCamera = true, .oldCoach = true}},
    /* 7 */ {"PendolinoCoaches", false, {.coachCamera = true}},
    /* 8 */ {"TubeStock1973", false},
    /* 9 */ {"UnionPacificBoxCars", true},
    /* 10 */ {"CPRailBoxCars", true},
    /* 11 */ {"PathPA5", false},
    /* 12 */ {"FreightCarsBNSF", true},
    /* 13 */ {"AutoRackCars", true},
    /* 14 */ {"TreeRackCars", true},
    /* 15 */ {"OilCars", true},
    /* 16 */ {"FlatCars", true},
    /* 17 */ {"OreCars", true},
    /* 18 */ {"TGVCars", false, {.coachCamera = true}},
    /* 19 */ {"BoxCarsRed", true},
    /* 20 */ {"WhiteTankCars", true},
    /* 21 */ {"FlatBedTractors", true},
    /* 22 */ {"WagonGreen", false, {.coachCamera = true, .oldCoach = true}},
    /* 23 */ {"WagonYellow", false, {.coachCamera = true, .oldCoach = true}},
    /* 24 */ {"ThomasCoaches", false, {.toy = true}},
    /* 25 */ {"KidsCrane", false, {.toy = true, .toyCrane = true}},
    /* 26 */ {"RegioPanther", false},
    /* 27 */ {"X72500", false},
    /* 28 */ {"EmptyCars", false},
    /* 29 */ {"WagonBlue", false, {.coachCamera = true, .oldCoach = true}},
    /* 30 */ {"Crane", true, {.crane = true}},
    /* 31 */ {"Metrovagonmash", false, {.coachCamera = true, .undergroundView = true}},
    /* 32 */ {"CTA5000", false, {.coachCamera = true, .undergroundView = true}},
    /* 33 */ {"RussianCoachesIndian", false},
    /* 34 */ {"BombardierTalent", false, {.coachCamera = true}},
    /* 35 */ {"ICC225", false, {.coachCamera = true}},
    /* 36 */ {"AcelaExpress", false, {.coachCamera = true}},
    /* 37 */ {"SP4449Cars", false, {.coachCamera = true}},
    /* 38 */ {"CSXCars", true},
    /* 39 */ {"SantaFeCars", false, {.coachCamera = true, .twoCoachCameras = true}},
    /* 40 */ {"DoubleStackCars", true},
    /* 41 */ {"DoubleStackCarsRandom", true, {.mixedContainers = true}},
    /* 42 */ {"FreightMix2", true},
    /* 43 */ {"GrainCarMix1", true},
    /* 44 */ {"BeamFlatCars", false},
    /* 45 */ {"SmallCars", false, {.coachCamera = true}},
    /* 46 */ {"WagonBlueStripe", false, {.coachCamera = true}},
    /* 47 */ {"FlatCarsWithBeams", false},
    /* 48 */ {"ShinkansenCars", false, {.coachCamera = true}},
    /* 49 */ {"PacificSurflinerCars", false, {.coachCamera = true}},
    /* 50 */ {"PacificSurflinerCarsAlt", false, {.coachCamera = true}},
    /* 51 */ {"FreightMix3", true},
    /* 52 */ {"WagonRedStripe", false, {.coachCamera = true}},
    /* 53 */ {"IndianCoaches1", false, {.coachCamera = true}},
    /* 54 */ {"IndianFreightMix1", false},
}};

// The traits of a car set; an index outside the table has none.
constexpr CarSetTraits TraitsOfCarSet(int carSet) {
  return carSet >= 0 && carSet < kCarSetCount ? kCarSets[static_cast<size_t>(carSet)].traits : CarSetTraits{};
}

// The first car set at or after `from` whose trait is `want`, wrapping past the last; -1 if none.
constexpr int FirstCarSet(bool CarSetTraits::*trait, bool want = true, int from = 0) {
  for (int step = 0; step < kCarSetCount; ++step) {
    const int set = (from + step) % kCarSetCount;
    if (kCarSets[static_cast<size_t>(set)].traits.*trait == want) return set;
  }
  return -1;
}

// The freight sets in the order the passenger test looks at them; the first one shown decides.
inline constexpr std::array<int, 19> kFreightTestOrder{1,  9,  14, 16, 13, 19, 20, 15, 21, 30,
                                                       17, 12, 10, 38, 40, 41, 42, 43, 51};

// The tender objects by tender slot.
inline constexpr std::array<std::string_view, kTenderCount> kTenderNames{
    "Tender",           "TenderGreen",     "EmdF9B",         "TenderMalard",  "TenderNYCHudson",
    "TenderChallenger", "TenderBaldwin",   "TenderNorthern", "ToyTenderBlue", "ToyTenderGreen",
    "ToyTenderRed",     "TenderJClass484", "EmdF9BUP",       "TenderMogul",   "TenderSP4449",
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
    /* 0 GE70 */ {kNone, 14},
    /* 1 C36 */ {kNone, 18},
    /* 2 Steam444 */ {0, 3},
    /* 3 CHS4 */ {kNone, 2},
    /* 4 TGM3 */ {kNone, 19},
    /* 5 SD40 */ {kNone, 40},
    /* 6 PrussianT18 */ {kNone, 3},
    /* 7 TEP70 */ {kNone, 2},
    /* 8 EP1 */ {kNone, 45},
    /* 9 SD70 */ {kNone, 8},
    /* 10 Dash9 */ {kNone, 0},
    /* 11 WDP4 */ {kNone, 52},
    /* 12 FlyingScotsman */ {1, 21},
    /* 13 R160 */ {kNone, 1},
    /* 14 TE7 */ {kNone, 99},
    /* 15 GP30 */ {kNone, 9},
    /* 16 P42 */ {kNone, 4},
    /* 17 HudsonNY */ {4, 21},
    /* 18 390 */ {kNone, 6},
    /* 19 1995TubeStock */ {kNone, 7},
    /* 20 PathPA5 */ {kNone, 10},
    /* 21 ALCORSC3 */ {kNone, 20},
    /* 22 SD7 */ {kNone, 29},
    /* 23 ES44DC */ {kNone, 39},
    /* 24 F9 */ {2, 5},
    /* 25 Malard */ {3, 99},
    /* 26 ALCOC420 */ {kNone, 15},
    /* 27 TGV */ {kNone, 17},
    /* 28 Challenger */ {5, 99},
    /* 29 060 */ {kNone, 22},
    /* 30 460 */ {6, 13},
    /* 31 484 */ {7, 3},
    /* 32 toy */ {kNone, 23},
    /* 33 toy */ {9, 23},
    /* 34 toy */ {10, 24},
    /* 35 toy */ {8, 23},
    /* 36 toy */ {kNone, 23},
    /* 37 toy */ {kNone, 24},
    /* 38 RegioPanter */ {kNone, 25},
    /* 39 GG1 */ {kNone, 99},
    /* 40 toy */ {kNone, kNone},
    /* 41 SteamJ464 */ {11, 2},
    /* 42 F9 UP */ {12, 8},
    /* 43 X72500 */ {kNone, 26},
    /* 44 X73500 */ {kNone, 27},
    /* 45 GP38 */ {kNone, 9},
    /* 46 Mogul */ {13, 99},
    /* 47 Metrovagonmash */ {kNone, 30},
    /* 48 CTA */ {kNone, 31},
    /* 49 WAP7 */ {kNone, 32},
    /* 50 BombardierTalent */ {kNone, 33},
    /* 51 ICC225 */ {kNone, 34},
    /* 52 Acela */ {kNone, 35},
    /* 53 SP4449 */ {14, 36},
    /* 54 GEAC4400CW */ {kNone, 37},
    /* 55 SantaFeE1 */ {kNone, 38},
    /* 56 BRClass66 */ {kNone, 41},
    /* 57 ST44700 */ {kNone, 3},
    /* 58 E2Class */ {kNone, 21},
    /* 59 GP9 */ {kNone, 42},
    /* 60 StephensonRocket */ {kNone, 44},
    /* 61 ES44DC NS */ {kNone, 43},
    /* 62 HandCar */ {kNone, 27},
    /* 63 Shinkansen */ {kNone, 47},
    /* 64 PacificSurfliner */ {kNone, 48},
    /* 65 PacificSurflinerAlt */ {kNone, 49},
    /* 66 ChME2 */ {kNone, 29},
    /* 67 Class37 */ {kNone, 51},
    /* 68 LMSStainer */ {kNone, 22},
    /* 69 Wdm3a */ {kNone, 52},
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
