/*
 * Turns one track's stored environment into a JSON text players can pass on, and such a text back
 * into stored keys. Export reads the store through Objects, Markers and Heights. Import goes the
 * other way in stages: parse, check format and version, let Read turn the entries into an
 * Environment while a Checker gathers the problems, then Write. The store is changed in Write
 * alone, which is reached when no problem was found and the track either has no entries or may be
 * replaced; a refused file therefore leaves it as it was.
 */
#include "game/editor/shared_track.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/editor/custom_environment.h"
#include "game/editor/terrain_painter.h"

namespace fp::shared_track {

namespace {

using nlohmann::json;

constexpr const char* kFormat = "footplate shared line";
constexpr const char* kObjectKeys[] = {"PlacedObjectsPosition", "PlacedObjectsIndex", "PlacedObjectsRotate"};
constexpr const char* kMarkerKeys[] = {"TrackMarkerPosition", "TrackMarkerSplineName", "TrackMarkerSegmentName"};

std::string Key(const char* what, int i, int track) { return CustomEnvironment::Key(what, i, track); }

// The painter numbers a track's terrain from one.
int TerrainOf(int track) { return track + 1; }

json Xyz(Vector3 p) { return json::array({p.x, p.y, p.z}); }

// Reads "<digits>" from the front of `s`, which it shortens.
bool TakeNumber(std::string_view& s, int& out) {
  // from_chars takes a minus sign, hence the test for one; a number too large for int fails
  // through ec. From "12-0" this reads 12 and leaves "-0"; on failure the text is not shortened.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || end == s.data() || s.front() == '-') return false;
  s.remove_prefix(static_cast<size_t>(end - s.data()));
  return true;
}

// Row and column of a height key of `terrain`.
bool HeightSample(std::string_view key, int terrain, int& row, int& column) {
  // IsHeightKey settles the shape first, so the three leading characters and the separators are
  // skipped below without a look at them.
  if (!TerrainPainter::IsHeightKey(key)) return false;
  key.remove_prefix(3);
  int id = 0;
  if (!TakeNumber(key, id) || id != terrain) return false;
  key.remove_prefix(1);
  TakeNumber(key, row);
  key.remove_prefix(1);
  return TakeNumber(key, column);
}

// Whether `key` is what + i + "-" + track for some i.
bool IsEntryKey(std::string_view key, std::string_view what, int track) {
  // The track is compared as a whole number and nothing may follow it: for track 3,
  // "TrackMarkerPosition12-3" matches while "TrackMarkerPosition12-30" does not.
  if (!key.starts_with(what)) return false;
  key.remove_prefix(what.size());
  int i = 0, t = 0;
  if (!TakeNumber(key, i) || key.empty() || key.front() != '-') return false;
  key.remove_prefix(1);
  return TakeNumber(key, t) && key.empty() && t == track;
}

// Every key of the track's environment that a replace removes (the ground's look is overwritten
// or kept, never removed).
std::vector<std::string> EnvironmentKeys(const PrefStore& store, int track) {
  std::vector<std::string> keys;
  int row = 0, column = 0;
  // Goes through the store rather than up to the stored counts, so that entries left beyond a
  // count are found too. The keys are gathered first and deleted by the caller, not during this
  // walk over the entries.
  for (const PrefEntry& e : store.Entries()) {
    bool mine = HeightSample(e.Key, TerrainOf(track), row, column);
    for (const char* what : kObjectKeys) mine = mine || IsEntryKey(e.Key, what, track);
    for (const char* what : kMarkerKeys) mine = mine || IsEntryKey(e.Key, what, track);
    if (mine) keys.push_back(e.Key);
  }
  for (const char* count : {"PlacedObjectsCount", "TrackMarkerCount"})
    if (store.HasKey(Key(count, -1, track))) keys.push_back(Key(count, -1, track));
  return keys;
}

// The stored index is not exported, so gaps close on import: with entry 1 incomplete, entries 0
// and 2 come back as 0 and 1. Without a stored count the list is empty.
json Objects(const PrefStore& store, int track) {
  json out = json::array();
  const int count = store.GetInt(Key("PlacedObjectsCount", -1, track), 0);
  for (int i = 0; i < count; ++i) {
    // Only what the editor would load: an entry without its catalogue index or place is not one.
    if (!store.HasKey(Key("PlacedObjectsIndex", i, track)) || !store.HasKey(Key("PlacedObjectsPosition", i, track)))
      continue;
    out.push_back({{"item", store.GetInt(Key("PlacedObjectsIndex", i, track))},
                   {"position", Xyz(store.GetVector3(Key("PlacedObjectsPosition", i, track)))},
                   {"turned", store.GetBool(Key("PlacedObjectsRotate", i, track), false)}});
  }
  return out;
}

json Markers(const PrefStore& store, int track) {
  json out = json::array();
  const int count = store.GetInt(Key("TrackMarkerCount", -1, track), 0);
  for (int n = 0; n < count; ++n) {
    if (!store.HasKey(Key("TrackMarkerPosition", n, track))) continue;
    out.push_back({{"spline", store.GetString(Key("TrackMarkerSplineName", n, track))},
                   {"controlPoint", store.GetString(Key("TrackMarkerSegmentName", n, track))},
                   {"position", Xyz(store.GetVector3(Key("TrackMarkerPosition", n, track)))}});
  }
  return out;
}

json Heights(const PrefStore& store, int track) {
  json out = json::array();
  int row = 0, column = 0;
  for (const PrefEntry& e : store.Entries())
    if (e.Type == PrefType::Float && HeightSample(e.Key, TerrainOf(track), row, column))
      out.push_back(json::array({row, column, store.GetFloat(e.Key)}));
  return out;
}

// --- reading ---

// Collects the problems of one file, each naming where in the file it is.
class Checker {
 public:
  // Keeps a reference, so the list must outlive the checker. A problem reads like
  // "objects[3].item: needs a whole number from 0 to 41, not 99".
  explicit Checker(std::vector<std::string>& problems) : problems_(problems) {}
  void Fail(const std::string& where, const std::string& what) { problems_.push_back(where + ": " + what); }

  bool Int(const json& v, const std::string& where, int low, int high, int& out) {
    // Compared as long long, before narrowing: 4294967296 cast to int first would become 0 and
    // pass.
    if (!v.is_number_integer() || v.get<long long>() < low || v.get<long long>() > high) {
      Fail(where,
           "needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not " + v.dump());
      return false;
    }
    out = static_cast<int>(v.get<long long>());
    return true;
  }

  bool Point(const json& v, const std::string& where, const SharedTrackLimits& limits, Vector3& out) {
    const bool numbers = v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
    if (!numbers) {
      Fail(where, "needs three numbers [x, y, z], not " + v.dump());
      return false;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    const Vector3 lo = limits.Low, hi = limits.High;
    // Asks for inside and negates it, so that a NaN, which fails each comparison, is refused as
    // well. The bounds themselves are allowed, and `out` is already set on failure, so callers
    // must go by the result.
    if (!(out.x >= lo.x && out.x <= hi.x && out.y >= lo.y && out.y <= hi.y && out.z >= lo.z && out.z <= hi.z)) {
      Fail(where, v.dump() + " lies outside the track's ground (" + Xyz(lo).dump() + " to " + Xyz(hi).dump() + ")");
      return false;
    }
    return true;
  }

  // The member `name` of an entry, or null after naming what is missing.
  const json* Member(const json& entry, const std::string& where, const char* name) {
    if (!entry.contains(name)) {
      Fail(where, std::string("has no \"") + name + "\"");
      return nullptr;
    }
    return &entry[name];
  }

  // The array `name` of the file (missing means none), at most `most` long.
  const json* List(const json& file, const char* name, size_t most) {
    // Static, because its address is returned. A missing list counts as an empty one, while an
    // explicit null is not a list and fails.
    static const json kNone = json::array();
    if (!file.contains(name)) return &kNone;
    const json& v = file[name];
    if (!v.is_array()) {
      Fail(name, "needs a list, not " + std::string(v.type_name()));
      return nullptr;
    }
    // Refused as a whole before an entry is looked at, so an oversized list adds one problem
    // instead of thousands.
    if (v.size() > most) {
      Fail(name, std::to_string(v.size()) + " entries, more than the " + std::to_string(most) + " a track may hold");
      return nullptr;
    }
    return &v;
  }

 private:
  std::vector<std::string>& problems_;
};

struct Object {
  int item;
  Vector3 position;
  bool turned;
};
struct Marker {
  std::string spline, point;
  Vector3 position;
};
struct Height {
  int row, column;
  float value;
};

// The file's environment, every entry checked.
struct Environment {
  // Empty when the file gives none or null; Write then leaves the stored ground texture alone.
  std::optional<int> groundTexture;
  std::vector<Object> objects;
  std::vector<Marker> markers;
  std::vector<Height> heights;
};

// Goes on after a problem, so that the player learns of as many as possible in one attempt.
// Entries with problems are left out, and the result is fit for Write only if the checker found
// nothing.
Environment Read(const json& file, const SharedTrackLimits& limits, Checker& check) {
  Environment env;
  if (file.contains("groundTexture") && !file["groundTexture"].is_null()) {
    int g = 0;
    if (check.Int(file["groundTexture"], "groundTexture", 0, limits.GroundTextures - 1, g)) env.groundTexture = g;
  }
  if (const json* objects = check.List(file, "objects", kMaxObjects))
    for (size_t i = 0; i < objects->size(); ++i) {
      const json& o = (*objects)[i];
      const std::string where = "objects[" + std::to_string(i) + "]";
      if (!o.is_object()) {
        check.Fail(where, "needs {\"item\", \"position\", \"turned\"}, not " + o.dump());
        continue;
      }
      Object entry{};
      const json *item = check.Member(o, where, "item"), *position = check.Member(o, where, "position");
      bool good = item && check.Int(*item, where + ".item", 0, limits.CatalogueSize - 1, entry.item);
      // The check stands left of `&& good` so that it runs even when the item was bad; the other
      // way round, a second problem in the entry would go unreported.
      good = position && check.Point(*position, where + ".position", limits, entry.position) && good;
      if (o.contains("turned")) {
        if (o["turned"].is_boolean())
          entry.turned = o["turned"].get<bool>();
        else
          check.Fail(where + ".turned", "needs true or false, not " + o["turned"].dump()), good = false;
      }
      if (good) env.objects.push_back(entry);
    }
  if (const json* markers = check.List(file, "markers", kMaxMarkers))
    for (size_t i = 0; i < markers->size(); ++i) {
      const json& m = (*markers)[i];
      const std::string where = "markers[" + std::to_string(i) + "]";
      if (!m.is_object()) {
        check.Fail(where, "needs {\"spline\", \"controlPoint\", \"position\"}, not " + m.dump());
        continue;
      }
      Marker entry{};
      const json *spline = check.Member(m, where, "spline"), *point = check.Member(m, where, "controlPoint"),
                 *position = check.Member(m, where, "position");
      bool good = spline && point && position;
      if (spline && point) {
        const auto found = spline->is_string() ? limits.Splines.find(spline->get<std::string>()) : limits.Splines.end();
        if (found == limits.Splines.end()) {
          check.Fail(where + ".spline", spline->dump() + " is not a line of this track");
          good = false;
        } else if (!point->is_string() || !found->second.contains(point->get<std::string>())) {
          check.Fail(where + ".controlPoint", point->dump() + " is not a control point of " + spline->dump());
          good = false;
        } else {
          entry.spline = spline->get<std::string>();
          entry.point = point->get<std::string>();
        }
      }
      good = position && check.Point(*position, where + ".position", limits, entry.position) && good;
      if (good) env.markers.push_back(entry);
    }
  // Widened before multiplying, so the product is not formed in int. A size of 513 allows 263169
  // entries, one per sample; a longer list would have to repeat some.
  const size_t samples = static_cast<size_t>(limits.HeightmapSize) * limits.HeightmapSize;
  if (const json* heights = check.List(file, "heights", samples)) {
    std::set<std::pair<int, int>> seen;
    for (size_t i = 0; i < heights->size(); ++i) {
      const json& h = (*heights)[i];
      const std::string where = "heights[" + std::to_string(i) + "]";
      if (!h.is_array() || h.size() != 3) {
        check.Fail(where, "needs [row, column, height], not " + h.dump());
        continue;
      }
      Height entry{};
      bool good = check.Int(h[0], where + " row", 0, limits.HeightmapSize - 1, entry.row);
      good = check.Int(h[1], where + " column", 0, limits.HeightmapSize - 1, entry.column) && good;
      // A height is a fraction of the terrain's height, as the painter stores it.
      if (!h[2].is_number() || !std::isfinite(h[2].get<double>()) || h[2].get<double>() < 0 || h[2].get<double>() > 1) {
        check.Fail(where + " height", "needs a number from 0 to 1, not " + h[2].dump());
        good = false;
      } else {
        entry.value = h[2].get<float>();
      }
      // Two entries for one sample would write the same key, and the later would silently win. Row
      // and column are known to be valid only when `good` holds, which is why that is tested
      // first.
      if (good && !seen.insert({entry.row, entry.column}).second) {
        check.Fail(where,
                   "row " + std::to_string(entry.row) + ", column " + std::to_string(entry.column) + " is given twice");
        good = false;
      }
      if (good) env.heights.push_back(entry);
    }
  }
  // An unknown name is a problem, so a misspelt "object" is reported instead of passing as a file
  // without objects. "track" is allowed but not read: the entries go to the track given to Import.
  for (const auto& [name, value] : file.items())
    if (name != "format" && name != "version" && name != "track" && name != "groundTexture" && name != "objects" &&
        name != "markers" && name != "heights")
      check.Fail(name, "is not part of a shared line");
  return env;
}

void Write(PrefStore& store, int track, const Environment& env) {
  // The old entries go first. Were five markers replaced by two without this, markers 2 to 4 would
  // stay in the store.
  for (const std::string& key : EnvironmentKeys(store, track)) store.DeleteKey(key);
  if (env.groundTexture) store.SetInt(Key("TerrainID", -1, track), *env.groundTexture);
  for (size_t i = 0; i < env.objects.size(); ++i) {
    const int k = static_cast<int>(i);
    store.SetVector3(Key("PlacedObjectsPosition", k, track), env.objects[i].position);
    store.SetInt(Key("PlacedObjectsIndex", k, track), env.objects[i].item);
    store.SetBool(Key("PlacedObjectsRotate", k, track), env.objects[i].turned);
  }
  // With no objects the count stays deleted, and Objects falls back to 0.
  if (!env.objects.empty()) store.SetInt(Key("PlacedObjectsCount", -1, track), static_cast<int>(env.objects.size()));
  for (size_t n = 0; n < env.markers.size(); ++n) {
    const int k = static_cast<int>(n);
    store.SetVector3(Key("TrackMarkerPosition", k, track), env.markers[n].position);
    store.SetString(Key("TrackMarkerSplineName", k, track), env.markers[n].spline);
    store.SetString(Key("TrackMarkerSegmentName", k, track), env.markers[n].point);
  }
  if (!env.markers.empty()) store.SetInt(Key("TrackMarkerCount", -1, track), static_cast<int>(env.markers.size()));
  for (const Height& h : env.heights) store.SetFloat(TerrainPainter::Key(TerrainOf(track), h.row, h.column), h.value);
}

}  // namespace

// Laid out by hand, with json's dump for the format text and the entries so that their quoting is
// right. A track without a stored ground texture gives null, which Read takes as none.
std::string Export(const PrefStore& store, int track) {
  const std::string ground = Key("TerrainID", -1, track);
  // One entry a line: a file a player can read, and a change to one entry is a change to one line.
  std::string out = "{\n \"format\": " + json(kFormat).dump() + ",\n \"version\": " + std::to_string(kVersion) +
                    ",\n \"track\": " + std::to_string(track) +
                    ",\n \"groundTexture\": " + (store.HasKey(ground) ? std::to_string(store.GetInt(ground)) : "null");
  const std::pair<const char*, json> lists[] = {
      {"objects", Objects(store, track)}, {"markers", Markers(store, track)}, {"heights", Heights(store, track)}};
  for (const auto& [name, entries] : lists) {
    out += ",\n \"" + std::string(name) + "\": [";
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? ",\n  " : "\n  ") + entries[i].dump();
    out += entries.empty() ? "]" : "\n ]";
  }
  return out + "\n}\n";
}

// The ground texture alone does not count, nor does a stored count whose entries are incomplete.
bool HasEntries(const PrefStore& store, int track) {
  return !Objects(store, track).empty() || !Markers(store, track).empty() || !Heights(store, track).empty();
}

// Problems and NeedsReplace are separate outcomes: when the track has entries and `replace` is
// false, Problems stays empty and nothing is written, so a caller must look at both and may call
// again with `replace` set.
ImportResult Import(PrefStore& store, int track, const std::string& text, const SharedTrackLimits& limits,
                    bool replace) {
  ImportResult result;
  Checker check(result.Problems);
  json file;
  try {
    file = json::parse(text);
  } catch (const json::parse_error& e) {
    check.Fail("the file", std::string("is not JSON: ") + e.what());
    return result;
  }
  // value() throws on anything but an object, so that is tested first; a missing format becomes
  // null and fails the comparison.
  if (!file.is_object() || file.value("format", json()) != kFormat) {
    check.Fail("the file", std::string("is not a shared line (it needs \"format\": \"") + kFormat + "\")");
    return result;
  }
  // Settled before Read, so a file of another version gives this one problem and not a list of
  // complaints about its entries.
  if (!file.contains("version") || !file["version"].is_number_integer() ||
      file["version"].get<long long>() != kVersion) {
    check.Fail("version", (file.contains("version") ? file["version"].dump() : std::string("missing")) +
                              ": this game reads version " + std::to_string(kVersion));
    return result;
  }
  const Environment env = Read(file, limits, check);
  if (!result.Problems.empty()) return result;
  if (!replace && HasEntries(store, track)) {
    result.NeedsReplace = true;
    return result;
  }
  Write(store, track, env);
  return result;
}

bool ReadFile(const std::string& path, std::string& text, std::string& problem) {
  // With an error_code, a missing file is reported through `ec` rather than thrown.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    problem = path + ": " + ec.message();
    return false;
  }
  if (size > static_cast<uintmax_t>(kMaxFileBytes)) {
    problem = path + ": " + std::to_string(size) + " bytes, more than a shared line may be (" +
              std::to_string(kMaxFileBytes) + ")";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Catches a file that could not be opened. An empty one passes with empty text, which Import
  // then refuses as not JSON.
  if (!in && !in.eof()) {
    problem = path + ": could not be read";
    return false;
  }
  text = buffer.str();
  return true;
}

}  // namespace fp::shared_track
