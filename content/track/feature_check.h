// Reading the subsystems' own parts of a level file: checks that name the place of a problem
// ("[2].spline: no spline is named ..."), and the track frame the builders place things by.
#pragma once

#include <functional>
#include <initializer_list>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "content/levels/level_data.h"
#include "platform/core/core.h"
#include "platform/spline/spline.h"

namespace fp::content::check {

using nlohmann::json;

// A problem at a path inside the feature.
struct Bad {
  std::string path, message;
};

// Throws Bad.
[[noreturn]] void Fail(const std::string& path, const std::string& message);
// "path.key", or "key" at the top.
std::string Join(const std::string& path, const std::string& key);
// A limit as a reader writes it (50, not 50.000000).
std::string FormatLimit(double d);
// An object with no fields but these.
void ExpectKeys(const json& v, const std::string& path, std::initializer_list<const char*> keys);
// A non-empty string field; the fallback when absent (required when there is none).
std::string String(const json& v, const std::string& path, const char* key, const char* fallback = nullptr);
// A number field within lo..hi; the fallback when absent unless required.
double Number(const json& v, const std::string& path, const char* key, double lo, double hi, double fallback,
              bool required = false);
// A true/false field.
bool Bool(const json& v, const std::string& path, const char* key, bool fallback);
// A string field that is one of the options.
std::string OneOf(const json& v, const std::string& path, const char* key, std::initializer_list<const char*> options,
                  const char* fallback);
// The level's spline named by the "spline" field.
const LevelSpline& SplineOf(const json& v, const std::string& path, const LevelData& level);
// The feature's value as a list.
const json& Items(const json& v);
// The most items one list of a level's features may have (signals, crossings, props...):
// hundreds of times what a line has, few enough that a level builds in moments.
inline constexpr size_t kMostFeatureItems = 10000;
// "[i]".
std::string Item(size_t i);
// Runs a checker and turns its complaint into the loader's "path: message"; "" when good.
std::string Checked(const std::function<void()>& check);
// A name field not seen before in this list.
std::string Unique(std::set<std::string>& seen, const json& v, const std::string& path, const char* key);

// The spline component of the object of that name, or nullptr.
Spline* SplineNamed(World& world, const std::string& name);

// A point of a spline, its tangent and its right in the ground plane.
struct Frame {
  Vector3 point, tangent, right;
};
// The frame at a distance (wrapped or clamped onto the spline).
Frame FrameOn(const Spline& s, float d);

}  // namespace fp::content::check
