#include "content/train/train_looks.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "game/train/roster.h"

namespace fp::content {

namespace {

// Fixes alpha at 1, so every colour written through it is opaque. It is constexpr because the
// constexpr tables below are built from it.
constexpr Color Rgb(float r, float g, float b) { return Color{r, g, b, 1.0f}; }

// These shared colours feed both the tables and the fixed parts of LiveryFor, so changing one
// repaints every row that names it. Changing kBlack, for example, also changes the body of steam
// engines that have no named livery.
constexpr Color kBlack = Rgb(0.08f, 0.08f, 0.09f);
constexpr Color kSilver = Rgb(0.74f, 0.76f, 0.78f);
constexpr Color kWhite = Rgb(0.92f, 0.92f, 0.9f);
constexpr Color kRust = Rgb(0.45f, 0.22f, 0.14f);
constexpr Color kGrey = Rgb(0.42f, 0.43f, 0.45f);

// Each row carries its own kind, so a length is found by searching and the table need not follow
// the order of the enum.
struct CarLengthRow {
  CarKind kind;
  float length;
};

constexpr std::array<CarLengthRow, 20> kCarLengths{{
    {CarKind::Coach, 24.0f},      {CarKind::SmallCoach, 10.0f}, {CarKind::HighSpeedCoach, 24.0f},
    {CarKind::SubwayCar, 18.0f},  {CarKind::Box, 16.0f},        {CarKind::Tank, 14.0f},
    {CarKind::Flat, 16.0f},       {CarKind::Hopper, 14.0f},     {CarKind::DoubleStack, 20.0f},
    {CarKind::AutoRack, 26.0f},   {CarKind::TreeRack, 20.0f},   {CarKind::Ore, 10.0f},
    {CarKind::Beam, 16.0f},       {CarKind::Grain, 18.0f},      {CarKind::Tractors, 16.0f},
    {CarKind::Crane, 14.0f},      {CarKind::ToyCoach, 7.0f},    {CarKind::ToyCrane, 7.0f},
    {CarKind::CameraDolly, 4.0f}, {CarKind::Lumber, 16.0f},
}};

using K = CarKind;

// Describes a set made of a single kind. The kind fills all three slots, so no slot holds a stray
// value, while the count of 1 says that only the first is meant to be read.
constexpr CarSetLook One(CarKind kind, int cars, Color body, Color accent) {
  return {{kind, kind, kind}, 1, cars, body, accent, false};
}
// Describes a set of up to three kinds. All three slots must be given even when count is smaller:
// set 25 passes ToyCrane, ToyCoach, ToyCrane with count 2, so its third entry is only filler. With
// count 3 and 6 cars, as in set 1, the cycle of kinds runs twice.
constexpr CarSetLook Mix(std::array<CarKind, 3> kinds, int count, int cars, Color body, Color accent, bool random) {
  return {kinds, count, cars, body, accent, random};
}

// By car-set index; the names are those of train::kCarSets.
const std::array<CarSetLook, train::kCarSetCount> kCarSetLooks{{
    /* 0 RussianCoachesBlue */ One(K::Coach, 4, Rgb(0.16f, 0.3f, 0.62f), Rgb(0.85f, 0.8f, 0.6f)),
    /* 1 FreightCars */ Mix({K::Box, K::Tank, K::Hopper}, 3, 6, kRust, kBlack, true),
    /* 2 Subways */ One(K::SubwayCar, 4, kSilver, Rgb(0.2f, 0.4f, 0.8f)),
    /* 3 RussianCoachesRed */ One(K::Coach, 4, Rgb(0.62f, 0.12f, 0.1f), Rgb(0.9f, 0.85f, 0.7f)),
    /* 4 RussianCoachesGreen */ One(K::Coach, 4, Rgb(0.15f, 0.42f, 0.25f), Rgb(0.9f, 0.85f, 0.3f)),
    /* 5 AmtrakCoaches */ One(K::Coach, 4, kSilver, Rgb(0.12f, 0.25f, 0.6f)),
    /* 6 RussianCoachesYellow */ One(K::Coach, 4, Rgb(0.88f, 0.72f, 0.18f), Rgb(0.5f, 0.15f, 0.1f)),
    /* 7 PendolinoCoaches */ One(K::HighSpeedCoach, 5, Rgb(0.3f, 0.32f, 0.35f), Rgb(0.8f, 0.1f, 0.15f)),
    /* 8 TubeStock1973 */ One(K::SubwayCar, 4, kSilver, Rgb(0.8f, 0.1f, 0.1f)),
    /* 9 UnionPacificBoxCars */ One(K::Box, 5, Rgb(0.65f, 0.55f, 0.3f), Rgb(0.75f, 0.1f, 0.1f)),
    /* 10 CPRailBoxCars */ One(K::Box, 5, Rgb(0.7f, 0.14f, 0.1f), kWhite),
    /* 11 PathPA5 */ One(K::SubwayCar, 4, kSilver, Rgb(0.15f, 0.3f, 0.6f)),
    /* 12 FreightCarsBNSF */ Mix({K::Box, K::Hopper, K::Box}, 3, 6, Rgb(0.85f, 0.42f, 0.12f), kBlack, false),
    /* 13 AutoRackCars */ One(K::AutoRack, 4, Rgb(0.75f, 0.74f, 0.7f), Rgb(0.7f, 0.12f, 0.1f)),
    /* 14 TreeRackCars */ One(K::TreeRack, 5, Rgb(0.2f, 0.2f, 0.2f), Rgb(0.5f, 0.35f, 0.2f)),
    /* 15 OilCars */ One(K::Tank, 6, kBlack, Rgb(0.8f, 0.8f, 0.8f)),
    /* 16 FlatCars */ One(K::Lumber, 5, Rgb(0.3f, 0.25f, 0.2f), Rgb(0.62f, 0.47f, 0.3f)),
    /* 17 OreCars */ One(K::Ore, 8, kRust, Rgb(0.35f, 0.2f, 0.15f)),
    /* 18 TGVCars */ One(K::HighSpeedCoach, 5, Rgb(0.85f, 0.5f, 0.2f), kSilver),
    /* 19 BoxCarsRed */ One(K::Box, 5, Rgb(0.62f, 0.16f, 0.12f), kWhite),
    /* 20 WhiteTankCars */ One(K::Tank, 6, kWhite, kBlack),
    /* 21 FlatBedTractors */ One(K::Tractors, 4, Rgb(0.3f, 0.25f, 0.2f), Rgb(0.2f, 0.55f, 0.2f)),
    /* 22 WagonGreen */ One(K::Coach, 4, Rgb(0.1f, 0.35f, 0.2f), Rgb(0.85f, 0.8f, 0.6f)),
    /* 23 WagonYellow */ One(K::Coach, 4, Rgb(0.9f, 0.78f, 0.25f), Rgb(0.3f, 0.3f, 0.3f)),
    /* 24 ThomasCoaches */ One(K::ToyCoach, 2, Rgb(0.85f, 0.5f, 0.25f), Rgb(0.6f, 0.2f, 0.1f)),
    /* 25 KidsCrane */
    Mix({K::ToyCrane, K::ToyCoach, K::ToyCrane}, 2, 2, Rgb(0.9f, 0.75f, 0.15f), Rgb(0.2f, 0.3f, 0.8f), false),
    /* 26 RegioPanther */ One(K::HighSpeedCoach, 2, kWhite, Rgb(0.15f, 0.3f, 0.65f)),
    /* 27 X72500 */ One(K::HighSpeedCoach, 1, kSilver, Rgb(0.2f, 0.35f, 0.7f)),
    /* 28 EmptyCars */ One(K::CameraDolly, 1, kBlack, kBlack),
    /* 29 WagonBlue */ One(K::Coach, 4, Rgb(0.12f, 0.25f, 0.55f), kWhite),
    /* 30 Crane */ Mix({K::Crane, K::Flat, K::Flat}, 2, 2, Rgb(0.9f, 0.75f, 0.1f), kBlack, false),
    /* 31 Metrovagonmash */ One(K::SubwayCar, 4, Rgb(0.2f, 0.4f, 0.65f), Rgb(0.85f, 0.85f, 0.8f)),
    /* 32 CTA5000 */ One(K::SubwayCar, 4, kSilver, Rgb(0.2f, 0.3f, 0.7f)),
    /* 33 RussianCoachesIndian */ One(K::Coach, 5, Rgb(0.2f, 0.3f, 0.62f), Rgb(0.9f, 0.85f, 0.7f)),
    /* 34 BombardierTalent */ One(K::HighSpeedCoach, 3, kWhite, Rgb(0.8f, 0.1f, 0.1f)),
    /* 35 ICC225 */ One(K::HighSpeedCoach, 5, Rgb(0.85f, 0.85f, 0.87f), Rgb(0.6f, 0.1f, 0.2f)),
    /* 36 AcelaExpress */ One(K::HighSpeedCoach, 5, kSilver, Rgb(0.1f, 0.2f, 0.5f)),
    /* 37 SP4449Cars */ One(K::Coach, 4, Rgb(0.85f, 0.35f, 0.1f), Rgb(0.65f, 0.1f, 0.1f)),
    /* 38 CSXCars */ Mix({K::Hopper, K::Box, K::Tank}, 3, 6, Rgb(0.2f, 0.25f, 0.45f), Rgb(0.9f, 0.75f, 0.2f), false),
    /* 39 SantaFeCars */ One(K::Coach, 4, kSilver, Rgb(0.7f, 0.1f, 0.1f)),
    /* 40 DoubleStackCars */ One(K::DoubleStack, 5, Rgb(0.2f, 0.2f, 0.22f), Rgb(0.7f, 0.15f, 0.1f)),
    /* 41 DoubleStackCarsRandom */ One(K::DoubleStack, 5, Rgb(0.2f, 0.2f, 0.22f), Rgb(0.2f, 0.4f, 0.7f)),
    /* 42 FreightMix2 */ Mix({K::Tank, K::Box, K::Grain}, 3, 6, kGrey, kRust, true),
    /* 43 GrainCarMix1 */ One(K::Grain, 6, Rgb(0.75f, 0.72f, 0.65f), Rgb(0.25f, 0.25f, 0.6f)),
    /* 44 BeamFlatCars */ One(K::Beam, 4, Rgb(0.25f, 0.22f, 0.2f), Rgb(0.45f, 0.3f, 0.2f)),
    /* 45 SmallCars */ One(K::SmallCoach, 4, Rgb(0.45f, 0.2f, 0.12f), Rgb(0.85f, 0.8f, 0.6f)),
    /* 46 WagonBlueStripe */ One(K::Coach, 4, Rgb(0.15f, 0.3f, 0.6f), Rgb(0.92f, 0.92f, 0.92f)),
    /* 47 FlatCarsWithBeams */ One(K::Beam, 4, Rgb(0.3f, 0.25f, 0.2f), Rgb(0.5f, 0.5f, 0.52f)),
    /* 48 ShinkansenCars */ One(K::HighSpeedCoach, 5, kWhite, Rgb(0.1f, 0.25f, 0.65f)),
    /* 49 PacificSurflinerCars */ One(K::Coach, 4, kSilver, Rgb(0.15f, 0.3f, 0.7f)),
    /* 50 PacificSurflinerCarsAlt */ One(K::Coach, 4, Rgb(0.2f, 0.35f, 0.7f), kSilver),
    /* 51 FreightMix3 */ Mix({K::DoubleStack, K::Tank, K::AutoRack}, 3, 6, kGrey, kRust, true),
    /* 52 WagonRedStripe */ One(K::Coach, 4, Rgb(0.92f, 0.92f, 0.9f), Rgb(0.75f, 0.1f, 0.1f)),
    /* 53 IndianCoaches1 */ One(K::Coach, 5, Rgb(0.55f, 0.12f, 0.1f), Rgb(0.9f, 0.8f, 0.4f)),
    /* 54 IndianFreightMix1 */ Mix({K::Box, K::Tank, K::Hopper}, 3, 6, Rgb(0.5f, 0.2f, 0.12f), kBlack, false),
}};

// Rows are tried from the top, so table order decides when a text names two operators: one
// containing both "Soviet" and "Russian" gets the Soviet colours. The keyword is matched as a
// case-sensitive substring, so a short one such as "JR" also matches inside a longer word. The
// array size must equal the number of rows, because a zero-filled row has an empty keyword, which
// is found in every text.
struct OperatorLivery {
  std::string_view keyword;  // found in the roster's Operated text
  Livery livery;
};

// The first operator that a roster entry names decides; steam engines keep a black body with the
// operator's colour as trim unless their row says otherwise below.
constexpr std::array<OperatorLivery, 21> kOperatorLiveries{{
    {"BNSF", {Rgb(0.9f, 0.45f, 0.12f), kBlack, Rgb(0.2f, 0.2f, 0.2f)}},
    {"Union Pacific", {Rgb(0.95f, 0.75f, 0.12f), Rgb(0.55f, 0.55f, 0.57f), Rgb(0.55f, 0.55f, 0.57f)}},
    {"Amtrak", {kSilver, Rgb(0.12f, 0.25f, 0.6f), kSilver}},
    {"Santa Fe", {Rgb(0.75f, 0.1f, 0.1f), kSilver, kSilver}},
    {"Southern Pacific", {Rgb(0.9f, 0.4f, 0.1f), Rgb(0.7f, 0.1f, 0.1f), kBlack}},
    {"Norfolk", {kBlack, kWhite, kBlack}},
    {"CSX", {Rgb(0.2f, 0.25f, 0.42f), Rgb(0.9f, 0.75f, 0.2f), Rgb(0.2f, 0.25f, 0.42f)}},
    {"Canadian", {Rgb(0.7f, 0.12f, 0.1f), kGrey, kGrey}},
    {"Pennsylvania", {Rgb(0.1f, 0.25f, 0.18f), Rgb(0.85f, 0.7f, 0.3f), Rgb(0.1f, 0.25f, 0.18f)}},
    {"Soviet", {Rgb(0.2f, 0.45f, 0.3f), Rgb(0.75f, 0.15f, 0.1f), kGrey}},
    {"Russian", {Rgb(0.75f, 0.15f, 0.1f), kGrey, kGrey}},
    {"Indian", {Rgb(0.2f, 0.3f, 0.62f), Rgb(0.9f, 0.85f, 0.7f), kGrey}},
    {"SNCF", {Rgb(0.2f, 0.35f, 0.7f), kWhite, kSilver}},
    {"JR", {kWhite, Rgb(0.1f, 0.25f, 0.65f), kWhite}},
    {"British Rail", {Rgb(0.12f, 0.28f, 0.55f), Rgb(0.95f, 0.8f, 0.15f), kGrey}},
    {"Virgin", {Rgb(0.3f, 0.32f, 0.35f), Rgb(0.8f, 0.1f, 0.15f), kGrey}},
    {"Deutsche", {Rgb(0.8f, 0.1f, 0.1f), kWhite, kGrey}},
    {"Czech", {kWhite, Rgb(0.15f, 0.3f, 0.65f), kGrey}},
    {"PKP", {Rgb(0.2f, 0.45f, 0.25f), Rgb(0.9f, 0.8f, 0.2f), kGrey}},
    {"Moscow", {Rgb(0.2f, 0.4f, 0.65f), Rgb(0.85f, 0.85f, 0.8f), kGrey}},
    {"London Underground", {Rgb(0.88f, 0.88f, 0.9f), Rgb(0.8f, 0.1f, 0.1f), Rgb(0.2f, 0.3f, 0.6f)}},
}};

// Matched against the whole EngineName, so a change of spelling or case in the roster silently
// drops the engine to its operator's colours or the computed one.
struct NamedLivery {
  std::string_view engineName;  // the roster's EngineName
  Livery livery;
};

// Engines famous for a colour of their own.
constexpr std::array<NamedLivery, 13> kNamedLiveries{{
    {"Mallard", {Rgb(0.2f, 0.35f, 0.65f), Rgb(0.7f, 0.1f, 0.1f), kBlack}},
    {"N&W J Class 611", {kBlack, Rgb(0.55f, 0.12f, 0.08f), kBlack}},
    {"Flying Scotsman", {Rgb(0.18f, 0.5f, 0.2f), kBlack, kBlack}},
    {"SP 4449 GS-4", {Rgb(0.9f, 0.4f, 0.1f), Rgb(0.7f, 0.1f, 0.1f), kBlack}},
    {"Stephenson's Rocket", {Rgb(0.95f, 0.8f, 0.2f), kBlack, kWhite}},
    {"LB&SCR E2", {Rgb(0.75f, 0.6f, 0.2f), Rgb(0.4f, 0.25f, 0.1f), kBlack}},
    {"Toy Tank Engine Blue", {Rgb(0.15f, 0.35f, 0.85f), Rgb(0.85f, 0.1f, 0.1f), kBlack}},
    {"Toy Tender Engine Green", {Rgb(0.15f, 0.65f, 0.25f), Rgb(0.9f, 0.8f, 0.2f), kBlack}},
    {"Toy Tender Engine Red", {Rgb(0.85f, 0.12f, 0.1f), Rgb(0.9f, 0.8f, 0.2f), kBlack}},
    {"Toy Tender Engine Blue", {Rgb(0.2f, 0.3f, 0.8f), Rgb(0.9f, 0.9f, 0.9f), kBlack}},
    {"Toy Tank Engine Red", {Rgb(0.8f, 0.15f, 0.15f), Rgb(0.2f, 0.2f, 0.8f), kBlack}},
    {"Toy Tank Engine Yellow", {Rgb(0.95f, 0.8f, 0.15f), Rgb(0.2f, 0.2f, 0.2f), kBlack}},
    {"Toy Saddle Tank Green", {Rgb(0.25f, 0.6f, 0.2f), Rgb(0.85f, 0.2f, 0.1f), kBlack}},
}};

// Engines whose facts alone (style, size, wheels) would give them the shape of another: the
// builders' house styles and the features a spotter knows them by.
constexpr BodyShape kDefaultShape{};
constexpr std::array<BodyShape, 60> kBodyShapes{{
    // GE's tall hoods with radiator wings at the rear; EMD's lower hoods and flat radiators.
    {.id = "C36", .nose = 0.55f, .hood = 0.86f, .wings = 0.3f, .tank = 0.34f},
    {.id = "SD40", .nose = 0.48f, .hood = 0.74f, .tank = 0.28f, .tankBottom = 0.6f},
    {.id = "SD70", .nose = 0.74f, .hood = 0.76f, .tank = 0.4f, .tankBottom = 0.35f},
    {.id = "Dash9", .nose = 0.7f, .hood = 0.86f, .wings = 0.35f, .tank = 0.28f, .tankBottom = 0.6f},
    {.id = "ES44DC",
     .nose = 0.8f,
     .hood = 0.88f,
     .wings = 0.6f,
     .wingsShare = 0.34f,
     .tank = 0.44f,
     .tankBottom = 0.35f},
    // The inverter cabinets stand behind the cab as tall as its roof.
    {.id = "GEAC4400CW",
     .nose = 0.7f,
     .hood = 0.86f,
     .wings = 0.35f,
     .hump = 0.5f,
     .humpLength = 4.5f,
     .tank = 0.42f,
     .tankBottom = 0.35f},
    {.id = "GP30", .nose = 0.5f, .hood = 0.76f, .hump = 0.55f},
    // High short hoods, as the railroads of their day ordered them.
    {.id = "GP9", .nose = 0.86f, .hood = 0.76f, .tank = 0.24f, .tankBottom = 0.6f},
    {.id = "GP38", .nose = 0.5f, .hood = 0.76f, .tank = 0.36f, .tankBottom = 0.4f},
    {.id = "ALCOC420", .nose = 0.88f, .hood = 0.72f, .tank = 0.26f, .tankBottom = 0.55f},
    {.id = "ALCORSC3", .nose = 0.82f, .hood = 0.74f},
    {.id = "GG1", .centreCab = true},
    // The Jinty's Belpaire firebox and tall bunker against the E2's long tanks and low bunker.
    {.id = "060", .sideTanks = 0.6f, .bunker = 0.72f, .belpaire = true, .chimney = Chimney::Capped},
    {.id = "E2Class", .sideTanks = 1.0f, .bunker = 0.42f, .chimney = Chimney::Capped},
    // Low-floor electrics against the high-floored French railcars.
    {.id = "RegioPanter", .floor = 0.8f, .noseLength = 2.2f},
    {.id = "BombardierTalent", .floor = 0.6f, .noseLength = 3.8f},
    {.id = "X72500", .floor = 1.3f, .noseLength = 1.4f, .roofPack = 6.0f},
    {.id = "X73500", .floor = 1.0f, .noseLength = 1.8f, .roofPack = 3.0f},
    // High-speed noses: the Pendolino's short round one, the TGV's long straight slope, the
    // Class 91's wedge, the Acela's broad blunt one and the N700's long flat duckbill.
    {.id = "390",
     .noseShape =
         {.length = 4.5f, .tip = 0.3f, .tipWidth = 0.5f, .fall = 1.3f, .taper = 2.5f, .square = 4.0f, .screen = 0.35f}},
    {.id = "TGV",
     .noseShape = {.length = 7.0f,
                   .tip = 0.3f,
                   .tipWidth = 0.62f,
                   .fall = 1.1f,
                   .taper = 3.0f,
                   .square = 6.0f,
                   .screen = 0.42f}},
    {.id = "ICC225",
     .noseShape =
         {.length = 5.0f, .tip = 0.26f, .tipWidth = 0.8f, .fall = 1.0f, .taper = 4.0f, .square = 8.0f, .screen = 0.5f}},
    {.id = "Acela",
     .noseShape = {.length = 6.0f,
                   .tip = 0.42f,
                   .tipWidth = 0.75f,
                   .fall = 1.6f,
                   .taper = 3.5f,
                   .square = 7.0f,
                   .screen = 0.35f}},
    {.id = "Shinkansen",
     .noseShape = {.length = 10.0f,
                   .tip = 0.16f,
                   .tipWidth = 0.34f,
                   .fall = 0.8f,
                   .taper = 1.6f,
                   .square = 3.5f,
                   .screen = 0.6f}},
    // Cab units: the F's bulldog nose under a raked windscreen, the Genesis's flat-faced wedge,
    // the Soviet TE's long rounded bonnet, the E1's shovel nose, the F59's short hood and the
    // Charger's smooth slope.
    {.id = "F9",
     .noseShape = {.length = 3.2f,
                   .shoulder = 0.35f,
                   .hood = 0.58f,
                   .tip = 0.3f,
                   .tipWidth = 0.7f,
                   .fall = 2.5f,
                   .taper = 2.5f,
                   .square = 5.0f,
                   .screen = 0.15f}},
    {.id = "P42",
     .noseShape = {.length = 2.6f,
                   .shoulder = 0.5f,
                   .hood = 0.5f,
                   .tip = 0.36f,
                   .tipWidth = 0.86f,
                   .fall = 1.0f,
                   .taper = 3.0f,
                   .square = 9.0f,
                   .screen = 0.22f}},
    {.id = "TE7",
     .noseShape = {.length = 3.0f,
                   .shoulder = 0.3f,
                   .hood = 0.62f,
                   .tip = 0.42f,
                   .tipWidth = 0.6f,
                   .fall = 2.0f,
                   .taper = 2.0f,
                   .square = 4.0f,
                   .screen = 0.12f}},
    {.id = "SantaFeE1",
     .noseShape =
         {.length = 3.8f, .tip = 0.3f, .tipWidth = 0.6f, .fall = 1.0f, .taper = 2.0f, .square = 4.0f, .screen = 0.2f}},
    {.id = "PacificSurfliner",
     .noseShape = {.length = 2.8f,
                   .shoulder = 0.6f,
                   .hood = 0.55f,
                   .tip = 0.45f,
                   .tipWidth = 0.8f,
                   .fall = 1.2f,
                   .taper = 2.5f,
                   .square = 7.0f,
                   .screen = 0.3f}},
    {.id = "PacificSurflinerAlt",
     .noseShape = {.length = 3.0f,
                   .tip = 0.36f,
                   .tipWidth = 0.7f,
                   .fall = 1.4f,
                   .taper = 2.5f,
                   .square = 5.0f,
                   .screen = 0.36f}},
    // Metro cars: New York's and Chicago's fluted stainless boxes with an end door, the tube car's
    // round section, PATH's three doors, the Moscow car's rounded painted body.
    {.id = "R160", .doors = 4, .square = 12.0f, .endDoor = true, .fluted = true},
    {.id = "1995TubeStock", .doors = 3, .square = 2.6f, .endDoor = true},
    {.id = "PathPA5", .doors = 3, .square = 10.0f, .endDoor = true, .fluted = true},
    {.id = "Metrovagonmash", .doors = 4, .square = 5.0f},
    {.id = "CTA", .doors = 2, .square = 9.0f, .endDoor = true, .fluted = true},
    // Box cabs: the Class 37's nose ahead of each cab, the M62's short bonnets, the Class 66's
    // sloped cab fronts, the Skoda's rounded ends and the GT46PAC's one cab.
    {.id = "Class37", .cabNose = 2.0f},
    {.id = "ST44700", .cabNose = 1.0f},
    {.id = "BRClass66", .cabNose = 0.5f},
    {.id = "CHS4",
     .noseShape =
         {.length = 1.4f, .tip = 0.8f, .tipWidth = 0.86f, .fall = 2.0f, .taper = 2.0f, .square = 5.0f, .screen = 0.2f}},
    {.id = "WDP4", .singleCab = true, .roofLamp = true},
    {.id = "WAP7", .roofLamp = true},
    {.id = "TEP70",
     .noseShape =
         {.length = 0.9f, .tip = 0.72f, .tipWidth = 0.9f, .fall = 1.0f, .taper = 3.0f, .square = 9.0f, .screen = 0.3f}},
    // The 70-tonner: a centre cab between two low hoods.
    {.id = "GE70", .nose = 0.66f, .hood = 0.66f, .centreCab = true},
    {.id = "EP1", .roofLamp = true},
    // Steam tender engines: each one's chimney, domes, casing and home railway's fittings.
    {.id = "Steam444", .chimney = Chimney::Plain, .casing = Casing::Shroud, .domes = 0, .american = true},
    {.id = "FlyingScotsman", .chimney = Chimney::Capped, .domes = 1, .tenderAxles = 0, .tenderRigid = 4},
    {.id = "HudsonNY", .domes = 2, .american = true, .feedwater = true, .tenderAxles = 3},
    {.id = "Malard",
     .chimney = Chimney::Flush,
     .casing = Casing::Wedge,
     .domes = 0,
     .tenderAxles = 0,
     .tenderRigid = 4},
    {.id = "Challenger", .domes = 2, .american = true, .deflectors = true, .tenderAxles = 3},
    {.id = "460", .chimney = Chimney::Balloon, .domes = 2, .american = true, .cowcatcher = true},
    {.id = "484", .domes = 2, .american = true, .deflectors = true, .feedwater = true, .tenderAxles = 3},
    {.id = "SteamJ464",
     .chimney = Chimney::Flush,
     .casing = Casing::Bullet,
     .domes = 0,
     .american = true,
     .tenderAxles = 3},
    {.id = "Mogul", .chimney = Chimney::Diamond, .domes = 2, .american = true, .cowcatcher = true},
    {.id = "SP4449",
     .chimney = Chimney::Flush,
     .casing = Casing::Bullet,
     .domes = 0,
     .american = true,
     .deflectors = true,
     .tenderAxles = 3},
    {.id = "LMSStainer", .belpaire = true, .chimney = Chimney::Capped, .domes = 1, .tapered = true, .tenderAxles = 0},
    {.id = "PrussianT18", .chimney = Chimney::Plain, .domes = 2, .deflectors = true},
    // The toys, told apart by name: they share one Id.
    {.id = "Toy Tank Engine Red", .chimney = Chimney::Capped, .domes = 2},
    {.id = "Toy Tank Engine Yellow", .chimney = Chimney::Balloon, .cowcatcher = true},
    {.id = "Toy Saddle Tank Green", .chimney = Chimney::Capped, .saddleTank = true},
    {.id = "Toy Tender Engine Red", .domes = 2, .american = true},
    {.id = "Toy Tender Engine Blue", .chimney = Chimney::Diamond, .cowcatcher = true},
}};

// A colour from a hue, kept in the saturated mid range so that it reads as paint.
Color HueColour(float hue) {
  const float h = hue * 6.0f;
  const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
  Color c = Rgb(0, 0, 0);
  switch (static_cast<int>(h) % 6) {
    case 0:
      c = Rgb(1, x, 0);
      break;
    case 1:
      c = Rgb(x, 1, 0);
      break;
    case 2:
      c = Rgb(0, 1, x);
      break;
    case 3:
      c = Rgb(0, x, 1);
      break;
    case 4:
      c = Rgb(x, 0, 1);
      break;
    default:
      c = Rgb(1, 0, x);
      break;
  }
  return Rgb(0.15f + 0.6f * c.r, 0.15f + 0.6f * c.g, 0.15f + 0.6f * c.b);
}

}  // namespace

float CarLength(CarKind kind) {
  for (const CarLengthRow& row : kCarLengths)
    if (row.kind == kind) return row.length;
  // Reached only by a kind without a row; a new CarKind gets this length until it is added to the
  // table.
  return 16.0f;
}

const BodyShape& BodyShapeFor(std::string_view id) {
  for (const BodyShape& shape : kBodyShapes)
    if (shape.id == id) return shape;
  return kDefaultShape;
}

const BodyShape& BodyShapeFor(const RosterRow& row) {
  for (const BodyShape& shape : kBodyShapes)
    if (shape.id == row.EngineName) return shape;
  return BodyShapeFor(row.Id);
}

// Returns a reference into the static table, so it stays valid for the whole run and nothing is
// copied. An index out of range, negative ones included, yields set 0 instead of failing, and the
// test has to come before the cast because a negative int would turn into a huge size_t.
const CarSetLook& CarSetLookAt(int carSet) {
  if (carSet < 0 || carSet >= train::kCarSetCount) return kCarSetLooks[0];
  return kCarSetLooks[static_cast<size_t>(carSet)];
}

Livery LiveryFor(const RosterRow& row) {
  for (const NamedLivery& named : kNamedLiveries)
    if (named.engineName == row.EngineName) return named.livery;
  // The railway named first in the Operated text is the one whose colours it wears (the GG1 ran
  // for the Pennsylvania long before Amtrak).
  const OperatorLivery* first = nullptr;
  size_t firstAt = std::string::npos;
  for (const OperatorLivery& op : kOperatorLiveries) {
    const size_t at = row.Operated.find(op.keyword);
    if (at < firstAt) {
      first = &op;
      firstAt = at;
    }
  }
  if (first) {
    if (row.Steam) return {kBlack, first->livery.body, kBlack};
    return first->livery;
  }
  // Nobody's colours: the engine's name picks a hue, so it keeps its colour from run to run.
  uint32_t hash = 2166136261u;
  for (char ch : row.EngineName) hash = (hash ^ static_cast<uint8_t>(ch)) * 16777619u;
  const Color own = HueColour(static_cast<float>(hash % 1000u) / 1000.0f);
  if (row.Steam) return {kBlack, own, kBlack};
  return {own, kWhite, kGrey};
}

// Skips ahead to the first digit and parses from there, so words before the number do no harm, but
// a minus sign or a leading decimal point is lost: "-5" gives 5 and ".5" also gives 5.
float LeadingNumber(std::string_view text, float fallback) {
  size_t i = 0;
  while (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) ++i;
  // Covers both an empty text and one without digits.
  if (i == text.size()) return fallback;
  // strtof needs a terminated string, which a string_view does not promise, hence the copy.
  const std::string digits(text.substr(i));
  char* end = nullptr;
  // Parsing stops at the first character that cannot continue the number, so "21.3 m" gives 21.3
  // and a thousands comma ends it early: "1,200" gives 1 in the default C locale. The decimal
  // point follows the C locale in force.
  const float value = std::strtof(digits.c_str(), &end);
  return end == digits.c_str() ? fallback : value;
}

}  // namespace fp::content
