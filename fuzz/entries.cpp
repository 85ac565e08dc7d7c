/*
 * Hands raw input bytes to the program's readers through one table of named functions sharing a
 * signature. Most functions only turn the bytes into text and drop the parser's result. Two keep
 * state between inputs: Language reuses one temporary file, and Prefs installs the game once, then
 * swaps in a fresh preference store for each run.
 */
#include "fuzz/entries.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "content/install.h"
#include "content/levels/level_loader.h"
#include "content/scenes.h"
#include "game/train/descriptions.h"
#include "game/train/roster.h"
#include "platform/core/core.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input_script.h"
#include "platform/prefs/prefs.h"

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

// Stored values the game reads: the input is a list of lines "KEY TYPE VALUE" put into an
// in-memory store, then a driving level and the settings screen start on it and run a second.
void Prefs(const uint8_t* data, size_t size) {
  // A static initializer runs once per process, so later inputs reuse the installed game.
  static const bool installed = [] {
    Log::SetEcho(false);
    content::InstallGame();
    return true;
  }();
  (void)installed;
  auto store = PrefStore::InMemory();
  const std::string text = Text(data, size);
  size_t start = 0;
  std::string scene = "BendySandBox";
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t a = line.find(' ');
    // Only the first two spaces split the line, so "volume int 5" has a = 6 and b = 10, and a
    // value may itself contain spaces. Lines with fewer than two spaces are skipped.
    const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    if (b == std::string::npos) continue;
    const std::string key = line.substr(0, a), type = line.substr(a + 1, b - a - 1), value = line.substr(b + 1);
    if (key == "@scene") {
      scene = value;
      continue;
    }
    if (type == "int") {
      // stoi throws on text that is no number or is out of range; such a line stores nothing and
      // the loop goes on.
      try {
        store->SetInt(key, std::stoi(value));
      } catch (...) {
      }
    } else if (type == "float") {
      try {
        store->SetFloat(key, std::stof(value));
      } catch (...) {
      }
    } else {
      store->SetString(key, value);
    }
  }
  Prefs::Use(store.get());
  {
    // The world lives in its own block so that it is destroyed while the store is still in use.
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

constexpr std::array<Entry, 7> kEntries = {{
    {"level", Level},
    {"roster", Roster},
    {"language", Language},
    {"descriptions", Descriptions},
    {"script", Script},
    {"options", Options},
    {"prefs", Prefs},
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
