/*
 * Reads the engine roster from JSON, checks it, and hands it out either as plain rows or as
 * EngineInfo components. LoadRosterFile passes the text to ParseRoster, which has ReadRow fill
 * each row through Field and then files it under its Index. The result is all or nothing: one
 * problem anywhere leaves the rows empty, so a filled table has exactly one row for each index.
 * EngineTraits keeps the shipped table for lookups by index, while BuildRosterObjects makes one
 * game object per row it is given.
 */
#include "game/train/roster.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string_view>

#include "game/train/consist_tables.h"
#include "platform/core/game_object.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace fp {

namespace {

using Json = nlohmann::json;

// Reads one field of an entry, falling back to the defaults row; a value of the wrong type is a
// problem of that entry.
// The range each number of an entry must lie in: beyond it the driving rules break (a limit
// below zero flips the bounds of the speed steps, a gauge of zero squashes every car, a huge
// distance couples across the map). Generous, so that any real engine fits.
struct NumberRange {
  std::string_view key;
  double lo, hi;
  bool loOpen;  // lo itself is not allowed
};
// Field looks numbers up here by their JSON key. A key without an entry is not limited at all, so
// a new number field needs its own line here to be bounded.
constexpr NumberRange kNumberRanges[] = {
    {"BendyTopSpeed", 0.0, 1000.0, false},
    {"SizeOffset", -100.0, 100.0, false},
    {"TrackWidth", 0.0, 10.0, true},
    {"BackCoupleDistance", 0.0, 200.0, false},
    {"FrontCouplingDistance", 0.0, 200.0, false},
    {"BendyRadiusOffset", -50.0, 50.0, false},
    {"ElectricWiresOffset", -100.0, 100.0, false},
    {"DriverIndex", 0.0, 2.0, false},
    {"DrivingWheelDiameter", 0.0, 5.0, true},
    {"CylinderCount", 0.0, 64.0, false},
    {"RealSpeedStart", 0.0, 50.0, false},
    {"DefaultCarSet", 0.0, train::kCarSetCount - 1.0, false},
    {"DoorScale", 0.0, 10.0, true},
};

std::string Shown(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Why a number does not fit its field, or "".
std::string OutOfRange(std::string_view key, const Json& v) {
  // The value must already be known to be a number, since get would throw on another type; Field
  // tests that before calling.
  const double d = v.get<double>();
  for (const NumberRange& r : kNumberRanges)
    if (r.key == key) {
      // With loOpen the limit itself is refused and shown in brackets: a TrackWidth of 0 gives "0,
      // outside (0)..10", while a DriverIndex of 3 gives "3, outside 0..2".
      const bool below = r.loOpen ? d <= r.lo : d < r.lo;
      if (below || d > r.hi)
        return Shown(d) + ", outside " + (r.loOpen ? "(" : "") + Shown(r.lo) + (r.loOpen ? ")" : "") + ".." +
               Shown(r.hi);
    }
  return "";
}

// Fills one field from the entry, else from the defaults block, else leaves out as the caller
// initialised it. A key that is present but null or of the wrong type is a problem and does not
// fall back. Values from the defaults block pass the same checks, so a bad default is reported
// against every entry that gets as far as using it.
template <class T>
bool Field(const Json& entry, const Json& defaults, const char* key, T& out, std::string& problem) {
  const Json* v = nullptr;
  if (entry.contains(key))
    v = &entry[key];
  else if (defaults.contains(key))
    v = &defaults[key];
  if (!v) return true;  // the row's own default stands
  try {
    // bool comes first because it also counts as an integral type and would otherwise be asked for
    // a whole number.
    if constexpr (std::is_same_v<T, bool>) {
      if (!v->is_boolean()) throw std::runtime_error("not true or false");
    } else if constexpr (std::is_integral_v<T>) {
      if (!v->is_number_integer()) throw std::runtime_error("not a whole number");
      // The range is tested on the JSON value, before get<T> below narrows it, so a number too big
      // for an int is refused and not wrapped into range.
      if (const std::string why = OutOfRange(key, *v); !why.empty()) throw std::runtime_error(why);
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (!v->is_number()) throw std::runtime_error("not a number");
      if (const std::string why = OutOfRange(key, *v); !why.empty()) throw std::runtime_error(why);
    } else {
      if (!v->is_string()) throw std::runtime_error("not a text");
    }
    out = v->get<T>();
    return true;
  } catch (const std::exception& e) {
    // The throws above serve to carry the reason here, and an exception from the JSON library
    // lands here too. The text reads on from the key, as in "Steam is not true or false".
    problem = std::string(key) + " is " + e.what();
    return false;
  }
}

// Names an entry for a message. It is called for rows that failed, so nothing about their shape is
// assumed and each part is added just when it has the right type, as in "entry 4 (index 7)"
// followed by the Id.
std::string EntryName(const Json& entry, size_t position) {
  std::string name = "entry " + std::to_string(position);
  if (entry.is_object()) {
    if (entry.contains("Index") && entry["Index"].is_number_integer())
      name += " (index " + std::to_string(entry["Index"].get<long long>()) + ")";
    if (entry.contains("Id") && entry["Id"].is_string()) name += " " + entry["Id"].get<std::string>();
  }
  return name;
}

// Fills row from one entry and answers whether it can be used. The caller must pass problem in
// empty, because the final answer is whether it still is.
bool ReadRow(const Json& entry, const Json& defaults, RosterRow& row, std::string& problem) {
  if (!entry.is_object()) {
    problem = "is not an object";
    return false;
  }
  // Index is read directly and not through Field, so the defaults block cannot supply it; a shared
  // Index would make the rows collide.
  if (!entry.contains("Index") || !entry["Index"].is_number_integer()) {
    problem = "has no whole-number Index";
    return false;
  }
  row.Index = static_cast<int>(entry["Index"].get<long long>());
  // The chain stops at the first field that fails, so problem holds that field's message and the
  // fields after it stay unread. A new roster field needs a line here, and one in ApplyRosterRow
  // if the component is to carry it.
  bool ok =
      Field(entry, defaults, "Id", row.Id, problem) && Field(entry, defaults, "EngineName", row.EngineName, problem) &&
      Field(entry, defaults, "Builder", row.Builder, problem) &&
      Field(entry, defaults, "BuildDate", row.BuildDate, problem) &&
      Field(entry, defaults, "Produced", row.Produced, problem) &&
      Field(entry, defaults, "TopSpeed", row.TopSpeed, problem) &&
      Field(entry, defaults, "Wheel", row.Wheel, problem) && Field(entry, defaults, "Guage", row.Guage, problem) &&
      Field(entry, defaults, "Length", row.Length, problem) && Field(entry, defaults, "Height", row.Height, problem) &&
      Field(entry, defaults, "Width", row.Width, problem) && Field(entry, defaults, "Weight", row.Weight, problem) &&
      Field(entry, defaults, "Cylinders", row.Cylinders, problem) &&
      Field(entry, defaults, "Power", row.Power, problem) &&
      Field(entry, defaults, "Operated", row.Operated, problem) &&
      Field(entry, defaults, "Current", row.Current, problem) &&
      Field(entry, defaults, "AltNames", row.AltNames, problem) &&
      Field(entry, defaults, "BendyTopSpeed", row.BendyTopSpeed, problem) &&
      Field(entry, defaults, "SizeOffset", row.SizeOffset, problem) &&
      Field(entry, defaults, "TrackWidth", row.TrackWidth, problem) &&
      Field(entry, defaults, "Steam", row.Steam, problem) &&
      Field(entry, defaults, "Electric", row.Electric, problem) &&
      Field(entry, defaults, "Diesel", row.Diesel, problem) && Field(entry, defaults, "Kids", row.Kids, problem) &&
      Field(entry, defaults, "BackCoupleDistance", row.BackCoupleDistance, problem) &&
      Field(entry, defaults, "Firebox", row.Firebox, problem) &&
      Field(entry, defaults, "FastBreaking", row.FastBreaking, problem) &&
      Field(entry, defaults, "DriverIndex", row.DriverIndex, problem) &&
      Field(entry, defaults, "FrontCouplingDistance", row.FrontCouplingDistance, problem) &&
      Field(entry, defaults, "BendyRadiusOffset", row.BendyRadiusOffset, problem) &&
      Field(entry, defaults, "ElectricWiresOffset", row.ElectricWiresOffset, problem) &&
      Field(entry, defaults, "HasPantograph", row.HasPantograph, problem) &&
      Field(entry, defaults, "DrivingWheelDiameter", row.DrivingWheelDiameter, problem) &&
      Field(entry, defaults, "CylinderCount", row.CylinderCount, problem) &&
      Field(entry, defaults, "HandCar", row.HandCar, problem) &&
      Field(entry, defaults, "NoBrake", row.NoBrake, problem) &&
      Field(entry, defaults, "RealSpeedStart", row.RealSpeedStart, problem) &&
      Field(entry, defaults, "SideWindows", row.SideWindows, problem) &&
      Field(entry, defaults, "DefaultCarSet", row.DefaultCarSet, problem) &&
      Field(entry, defaults, "TenderKeepsItsSpline", row.TenderKeepsItsSpline, problem) &&
      Field(entry, defaults, "NoSteamEffects", row.NoSteamEffects, problem) &&
      Field(entry, defaults, "ClipFollowsSpeed", row.ClipFollowsSpeed, problem) &&
      Field(entry, defaults, "SubwayInterior", row.SubwayInterior, problem) &&
      Field(entry, defaults, "DoorScale", row.DoorScale, problem);
  // Leaving here keeps the checks below from overwriting the field's own message. The Index check
  // among them also matters for memory: ParseRoster uses the value as a vector subscript without
  // testing it again.
  if (!ok) return false;
  // Values the driving rules cannot live with: a speed limit below zero would flip the bounds
  // of the speed steps, and a gauge of zero would squash every car.
  if (row.Index < 0 || row.Index >= train::kRosterSize)
    problem = "has an Index outside 0..69";
  else if (!std::isfinite(row.BendyTopSpeed) || row.BendyTopSpeed < 0.0f)
    problem = "has a negative BendyTopSpeed";
  else if (!std::isfinite(row.TrackWidth) || row.TrackWidth <= 0.0f)
    problem = "has a TrackWidth that is not above 0";
  else if (row.DriverIndex < 0 || row.DriverIndex > 2)
    problem = "has a DriverIndex outside 0..2";
  else if (row.EngineName.empty())
    problem = "has no EngineName";
  return problem.empty();
}

}  // namespace

RosterLoad ParseRoster(const std::string& text, const std::string& source) {
  RosterLoad load;
  std::string why;
  std::optional<Json> parsed = ParseJsonText(text, why);
  if (!parsed) {
    load.problems.push_back(source + ": " + why);
    return load;
  }
  const Json doc = std::move(*parsed);
  if (!doc.is_object() || !doc.contains("engines") || !doc["engines"].is_array()) {
    load.problems.push_back(source + ": no \"engines\" list");
    return load;
  }
  // Without a defaults block an empty object stands in, so Field can ask it for keys without a
  // special case.
  const Json defaults = doc.contains("defaults") && doc["defaults"].is_object() ? doc["defaults"] : Json::object();
  std::vector<RosterRow> byIndex(train::kRosterSize);
  // An unfilled slot of byIndex holds a default row that looks like any other, so the filled ones
  // are marked here.
  std::vector<bool> seen(train::kRosterSize, false);
  const Json& engines = doc["engines"];
  for (size_t i = 0; i < engines.size(); ++i) {
    RosterRow row;
    std::string problem;
    // A rejected row never marks its slot, so a bad entry for index 5 is usually reported twice:
    // once for its own fault and once as "no entry for index 5".
    if (!ReadRow(engines[i], defaults, row, problem)) {
      load.problems.push_back(source + ": " + EntryName(engines[i], i) + " " + problem);
      continue;
    }
    // This has to come before the row is stored, or a second entry would silently replace the
    // first.
    if (seen[static_cast<size_t>(row.Index)]) {
      load.problems.push_back(source + ": " + EntryName(engines[i], i) + " repeats index " + std::to_string(row.Index));
      continue;
    }
    seen[static_cast<size_t>(row.Index)] = true;
    byIndex[static_cast<size_t>(row.Index)] = std::move(row);
  }
  // Every per-engine table is keyed by the index, so a gap would fault lookups far away from here.
  for (int i = 0; i < train::kRosterSize; ++i)
    if (!seen[static_cast<size_t>(i)]) load.problems.push_back(source + ": no entry for index " + std::to_string(i));
  // Rows are handed over just when nothing went wrong, so they number either kRosterSize or none,
  // and rows[i] is the engine with Index i.
  if (load.problems.empty()) load.rows = std::move(byIndex);
  return load;
}

RosterLoad LoadRosterFile(const std::filesystem::path& file) {
  std::string problem;
  // An empty result means the file could not be taken, with the reason in problem; an empty file
  // still goes on to the parser.
  const std::optional<std::string> text = ReadDataFile(file, kMostDataFileBytes, "roster file", problem);
  if (!text) {
    RosterLoad load;
    load.problems.push_back(file.string() + ": " + problem);
    return load;
  }
  return ParseRoster(*text, file.string());
}

RosterLoad LoadShippedRoster() {
  const auto dir = Paths::AssetDir();
  RosterLoad load;
  if (dir.empty())
    load.problems.push_back(Paths::AssetDirProblem());
  else
    load = LoadRosterFile(dir / "roster.json");
  for (const auto& p : load.problems) Log::Error("Roster: " + p);
  return load;
}

// Answers with the default row when the index is out of range or the table failed to load, so
// callers need no check of their own. In the second case every engine gets those defaults. The
// reference stays valid between calls because both tables are static.
const RosterRow& EngineTraits(int rosterIndex) {
  // Read on first use and kept: the rules ask on every engine step, and the file does not change
  // while the game runs.
  static const RosterLoad shipped = LoadShippedRoster();
  static const RosterRow none;
  if (!shipped.ok() || rosterIndex < 0 || rosterIndex >= static_cast<int>(shipped.rows.size())) return none;
  return shipped.rows[static_cast<size_t>(rosterIndex)];
}

// Copies what the component and the row have in common. The progress flags Driven, Crashed, Inside
// and LoopCompleted are left alone, so applying a row to an engine already in use does not wipe
// its progress. Traits such as HandCar, RealSpeedStart and DoorScale are not copied either and are
// found in the row EngineTraits returns.
void ApplyRosterRow(const RosterRow& row, EngineInfo& info) {
  info.EngineName = row.EngineName;
  info.Builder = row.Builder;
  info.BuildDate = row.BuildDate;
  info.Produced = row.Produced;
  info.TopSpeed = row.TopSpeed;
  info.Wheel = row.Wheel;
  info.Guage = row.Guage;
  info.Length = row.Length;
  info.Height = row.Height;
  info.Width = row.Width;
  info.Weight = row.Weight;
  info.Cylinders = row.Cylinders;
  info.Power = row.Power;
  info.Operated = row.Operated;
  info.Current = row.Current;
  info.AltNames = row.AltNames;
  info.BendyTopSpeed = row.BendyTopSpeed;
  info.SizeOffset = row.SizeOffset;
  info.TrackWidth = row.TrackWidth;
  info.Steam = row.Steam;
  info.Electric = row.Electric;
  info.Diesel = row.Diesel;
  info.Kids = row.Kids;
  info.BackCoupleDistance = row.BackCoupleDistance;
  info.Firebox = row.Firebox;
  info.FastBreaking = row.FastBreaking;
  info.DriverIndex = row.DriverIndex;
  info.FrontCouplingDistance = row.FrontCouplingDistance;
  info.BendyRadiusOffset = row.BendyRadiusOffset;
  info.ElectricWiresOffset = row.ElectricWiresOffset;
  info.HasPantograph = row.HasPantograph;
  info.DrivingWheelDiameter = row.DrivingWheelDiameter;
  info.CylinderCount = row.CylinderCount;
}

// Keeps the order of rows, so given the rows of a successful load, element i of the result is the
// engine with Index i. Empty rows, as after a failed load, give an empty list and create no
// objects.
std::vector<Handle<EngineInfo>> BuildRosterObjects(const std::vector<RosterRow>& rows, Transform* parent) {
  std::vector<Handle<EngineInfo>> out;
  out.reserve(rows.size());
  for (const RosterRow& row : rows) {
    GameObject* go = GameObject::Create("EngineInfo" + row.Id, parent);
    auto* info = go->AddComponent<EngineInfo>();
    ApplyRosterRow(row, *info);
    out.emplace_back(info);
  }
  return out;
}

}  // namespace fp
