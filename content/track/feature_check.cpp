/*
 * Reads single fields out of a level's JSON and throws Bad, with the path and the complaint, at
 * the first value that does not fit. The field readers share Fail for throwing and Join for naming
 * the place, and Checked is the one catch, turning the exception into text. ExpectKeys goes first
 * on an item, since it establishes that the value is an object. The last two functions serve
 * building instead: they find a spline in the world and work out a frame on it.
 */
#include "content/track/feature_check.h"

#include <cmath>

namespace fp::content::check {

std::string FormatLimit(double d) {
  std::string s = std::to_string(d);
  // The decimal point stops the stripping before it reaches the whole digits: 50.000000 becomes
  // "50." and then "50", while 1.800000 becomes "1.8".
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

[[noreturn]] void Fail(const std::string& path, const std::string& message) { throw Bad{path, message}; }

std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

void ExpectKeys(const json& v, const std::string& path, std::initializer_list<const char*> keys) {
  if (!v.is_object()) Fail(path, "expected an object");
  for (auto it = v.begin(); it != v.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) Fail(Join(path, it.key()), "unknown field");
  }
}

std::string String(const json& v, const std::string& path, const char* key, const char* fallback) {
  if (!v.contains(key)) {
    if (fallback) return fallback;
    Fail(Join(path, key), "missing");
  }
  const json& s = v[key];
  if (!s.is_string() || s.get<std::string>().empty()) Fail(Join(path, key), "expected a non-empty string");
  return s.get<std::string>();
}

double Number(const json& v, const std::string& path, const char* key, double lo, double hi, double fallback,
              bool required) {
  if (!v.contains(key)) {
    if (required) Fail(Join(path, key), "missing");
    return fallback;
  }
  const json& n = v[key];
  if (!n.is_number()) Fail(Join(path, key), "expected a number");
  const double d = n.get<double>();
  // NaN would slip through both comparisons, so isfinite is needed as well. The fallback returned
  // above is not held to the range.
  if (!std::isfinite(d) || d < lo || d > hi)
    Fail(Join(path, key), "expected a number from " + FormatLimit(lo) + " to " + FormatLimit(hi));
  return d;
}

bool Bool(const json& v, const std::string& path, const char* key, bool fallback) {
  if (!v.contains(key)) return fallback;
  if (!v[key].is_boolean()) Fail(Join(path, key), "expected true or false");
  return v[key].get<bool>();
}

std::string OneOf(const json& v, const std::string& path, const char* key, std::initializer_list<const char*> options,
                  const char* fallback) {
  // The fallback goes through the same comparison as a written value, so it has to be one of the
  // options. A nullptr fallback makes the field required.
  const std::string s = String(v, path, key, fallback);
  std::string list;
  for (const char* o : options) {
    if (s == o) return s;
    list += std::string(list.empty() ? "" : " or ") + "\"" + o + "\"";
  }
  Fail(Join(path, key), "expected " + list);
}

const LevelSpline& SplineOf(const json& v, const std::string& path, const LevelData& level) {
  const std::string name = String(v, path, "spline");
  const LevelSpline* s = level.FindSpline(name);
  if (!s) Fail(Join(path, "spline"), "no spline is named \"" + name + "\"");
  return *s;
}

const json& Items(const json& v) {
  if (!v.is_array()) Fail("", "expected a list");
  if (v.size() > kMostFeatureItems)
    Fail("",
         std::to_string(v.size()) + " items, more than the " + std::to_string(kMostFeatureItems) + " a list may have");
  return v;
}

std::string Item(size_t i) { return "[" + std::to_string(i) + "]"; }

std::string Checked(const std::function<void()>& check) {
  try {
    check();
  } catch (const Bad& b) {
    return b.path + ": " + b.message;
  }
  return "";
}

std::string Unique(std::set<std::string>& seen, const json& v, const std::string& path, const char* key) {
  const std::string name = String(v, path, key);
  if (!seen.insert(name).second) Fail(Join(path, key), "\"" + name + "\" is named twice");
  return name;
}

Spline* SplineNamed(World& world, const std::string& name) {
  GameObject* go = world.Find(name);
  return go ? go->GetComponent<Spline>() : nullptr;
}

Frame FrameOn(const Spline& s, float d) {
  Frame f;
  s.GetPointAndTangentAtDistance(s.NormalizeDistance(d), f.point, f.tangent);
  Vector3 flat{f.tangent.x, 0, f.tangent.z};
  // A nearly vertical tangent leaves nothing to normalize on the ground, so a fixed heading stands
  // in and the right vector keeps its unit length.
  flat = flat.sqrMagnitude() > 1e-8f ? flat.normalized() : Vector3::forward();
  f.right = Vector3::Cross(Vector3::up(), flat);
  return f;
}

}  // namespace fp::content::check
