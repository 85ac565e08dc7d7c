// The objects every view of the driven train switches: the inside-cab view of each engine, the
// inside-coach view of each car set, and the lists the reset and the view distance walk.
//
// Sections: inside-cab views · inside-coach views · reset lists · far cameras
#pragma once

#include <array>
#include <string_view>

#include "game/train/consist_tables.h"

namespace fp::train {

// ---------------------------------------------------------------------------------------------
// Inside-cab views

// What becomes of an engine's outside part while the player sits in its cab.
enum class HoodRule {
  None,        // the engine has no such part
  Off,         // the part's object is deactivated
  Unrendered,  // the object stays active and only stops drawing
};

// One engine's inside view: the camera and the cab interior switched on, and the outside part
// that makes way for them. Empty names: the engine has none of that kind.
struct InsideCabView {
  std::string_view camera;  // switched on
  std::string_view cab;     // switched on with it
  std::string_view hood;    // switched off or unrendered, by `rule`
  HoodRule rule = HoodRule::None;
};

// By roster index. The toy trains have no cab: their inside view leaves every camera off. The
// metro car (47) closes its outside cab end with a filler instead of showing an interior.
inline constexpr std::array<InsideCabView, kRosterSize> kInsideCabViews{{
    /* 0 */ {"CameraGE70", "", "", HoodRule::None},
    /* 1 */ {"CameraC36", "", "", HoodRule::None},
    /* 2 */ {"CameraSteam444", "", "", HoodRule::None},
    /* 3 */ {"CameraCHS4", "CabCHS4", "CHS4Hood", HoodRule::Off},
    /* 4 */ {"CameraTGM3", "", "", HoodRule::None},
    /* 5 */ {"CameraSD40", "CabSD40", "CabSD40Train", HoodRule::Off},
    /* 6 */ {"CameraPrussianT18", "", "", HoodRule::None},
    /* 7 */ {"CameraTEP70", "", "", HoodRule::None},
    /* 8 */ {"CameraEP1", "", "", HoodRule::None},
    /* 9 */ {"CameraSD70", "CabSD70", "HoodSD70", HoodRule::Off},
    /* 10 */ {"CameraDash9", "CabDash9", "HoodDash9", HoodRule::Unrendered},
    /* 11 */ {"CameraWDP4", "", "", HoodRule::None},
    /* 12 */ {"CameraFlyingScotsman", "CabFlyingScotsman", "HoodFlyingScotsman", HoodRule::Off},
    /* 13 */ {"CameraR160", "CabR160", "TrainR160", HoodRule::Off},
    /* 14 */ {"CameraTE7", "", "TE7Body", HoodRule::Off},
    /* 15 */ {"CameraGP30", "CabGP30", "CabGP30Train", HoodRule::Off},
    /* 16 */ {"CameraP42", "CabP42", "HoodP42", HoodRule::Off},
    /* 17 */ {"CameraHudsonNY", "", "", HoodRule::None},
    /* 18 */ {"Camera390", "", "Hood390", HoodRule::Off},
    /* 19 */ {"Camera1995TubeStock", "", "", HoodRule::None},
    /* 20 */ {"CameraPathPA5", "CabPathPA5", "HoodPathPA5", HoodRule::Unrendered},
    /* 21 */ {"CameraALCORSC3", "CabALCORSC3", "ACLOS3Hood", HoodRule::Off},
    /* 22 */ {"CameraSD7", "CabSD7", "SD7Hood", HoodRule::Off},
    /* 23 */ {"CameraES44DC", "CabES44DC", "HoodES44DC", HoodRule::Off},
    /* 24 */ {"CameraF9", "CabF9", "", HoodRule::None},
    /* 25 */ {"CameraMalard", "CabMalard", "HoodMalard", HoodRule::Off},
    /* 26 */ {"CameraALCOC420", "CabALCOC420", "HoodALCOC420", HoodRule::Off},
    /* 27 */ {"CameraTGV", "CabTGV", "", HoodRule::None},
    /* 28 */ {"CameraChallenger", "CabChallenger", "", HoodRule::None},
    /* 29 */ {"Camera060", "", "", HoodRule::None},
    /* 30 */ {"Camera460", "", "", HoodRule::None},
    /* 31 */ {"Camera484", "", "", HoodRule::None},
    // The toy engines share one driver's-eye camera: a toy has no cab to furnish.
    /* 32 */ {"CameraToy", "", "", HoodRule::None},
    /* 33 */ {"CameraToy", "", "", HoodRule::None},
    /* 34 */ {"CameraToy", "", "", HoodRule::None},
    /* 35 */ {"CameraToy", "", "", HoodRule::None},
    /* 36 */ {"CameraToy", "", "", HoodRule::None},
    /* 37 */ {"CameraToy", "", "", HoodRule::None},
    /* 38 */ {"CameraRegioPanter", "CabRegioPanter", "RegioPanterHood", HoodRule::Unrendered},
    /* 39 */ {"CameraGG1", "CabGG1", "HoodGG1", HoodRule::Off},
    /* 40 */ {"CameraToy", "", "", HoodRule::None},
    /* 41 */ {"CameraSteamJ464", "", "", HoodRule::None},
    /* 42 */ {"CameraF9", "CabF9UP", "", HoodRule::None},
    /* 43 */ {"CameraX72500", "", "", HoodRule::None},
    /* 44 */ {"CameraX73500", "", "", HoodRule::None},
    /* 45 */ {"CameraGP38", "CabGP38", "HoodGP38", HoodRule::Off},
    /* 46 */ {"CameraMogul", "", "", HoodRule::None},
    /* 47 */ {"CameraMetrovagonmash", "FillerMetrovagon", "CabMetrovagon", HoodRule::Off},
    /* 48 */ {"CameraCTA", "", "", HoodRule::None},
    /* 49 */ {"CameraWAP7", "", "", HoodRule::None},
    /* 50 */ {"CameraBombardierTalent", "", "", HoodRule::None},
    /* 51 */ {"CameraICC225", "", "", HoodRule::None},
    /* 52 */ {"CameraAcela", "", "", HoodRule::None},
    /* 53 */ {"CameraSP4449", "", "", HoodRule::None},
    /* 54 */ {"CameraGEAC4400CW", "", "", HoodRule::None},
    /* 55 */ {"CameraSantaFeE1", "", "", HoodRule::None},
    /* 56 */ {"CameraBRClass66", "", "", HoodRule::None},
    /* 57 */ {"CameraST44700", "", "", HoodRule::None},
    /* 58 */ {"CameraE2Class", "", "", HoodRule::None},
    /* 59 */ {"CameraGP9", "CabGP9", "CabGP9Train", HoodRule::Off},
    /* 60 */ {"CameraStephensonRocket", "", "", HoodRule::None},
    /* 61 */ {"CameraES44DC", "CabES44DCNS", "HoodES44DCNS", HoodRule::Off},
    /* 62 */ {"CameraHandCar", "", "", HoodRule::None},
    /* 63 */ {"CameraShinkansen", "", "", HoodRule::None},
    /* 64 */ {"CameraPacificSurfliner", "", "", HoodRule::None},
    /* 65 */ {"CameraPacificSurflinerAlt", "", "", HoodRule::None},
    /* 66 */ {"CameraChME2", "", "", HoodRule::None},
    /* 67 */ {"CameraClass37", "", "", HoodRule::None},
    /* 68 */ {"CameraLMSStainer", "", "", HoodRule::None},
    /* 69 */ {"CameraWdm3a", "", "", HoodRule::None},
}};

// ---------------------------------------------------------------------------------------------
// Inside-coach views

// A car set with a coach camera of its own.
struct CoachView {
  int carSet;               // CarIndex
  std::string_view camera;  // switched on
  bool metro;               // the metro car's filler replaces its outside cab end as well
};

// Every other car set rides in the generic coach.
inline constexpr std::array<CoachView, 18> kCoachViews{{
    {2, "CameraWagonR160", false},
    {22, "CameraWagonGreen", false},
    {23, "CameraWagonYellow", false},
    {29, "CameraWagonBlue", false},
    {31, "CameraWagonMetro", true},
    {32, "CameraWagonCTA", false},
    {34, "CameraWagonBombardierTalent", false},
    {35, "CameraWagonICC225", false},
    {36, "CameraWagonAcela", false},
    {37, "CameraWagonSP4449", false},
    {39, "CameraWagonSantaFe", false},
    {45, "CameraSmallWagon", false},
    {46, "CameraWagonBlueStripe", false},
    {48, "CameraWagonShinkansen", false},
    {49, "CameraWagonPacificSurfliner", false},
    {50, "CameraWagonPacificSurflinerAlt", false},
    {52, "CameraWagonLightBlueBR", false},
    {53, "CameraWagonIndianRailWagon", false},
}};

// The generic coach view and its two interiors.
inline constexpr std::string_view kGenericCoachCamera = "CameraCoachPoland";
inline constexpr std::string_view kOldCoachInterior = "CabCoachPoland";
inline constexpr std::string_view kModernCoachInterior = "CabCoachModern";
// The second coach camera of the set with two.
inline constexpr std::string_view kSecondSantaFeCamera = "CameraWagonSantaFe2";

// ---------------------------------------------------------------------------------------------
// Reset lists

// Every inside-cab camera (deactivated by the reset).
inline constexpr std::array<std::string_view, 61> kCabCameras{
    "CameraGE70",
    "CameraC36",
    "CameraSteam444",
    "CameraCHS4",
    "CameraTGM3",
    "CameraSD40",
    "CameraPrussianT18",
    "CameraTEP70",
    "CameraEP1",
    "CameraSD70",
    "CameraDash9",
    "CameraWDP4",
    "CameraFlyingScotsman",
    "CameraR160",
    "CameraTE7",
    "CameraGP30",
    "CameraP42",
    "CameraHudsonNY",
    "Camera390",
    "Camera1995TubeStock",
    "CameraPathPA5",
    "CameraALCORSC3",
    "CameraSD7",
    "CameraES44DC",
    "CameraF9",
    "CameraMalard",
    "CameraALCOC420",
    "CameraTGV",
    "CameraChallenger",
    "Camera060",
    "Camera460",
    "Camera484",
    "CameraRegioPanter",
    "CameraGG1",
    "CameraSteamJ464",
    "CameraX72500",
    "CameraX73500",
    "CameraGP38",
    "CameraMogul",
    "CameraMetrovagonmash",
    "CameraCTA",
    "CameraWAP7",
    "CameraBombardierTalent",
    "CameraICC225",
    "CameraAcela",
    "CameraSP4449",
    "CameraGEAC4400CW",
    "CameraSantaFeE1",
    "CameraBRClass66",
    "CameraST44700",
    "CameraE2Class",
    "CameraGP9",
    "CameraStephensonRocket",
    "CameraHandCar",
    "CameraShinkansen",
    "CameraPacificSurfliner",
    "CameraPacificSurflinerAlt",
    "CameraChME2",
    "CameraClass37",
    "CameraLMSStainer",
    "CameraWdm3a",
};

// Every inside-coach camera, the generic one and car set 39's second one included.
inline constexpr std::array<std::string_view, 20> kCoachCameras{
    "CameraWagonR160",
    "CameraWagonGreen",
    "CameraWagonYellow",
    "CameraWagonBlue",
    "CameraWagonBlueStripe",
    "CameraWagonLightBlueBR",
    "CameraWagonMetro",
    "CameraWagonCTA",
    "CameraWagonBombardierTalent",
    "CameraWagonICC225",
    "CameraWagonAcela",
    "CameraWagonSP4449",
    "CameraWagonSantaFe",
    "CameraWagonSantaFe2",
    "CameraSmallWagon",
    "CameraWagonShinkansen",
    "CameraWagonPacificSurfliner",
    "CameraWagonPacificSurflinerAlt",
    "CameraWagonIndianRailWagon",
    "CameraCoachPoland",
};

// The fixed cameras the reset switches off (the front camera is a field of the train).
inline constexpr std::string_view kRearCamera = "CameraRear";
inline constexpr std::string_view kGroundCamera = "GroundCamera";
inline constexpr std::string_view kTopCamera = "TopCamera";

// Cab interiors the reset hides. The Challenger's is missing on purpose: it sits under AllCabs,
// whose leaves the reset hides anyway.
inline constexpr std::array<std::string_view, 22> kCabInteriors{
    "CabMalard",   "CabDash9", "CabF9",   "CabF9UP",    "CabRegioPanter",    "CabP42",      "CabES44DC", "CabES44DCNS",
    "CabALCOC420", "CabSD7",   "CabR160", "CabPathPA5", "CabCHS4",           "CabALCORSC3", "CabSD70",   "CabGP30",
    "CabGP9",      "CabGP38",  "CabSD40", "CabGG1",     "CabFlyingScotsman", "CabTGV",
};

// Outside parts an inside view deactivates; the reset shows them again.
inline constexpr std::array<std::string_view, 18> kHoods{
    "HoodMalard",   "HoodSD70",           "Hood390",    "HoodP42",      "TrainR160",
    "CabGP30Train", "CabGP9Train",        "HoodGP38",   "CabSD40Train", "ACLOS3Hood",
    "SD7Hood",      "HoodALCOC420",       "HoodES44DC", "HoodES44DCNS", "HoodGG1",
    "CHS4Hood",     "HoodFlyingScotsman", "TE7Body",
};

// Outside parts an inside view only stops drawing; the reset draws them again.
inline constexpr std::array<std::string_view, 3> kUnrenderedHoods{"HoodDash9", "HoodPathPA5", "RegioPanterHood"};

// The metro car's outside cab end (shown normally) and the filler of its inside views.
inline constexpr std::string_view kMetroCabEnd = "CabMetrovagon";
inline constexpr std::string_view kMetroFiller = "FillerMetrovagon";
// The root of further cab details, whose leaves the reset hides.
inline constexpr std::string_view kAllCabs = "AllCabs";

// ---------------------------------------------------------------------------------------------
// Far cameras

// The far clipping distance the level start gives the cameras below, the front camera and the
// station camera.
inline constexpr float kViewDistance = 600.0f;

// The inside and rear cameras that see as far as the front camera.
inline constexpr std::array<std::string_view, 51> kFarCameras{
    "CameraTEP70",
    "CameraTE7",
    "CameraC36",
    "CameraHudsonNY",
    "CameraEP1",
    "CameraDash9",
    "CameraChallenger",
    "CameraSD70",
    "CameraGP30",
    "CameraGE70",
    "CameraP42",
    "CameraGP38",
    "CameraR160",
    "CameraSD40",
    "CameraSteam444",
    "CameraFlyingScotsman",
    "Camera390",
    "Camera1995TubeStock",
    "CameraPathPA5",
    "CameraTGM3",
    "CameraCHS4",
    "CameraALCORSC3",
    "CameraSD7",
    "Camera060",
    "Camera460",
    "CameraRear",
    "CameraPrussianT18",
    "CameraX72500",
    "CameraX73500",
    "CameraWDP4",
    "Camera484",
    "CameraSteamJ464",
    "CameraWAP7",
    "CameraBombardierTalent",
    "CameraICC225",
    "CameraAcela",
    "CameraSP4449",
    "CameraGEAC4400CW",
    "CameraSantaFeE1",
    "CameraBRClass66",
    "CameraST44700",
    "CameraE2Class",
    "CameraStephensonRocket",
    "CameraHandCar",
    "CameraShinkansen",
    "CameraPacificSurfliner",
    "CameraPacificSurflinerAlt",
    "CameraChME2",
    "CameraClass37",
    "CameraLMSStainer",
    "CameraWdm3a",
};

}  // namespace fp::train
