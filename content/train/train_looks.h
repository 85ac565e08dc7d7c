// What each vehicle of the train looks like: the body style of every engine, the cars of every
// car set, the inside views each engine carries and the liveries. The train builder and the
// model makers read these tables; nothing in them is a rule of the game.
//
// Sections: engine styles · inside views · car kinds and car sets · liveries
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "game/train/consist_tables.h"
#include "platform/math/color.h"

namespace fp {
struct RosterRow;
}

namespace fp::content {

// ---------------------------------------------------------------------------------------------
// Engine styles

// The shape family an engine's model is made from.
enum class EngineStyle {
  SteamTender,   // boiler, cab and driving wheels; a tender runs behind
  SteamTank,     // the same with side tanks and a coal bunker, no tender
  Rocket,        // the earliest kind: tall chimney, big front wheels, open footplate
  DieselHood,    // road switcher: narrow hood, cab near one end, walkways
  CabUnit,       // streamlined full-width carbody with a rounded nose
  BoxCab,        // full-width body with a flat cab at each end
  HighSpeed,     // long tapered nose and a window band
  MultipleUnit,  // passenger carriage with a driving end
  Subway,        // flat-fronted metro car with many doors
  HandCar,       // a pump trolley
  Toy,           // a chubby toy engine with a face
};

// One engine's look: its style and whether it carries pantographs.
struct EngineLook {
  EngineStyle style;  // shape family
  bool pantograph;    // roof pantographs (electric engines under wires)
};

// The look of every engine, by roster index.
inline constexpr std::array<EngineLook, train::kRosterSize> kEngineLooks{{
    /* 0 GE70 */ {EngineStyle::DieselHood, false},
    /* 1 C36 */ {EngineStyle::DieselHood, false},
    /* 2 Steam444 */ {EngineStyle::SteamTender, false},
    /* 3 CHS4 */ {EngineStyle::BoxCab, true},
    /* 4 TGM3 */ {EngineStyle::DieselHood, false},
    /* 5 SD40 */ {EngineStyle::DieselHood, false},
    /* 6 PrussianT18 */ {EngineStyle::SteamTank, false},
    /* 7 TEP70 */ {EngineStyle::BoxCab, false},
    /* 8 EP1 */ {EngineStyle::BoxCab, true},
    /* 9 SD70 */ {EngineStyle::DieselHood, false},
    /* 10 Dash9 */ {EngineStyle::DieselHood, false},
    /* 11 WDP4 */ {EngineStyle::BoxCab, false},
    /* 12 FlyingScotsman */ {EngineStyle::SteamTender, false},
    /* 13 R160 */ {EngineStyle::Subway, false},
    /* 14 TE7 */ {EngineStyle::CabUnit, false},
    /* 15 GP30 */ {EngineStyle::DieselHood, false},
    /* 16 P42 */ {EngineStyle::CabUnit, false},
    /* 17 HudsonNY */ {EngineStyle::SteamTender, false},
    /* 18 390 */ {EngineStyle::HighSpeed, true},
    /* 19 1995TubeStock */ {EngineStyle::Subway, false},
    /* 20 PathPA5 */ {EngineStyle::Subway, false},
    /* 21 ALCORSC3 */ {EngineStyle::DieselHood, false},
    /* 22 SD7 */ {EngineStyle::DieselHood, false},
    /* 23 ES44DC */ {EngineStyle::DieselHood, false},
    /* 24 F9 */ {EngineStyle::CabUnit, false},
    /* 25 Malard */ {EngineStyle::SteamTender, false},
    /* 26 ALCOC420 */ {EngineStyle::DieselHood, false},
    /* 27 TGV */ {EngineStyle::HighSpeed, true},
    /* 28 Challenger */ {EngineStyle::SteamTender, false},
    /* 29 060 */ {EngineStyle::SteamTank, false},
    /* 30 460 */ {EngineStyle::SteamTender, false},
    /* 31 484 */ {EngineStyle::SteamTender, false},
    /* 32 toy */ {EngineStyle::Toy, false},
    /* 33 toy */ {EngineStyle::Toy, false},
    /* 34 toy */ {EngineStyle::Toy, false},
    /* 35 toy */ {EngineStyle::Toy, false},
    /* 36 toy */ {EngineStyle::Toy, false},
    /* 37 toy */ {EngineStyle::Toy, false},
    /* 38 RegioPanter */ {EngineStyle::MultipleUnit, true},
    /* 39 GG1 */ {EngineStyle::BoxCab, true},
    /* 40 toy */ {EngineStyle::Toy, false},
    /* 41 SteamJ464 */ {EngineStyle::SteamTender, false},
    /* 42 F9 UP */ {EngineStyle::CabUnit, false},
    /* 43 X72500 */ {EngineStyle::MultipleUnit, false},
    /* 44 X73500 */ {EngineStyle::MultipleUnit, false},
    /* 45 GP38 */ {EngineStyle::DieselHood, false},
    /* 46 Mogul */ {EngineStyle::SteamTender, false},
    /* 47 Metrovagonmash */ {EngineStyle::Subway, false},
    /* 48 CTA */ {EngineStyle::Subway, false},
    /* 49 WAP7 */ {EngineStyle::BoxCab, true},
    /* 50 BombardierTalent */ {EngineStyle::MultipleUnit, true},
    /* 51 ICC225 */ {EngineStyle::HighSpeed, true},
    /* 52 Acela */ {EngineStyle::HighSpeed, true},
    /* 53 SP4449 */ {EngineStyle::SteamTender, false},
    /* 54 GEAC4400CW */ {EngineStyle::DieselHood, false},
    /* 55 SantaFeE1 */ {EngineStyle::CabUnit, false},
    /* 56 BRClass66 */ {EngineStyle::BoxCab, false},
    /* 57 ST44700 */ {EngineStyle::BoxCab, false},
    /* 58 E2Class */ {EngineStyle::SteamTank, false},
    /* 59 GP9 */ {EngineStyle::DieselHood, false},
    /* 60 StephensonRocket */ {EngineStyle::Rocket, false},
    /* 61 ES44DC NS */ {EngineStyle::DieselHood, false},
    /* 62 HandCar */ {EngineStyle::HandCar, false},
    /* 63 Shinkansen */ {EngineStyle::HighSpeed, true},
    /* 64 PacificSurfliner */ {EngineStyle::CabUnit, false},
    /* 65 PacificSurflinerAlt */ {EngineStyle::CabUnit, false},
    /* 66 ChME2 */ {EngineStyle::DieselHood, false},
    /* 67 Class37 */ {EngineStyle::BoxCab, false},
    /* 68 LMSStainer */ {EngineStyle::SteamTender, false},
    /* 69 Wdm3a */ {EngineStyle::DieselHood, false},
}};

// A steam engine's chimney.
enum class Chimney {
  Plain,    // a stovepipe with a rim
  Capped,   // a British chimney with a flared cap
  Balloon,  // a wood burner's spark arrester, wide at the top
  Diamond,  // the early coal burner's diamond stack
  Flush,    // hidden in a streamlined casing
};

// A steam engine's streamlined casing, if any.
enum class Casing {
  None,
  Wedge,   // a wedge-fronted casing over boiler and smokebox, valances over the wheels
  Bullet,  // a conical nose on the smokebox, skirts along the running board
  Shroud,  // a smooth boiler jacket hiding the domes, with a sloping smokebox front
};

// A driving end shaped as a smooth nose: how its top falls and its sides draw in from the body's
// full section to the tip. Shares are of the body's height above the floor and of its width.
struct NoseShape {
  float length = 0.0f;     // along the track; 0 keeps the style's own end
  float shoulder = 0.0f;   // share of the length over which the top drops from the roof to `hood`
  float hood = 1.0f;       // the top after the shoulder (1 stays at the roof)
  float tip = 0.35f;       // the top at the tip
  float tipWidth = 0.55f;  // the width at the tip
  float fall = 1.6f;       // how late the top falls after the shoulder (higher is blunter)
  float taper = 2.2f;      // how late the sides draw in
  float square = 5.0f;     // squareness of the sections (2 round, 10 boxy)
  float screen = 0.3f;     // where the windscreen sits, as a share of the length
};

// What sets an engine's body apart from the others of its style, by the roster's Id (one class
// in another livery shares its row) or, for engines sharing an Id in looks of their own, by its
// EngineName; engines not listed take the default row.
struct BodyShape {
  std::string_view id;
  // Hood units.
  float nose = 0.6f;         // short hood top, as a share of the height from deck to roof
  float hood = 0.78f;        // long hood top, the same share
  float wings = 0.0f;        // radiator flare over the rear of the long hood, rising this high
  float wingsShare = 0.22f;  // of the long hood's length
  float hump = 0.0f;         // a raised section of the long hood right behind the cab
  float humpLength = 3.0f;   // and its length
  float tank = 0.3f;         // fuel tank's share of the length
  float tankBottom = 0.45f;  // fuel tank's underside above the rail
  // Box cabs and hood units.
  bool centreCab = false;  // a centre cab: the box cab's with hoods falling to both ends, or a
                           // switcher's between two hoods of one height
  // Tank engines.
  float sideTanks = 0.7f;  // side tanks' share of the boiler's length
  float bunker = 0.55f;    // coal bunker's top, as a share of the height from deck to roof
  bool belpaire = false;   // a square-topped firebox standing above the boiler ahead of the cab
  // Carriage-bodied units.
  float floor = 0.0f;       // floor height; 0 keeps the style's own
  float noseLength = 0.0f;  // driving end's length; 0 keeps the style's own
  float roofPack = 0.0f;    // length of the engine and cooling pack on the roof of a diesel unit
  NoseShape noseShape{};    // a smooth driving end (high-speed units and cab units)
  // Metro cars.
  int doors = 4;         // doorways a side
  float square = 10.0f;  // the carbody section's squareness (2.5 for a tube car's round one)
  bool endDoor = false;  // a door with its window in the middle of the driving end
  bool fluted = false;   // stainless sides with ribs below the windows
  // Box cabs.
  float cabNose = 0.0f;    // a short bonnet ahead of each cab's windscreen
  bool singleCab = false;  // a cab at the front only; the rear end is plain
  bool roofLamp = false;   // a headlamp at the top of each cab front
  // Steam engines.
  Chimney chimney = Chimney::Plain;
  Casing casing = Casing::None;
  int domes = 1;            // domes on the boiler top (steam and sand)
  bool american = false;    // a pilot, bell, headlamp on the smokebox and an enclosed cab
  bool cowcatcher = false;  // a slatted pilot of the early days and an oil headlamp
  bool deflectors = false;  // smoke deflectors beside the smokebox
  bool tapered = false;     // the boiler tapers down towards the smokebox
  bool feedwater = false;   // a feedwater heater across the top of the smokebox
  bool saddleTank = false;  // a toy's tank over the boiler instead of beside it
  int tenderAxles = 2;      // axles of each tender truck; 0 puts them in a rigid frame
  int tenderRigid = 3;      // axles of a rigid-framed tender
};

// The body shape of an engine, by its roster Id.
const BodyShape& BodyShapeFor(std::string_view id);
// The body shape of an engine: its EngineName's row, else its Id's.
const BodyShape& BodyShapeFor(const RosterRow& row);

// ---------------------------------------------------------------------------------------------
// Inside views

// The view objects an engine carries: its cab camera, cab interior and the outside part that
// makes way for the interior. Empty names: the engine has none of that kind.
struct EngineViewRow {
  std::string_view camera;  // inside-cab camera
  std::string_view cab;     // cab interior shown with it
  std::string_view hood;    // outside part hidden (or unrendered) in the inside view
  bool hoodUnrendered;      // the hood keeps its object and only stops drawing
};

// By roster index.
inline constexpr std::array<EngineViewRow, train::kRosterSize> kEngineViews{{
    {"CameraGE70", "", "", false},
    {"CameraC36", "", "", false},
    {"CameraSteam444", "", "", false},
    {"CameraCHS4", "CabCHS4", "CHS4Hood", false},
    {"CameraTGM3", "", "", false},
    {"CameraSD40", "CabSD40", "CabSD40Train", false},
    {"CameraPrussianT18", "", "", false},
    {"CameraTEP70", "", "", false},
    {"CameraEP1", "", "", false},
    {"CameraSD70", "CabSD70", "HoodSD70", false},
    {"CameraDash9", "CabDash9", "HoodDash9", true},
    {"CameraWDP4", "", "", false},
    {"CameraFlyingScotsman", "CabFlyingScotsman", "HoodFlyingScotsman", false},
    {"CameraR160", "CabR160", "TrainR160", false},
    {"CameraTE7", "", "TE7Body", false},
    {"CameraGP30", "CabGP30", "CabGP30Train", false},
    {"CameraP42", "CabP42", "HoodP42", false},
    {"CameraHudsonNY", "", "", false},
    {"Camera390", "", "Hood390", false},
    {"Camera1995TubeStock", "", "", false},
    {"CameraPathPA5", "CabPathPA5", "HoodPathPA5", true},
    {"CameraALCORSC3", "CabALCORSC3", "ACLOS3Hood", false},
    {"CameraSD7", "CabSD7", "SD7Hood", false},
    {"CameraES44DC", "CabES44DC", "HoodES44DC", false},
    {"CameraF9", "CabF9", "", false},
    {"CameraMalard", "CabMalard", "HoodMalard", false},
    {"CameraALCOC420", "CabALCOC420", "HoodALCOC420", false},
    {"CameraTGV", "CabTGV", "", false},
    {"CameraChallenger", "CabChallenger", "", false},
    {"Camera060", "", "", false},
    {"Camera460", "", "", false},
    {"Camera484", "", "", false},
    {"CameraToy", "", "", false},
    {"CameraToy", "", "", false},
    {"CameraToy", "", "", false},
    {"CameraToy", "", "", false},
    {"CameraToy", "", "", false},
    {"CameraToy", "", "", false},
    {"CameraRegioPanter", "CabRegioPanter", "RegioPanterHood", true},
    {"CameraGG1", "CabGG1", "HoodGG1", false},
    {"CameraToy", "", "", false},
    {"CameraSteamJ464", "", "", false},
    {"CameraF9", "CabF9UP", "", false},
    {"CameraX72500", "", "", false},
    {"CameraX73500", "", "", false},
    {"CameraGP38", "CabGP38", "HoodGP38", false},
    {"CameraMogul", "", "", false},
    {"CameraMetrovagonmash", "", "", false},
    {"CameraCTA", "", "", false},
    {"CameraWAP7", "", "", false},
    {"CameraBombardierTalent", "", "", false},
    {"CameraICC225", "", "", false},
    {"CameraAcela", "", "", false},
    {"CameraSP4449", "", "", false},
    {"CameraGEAC4400CW", "", "", false},
    {"CameraSantaFeE1", "", "", false},
    {"CameraBRClass66", "", "", false},
    {"CameraST44700", "", "", false},
    {"CameraE2Class", "", "", false},
    {"CameraGP9", "CabGP9", "CabGP9Train", false},
    {"CameraStephensonRocket", "", "", false},
    {"CameraES44DC", "CabES44DCNS", "HoodES44DCNS", false},
    {"CameraHandCar", "", "", false},
    {"CameraShinkansen", "", "", false},
    {"CameraPacificSurfliner", "", "", false},
    {"CameraPacificSurflinerAlt", "", "", false},
    {"CameraChME2", "", "", false},
    {"CameraClass37", "", "", false},
    {"CameraLMSStainer", "", "", false},
    {"CameraWdm3a", "", "", false},
}};

// Engines that can run double-headed (a second engine of the same kind behind the first); every
// other engine gets a placeholder.
inline constexpr std::array<int, 23> kDoubleHeaded{1,  3,  5,  7,  8,  9,  10, 15, 21, 22, 23, 24,
                                                   26, 42, 45, 49, 54, 56, 57, 59, 61, 67, 69};

// ---------------------------------------------------------------------------------------------
// Car kinds and car sets

// The shape family of a car.
enum class CarKind {
  Coach,           // passenger coach with a window band
  SmallCoach,      // short four-wheeled coach
  HighSpeedCoach,  // smooth high-speed trailer
  SubwayCar,       // metro car
  Box,             // box car
  Tank,            // tank car
  Flat,            // empty flat car
  Lumber,          // flat car with bundles of sawn timber, low enough to see over
  Hopper,          // open hopper with coal
  DoubleStack,     // well car with two containers
  AutoRack,        // tall enclosed car carrier
  TreeRack,        // centre-beam car with logs
  Ore,             // short ore jenny
  Beam,            // flat car loaded with steel beams
  Grain,           // covered grain hopper
  Tractors,        // flat car with farm tractors
  Crane,           // the railway crane car
  ToyCoach,        // toy coach
  ToyCrane,        // toy crane truck
  CameraDolly,     // the empty set's invisible camera car
};

// A car's nominal length along the track, in world units.
float CarLength(CarKind kind);

// How a car set is made up.
struct CarSetLook {
  std::array<CarKind, 3> kinds;  // cars cycle through these kinds (repeated when fewer)
  int kindCount;                 // how many of `kinds` are used
  int cars;                      // number of cars
  Color body;                    // main colour
  Color accent;                  // stripe, window band edge or load colour
  bool randomColours;            // every car takes its own colour (containers, mixed freight)
};

// The look of a car set, by car-set index.
const CarSetLook& CarSetLookAt(int carSet);

// ---------------------------------------------------------------------------------------------
// Liveries

// An engine's colours.
struct Livery {
  Color body;    // main body colour
  Color accent;  // stripes, cab and trim
  Color roof;    // roof and top of the boiler
};

// The livery of an engine: its operator's colours, or a colour of its own derived from its name.
Livery LiveryFor(const RosterRow& row);

// Reads the leading number of a data-sheet text ("21.3 m" gives 21.3); fallback when none.
float LeadingNumber(std::string_view text, float fallback);

}  // namespace fp::content
