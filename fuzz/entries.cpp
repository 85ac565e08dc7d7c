#include "fuzz/entries.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "content/install.h"
#include "content/levels/level_loader.h"
#include "content/scenes.h"
#include "game/editor/custom_environment.h"
#include "game/editor/modify_track.h"
#include "game/editor/shared_track.h"
#include "game/editor/terrain_painter.h"
#include "game/menu/helper_utilities.h"
#include "game/menu/key_bindings.h"
#include "game/menu/render_scale_setting.h"
#include "game/menu/settings.h"
#include "game/menu/volume_settings.h"
#include "game/train/descriptions.h"
#include "game/train/roster.h"
#include "game/train/rumble.h"
#include "platform/core/core.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input_script.h"
#include "platform/prefs/prefs.h"
#include "platform/spline/spline.h"
#include "platform/spline/track_extrusion.h"

namespace fp::fuzz {

namespace {

std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

void Level(const uint8_t* data, size_t size) { (void)content::ParseLevel(Text(data, size), "fuzz.json"); }

void Roster(const uint8_t* data, size_t size) { (void)ParseRoster(Text(data, size), "fuzz.json"); }

void Descriptions(const uint8_t* data, size_t size) { (void)TrainDescriptions::Parse(Text(data, size), "fuzz.json"); }

void Language(const uint8_t* data, size_t size) {
  // Language tables are read from files.
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("fp-fuzz-lang-" + std::to_string(::getpid()) + ".json");
  {
    // The inner block closes the stream, so the bytes are on disk before LoadTable opens the file.
    // The process id in the name keeps parallel runs apart, and trunc removes the previous input.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TextTable table;
  std::string error;
  (void)I18n::LoadTable(file, table, error);
}

void Script(const uint8_t* data, size_t size) {
  InputScript script;
  std::string error;
  (void)ParseInputScript(Text(data, size), "fuzz.txt", script, error);
}

// The input as a command line: arguments separated by NUL bytes.
void Options(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      // Empty arguments in the middle survive: "a", NUL, NUL, "b" gives "a", "" and "b". A final
      // NUL adds no extra argument.
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty()) args.push_back(current);
  (void)app::ParseOptions(args);
  (void)app::HelpText();
}

// Fills a store from lines "KEY TYPE VALUE" (TYPE int, float or anything else for a string);
// "@scene NAME" lines name a scene instead, which `scene` receives.
void FillStore(PrefStore& store, const std::string& text, std::string* scene = nullptr) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t a = line.find(' ');
    const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    if (b == std::string::npos) continue;
    const std::string key = line.substr(0, a), type = line.substr(a + 1, b - a - 1), value = line.substr(b + 1);
    if (key == "@scene") {
      if (scene) *scene = value;
      continue;
    }
    if (type == "int") {
      if (auto v = ParsePrefInt(value)) store.SetInt(key, *v);
    } else if (type == "float") {
      if (auto v = ParsePrefFloat(value)) store.SetFloat(key, *v);
    } else {
      store.SetString(key, value);
    }
  }
}

// The stored values as the settings and the editor read them, without building a scene: the
// same lines as Prefs, thousands of times faster, so the readers see far more inputs.
void Settings(const uint8_t* data, size_t size) {
  auto store = PrefStore::InMemory();
  FillStore(*store, Text(data, size));
  Prefs::Use(store.get());
  (void)settings::CrashesEnabled();
  (void)settings::LeaderboardsEnabled();
  (void)settings::StartStopped();
  (void)settings::RealSpeed();
  (void)settings::RealSpeedStrict();
  (void)settings::OppositeTrain();
  (void)settings::Metric();
  (void)settings::SliderShown();
  (void)settings::SliderChosen();
  (void)settings::NewInterface();
  (void)HelperUtilities::isHighQuality(settings::PerformanceLevel("Medium"));
  (void)HelperUtilities::isHighQuality(settings::PerformanceLevelString("Medium"));
  (void)settings::DropdownLanguageName(Prefs::GetString(settings::kLang));
  (void)settings::ButtonScreenLanguageName(Prefs::GetString(settings::kLang));
  // This round's stored settings: the render scale, the volumes, the rumble and the bindings.
  (void)RenderScaleText(Prefs::GetString(settings::kRenderScale));
  (void)settings::Volume(settings::kMusicVolume);
  (void)settings::Volume(settings::kEffectsVolume);
  (void)rumble::Scale(Prefs::GetString(rumble::kSetting));
  for (const bindings::Action& action : bindings::kActions) (void)bindings::Describe(action);
  for (const PrefEntry& e : store->Entries()) {
    (void)store->GetInt(e.Key);
    (void)InWorld(store->GetVector3(e.Key));
    (void)TerrainPainter::IsHeightKey(e.Key);
  }
  for (int track = 0; track < 4; ++track) {
    for (const char* what : CustomEnvironment::kPlacedEntryKeys) (void)CustomEnvironment::StoredEntries(what, track);
    for (const char* what : ModifyTrack::kMarkerEntryKeys) (void)CustomEnvironment::StoredEntries(what, track);
  }
  Prefs::Use(nullptr);
}

// The store's file reader on real SQLite files: the input is a file and its journal, the first
// four bytes giving the file's length (the rest is the journal). Read as --print-prefs reads and
// opened as the game opens it, in a fresh folder each time (in memory where there is a
// shared-memory folder: a save's sync to a disk would cost most of each input's time).
void PrefsFile(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = [] {
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    return (std::filesystem::is_directory(memory, ec) ? memory : std::filesystem::temp_directory_path()) /
           ("fp-fuzz-prefs-" + std::to_string(::getpid()));
  }();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path db = folder / PrefStore::FileName;
  size_t mainSize = size;
  if (size >= 4) {
    mainSize = std::min<size_t>(size - 4, data[0] | data[1] << 8 | data[2] << 16 | static_cast<size_t>(data[3]) << 24);
    data += 4;
    size -= 4;
  }
  auto write = [](const std::filesystem::path& file, const uint8_t* bytes, size_t n) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(n));
  };
  write(db, data, mainSize);
  if (size > mainSize) write(db.string() + "-wal", data + mainSize, size - mainSize);
  (void)PrefStore::ReadFile(db)->Entries();
  {
    auto store = PrefStore::OpenFile(db);
    store->SetInt("Score", 1);
    (void)store->Save();
    (void)store->Entries();
  }
  std::filesystem::remove_all(folder, ec);
}

// Level coordinates: the input's bytes, read as floats, are the points of a level's main line
// (and its spline's own place); a level the loader takes is extruded as its track is.
void LevelCoordinates(const uint8_t* data, size_t size) {
  std::vector<float> numbers(size / sizeof(float));
  if (!numbers.empty()) std::memcpy(numbers.data(), data, numbers.size() * sizeof(float));
  nlohmann::json points = nlohmann::json::array();
  for (size_t i = 0; i + 2 < numbers.size() && i < 3 * 64; i += 3) {
    nlohmann::json at = nlohmann::json::array();
    for (size_t k = 0; k < 3; ++k)
      at.push_back(std::isfinite(numbers[i + k]) ? nlohmann::json(numbers[i + k]) : nlohmann::json(0));
    points.push_back({{"name", "P" + std::to_string(i / 3)}, {"position", at}});
  }
  const nlohmann::json level = {
      {"name", "Fuzz"},
      {"terrain",
       {{"size", {100, 10, 100}}, {"resolution", 2}, {"layers", {{{"name", "grass"}, {"color", {0, 1, 0}}}}}}},
      {"splines", {{{"name", "MainSpline"}, {"closed", true}, {"points", points}}}},
      {"cameras",
       {{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {0, 10, 0}}, {"lookAt", {0, 0, 10}}}}}};
  const content::LevelLoadResult result = content::ParseLevel(level.dump(), "fuzz.json");
  if (!result.ok()) return;
  static const bool quiet = [] {
    Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  World world;
  Spline* spline = world.CreateGameObject("MainSpline")->AddComponent<Spline>();
  spline->SetClosed(true);
  for (const content::LevelControlPoint& p : result.Level->Splines.front().Points)
    spline->AddControlPoint(p.Name, p.Position);
  // Coarser than the game's steps, so that the fuzzer sees many inputs; the arithmetic is the same.
  auto* track = spline->gameObject()->AddComponent<TrackExtrusion>();
  track->RailStep = 4.0f;
  track->SleeperSpacing = 4.0f;
  track->Rebuild();
  Log::Clear();
}

// Stored values the game reads: the input is a list of lines "KEY TYPE VALUE" put into an
// in-memory store, then a driving level and the settings screen start on it and run a second.
void Prefs(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    Log::SetEcho(false);
    content::InstallGame();
    return true;
  }();
  (void)installed;
  auto store = PrefStore::InMemory();
  std::string scene = "BendySandBox";
  FillStore(*store, Text(data, size), &scene);
  Prefs::Use(store.get());
  {
    World world;
    content::RegisterScenes(world);
    if (world.scenes().Has(scene)) {
      world.scenes().LoadSceneNow(scene);
      for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f);
    }
  }
  Prefs::Use(nullptr);
  Log::Clear();
}

// A shared line's file, imported onto an empty track and onto one that has entries, as
// --import-track does: every entry is checked against the track's limits before anything is stored.
void SharedLine(const uint8_t* data, size_t size) {
  static const SharedTrackLimits limits = [] {
    SharedTrackLimits l;
    l.CatalogueSize = 36;
    l.GroundTextures = 4;
    l.HeightmapSize = 33;
    l.Low = {-500.0f, -10.0f, -500.0f};
    l.High = {500.0f, 200.0f, 500.0f};
    l.Splines["MainSpline"] = {"S0", "S1", "S2"};
    return l;
  }();
  auto store = PrefStore::InMemory();
  const std::string text = Text(data, size);
  for (const bool replace : {false, true}) {
    const auto result = shared_track::Import(*store, 0, text, limits, replace);
    if (result.ok()) (void)shared_track::Export(*store, 0);
  }
  Log::Clear();
}

constexpr std::array<Entry, 11> kEntries = {{
    {"level", Level},
    {"roster", Roster},
    {"language", Language},
    {"descriptions", Descriptions},
    {"script", Script},
    {"options", Options},
    {"prefs", Prefs},
    {"settings", Settings},
    {"prefsfile", PrefsFile},
    {"levelcoords", LevelCoordinates},
    {"sharedline", SharedLine},
}};

}  // namespace

const Entry* Entries(size_t& count) {
  count = kEntries.size();
  return kEntries.data();
}

// Returns a pointer into the constant table, valid for the whole run; an unknown name gives
// nullptr.
const Entry* FindEntry(std::string_view name) {
  for (const Entry& e : kEntries)
    if (e.Name == name) return &e;
  return nullptr;
}

}  // namespace fp::fuzz
