// The roster file: the seventy engines' values, read from data/roster.json and laid onto the
// EngineInfo components of a scene.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/train/engine_info.h"
#include "platform/core/object.h"

namespace fp {

class Transform;

// One engine as the roster file gives it.
struct RosterRow {
  int Index = -1;  // roster index, 0..69
  std::string Id;  // the identifier the game's objects and tables use ("FlyingScotsman")
  std::string EngineName, Builder, BuildDate, Produced, TopSpeed, Wheel, Guage, Length, Height, Width, Weight,
      Cylinders, Power, Operated, Current, AltNames;                   // display name and data-sheet texts
  float BendyTopSpeed = 40.0f;                                         // see EngineInfo
  float SizeOffset = 0.0f;                                             // see EngineInfo
  float TrackWidth = 1.0f;                                             // see EngineInfo
  bool Steam = false, Electric = false, Diesel = false, Kids = false;  // kind flags
  float BackCoupleDistance = 14.0f;                                    // see EngineInfo
  bool Firebox = false;                                                // see EngineInfo
  bool FastBreaking = false;                                           // see EngineInfo
  int DriverIndex = 0;                                                 // see EngineInfo
  float FrontCouplingDistance = 12.0f;                                 // see EngineInfo
  float BendyRadiusOffset = 0.0f;                                      // see EngineInfo
  float ElectricWiresOffset = 0.0f;                                    // see EngineInfo
  bool HasPantograph = false;                                          // see EngineInfo
  float DrivingWheelDiameter = 1.0f;                                   // see EngineInfo
  int CylinderCount = 0;                                               // see EngineInfo
  // What sets an engine apart from the rules the others follow; the rules ask for these,
  // never for an index.
  bool HandCar = false;               // pumped by hand: never derails, no horn, keeps its cars
  bool NoBrake = false;               // its brake buttons are hidden
  float RealSpeedStart = 0.0f;        // with real speeds on, it sets off at this speed (0: as usual)
  bool SideWindows = false;           // its cab has a window each side to look out of
  int DefaultCarSet = 27;             // the car set the car step moves on to from the toy crane
  bool TenderKeepsItsSpline = false;  // its tender is not put onto the engine's spline
  bool NoSteamEffects = false;        // no chimney smoke, no drain steam while it stands
  bool ClipFollowsSpeed = false;      // its animator's clip runs at a rate from the speed
  bool SubwayInterior = false;        // a metro car: an outside cab end, closed off from inside
  float DoorScale = 1.0f;             // its passenger doors' scale (its cars are small)
};

// The outcome of reading a roster: rows in index order, or the problems that stopped it.
struct RosterLoad {
  std::vector<RosterRow> rows;        // exactly 70 rows in index order when ok()
  std::vector<std::string> problems;  // one line per rejected entry or file problem
  // True when the roster is complete and every entry passed.
  bool ok() const { return problems.empty() && !rows.empty(); }
};

// Reads a roster from JSON text; `source` names it in messages.
RosterLoad ParseRoster(const std::string& json, const std::string& source);
// Reads a roster file.
RosterLoad LoadRosterFile(const std::filesystem::path& file);
// Reads the shipped roster (roster.json in the game's data folder); problems are also logged.
RosterLoad LoadShippedRoster();

// The shipped roster's row for an engine, read once; a default row for an index outside the
// roster or when the roster cannot be read.
const RosterRow& EngineTraits(int rosterIndex);

// Copies a row's values onto an engine entry; the progress flags are left as they are.
void ApplyRosterRow(const RosterRow& row, EngineInfo& info);
// Makes one object with an EngineInfo per row under parent, named by the rows' Id, and returns
// the entries in row order.
std::vector<Handle<EngineInfo>> BuildRosterObjects(const std::vector<RosterRow>& rows, Transform* parent);

}  // namespace fp
