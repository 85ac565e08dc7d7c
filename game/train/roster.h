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
  int Index = -1;        // roster index, 0..69
  std::string Id;        // the identifier the game's objects and tables use ("FlyingScotsman")
  std::string EngineName, Builder, BuildDate, Produced, TopSpeed, Wheel, Guage, Length, Height, Width,
      Weight, Cylinders, Power, Operated, Current, AltNames;  // display name and data-sheet texts
  float BendyTopSpeed = 40.0f;         // see EngineInfo
  float SizeOffset = 0.0f;             // see EngineInfo
  float TrackWidth = 1.0f;             // see EngineInfo
  bool Steam = false, Electric = false, Diesel = false, Kids = false;  // kind flags
  float BackCoupleDistance = 14.0f;    // see EngineInfo
  bool Firebox = false;                // see EngineInfo
  bool FastBreaking = false;           // see EngineInfo
  int DriverIndex = 0;                 // see EngineInfo
  float FrontCouplingDistance = 12.0f; // see EngineInfo
  float BendyRadiusOffset = 0.0f;      // see EngineInfo
  float ElectricWiresOffset = 0.0f;    // see EngineInfo
  bool HasPantograph = false;          // see EngineInfo
  float DrivingWheelDiameter = 1.0f;   // see EngineInfo
  int CylinderCount = 0;               // see EngineInfo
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

// Copies a row's values onto an engine entry; the progress flags are left as they are.
void ApplyRosterRow(const RosterRow& row, EngineInfo& info);
// Makes one object with an EngineInfo per row under parent, named by the rows' Id, and returns
// the entries in row order.
std::vector<Handle<EngineInfo>> BuildRosterObjects(const std::vector<RosterRow>& rows, Transform* parent);

}  // namespace fp
