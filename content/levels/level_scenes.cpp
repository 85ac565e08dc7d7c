#include "content/levels/level_scenes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "content/levels/level_builder.h"
#include "content/levels/level_loader.h"
#include "platform/core/core.h"
#include "platform/core/json_text.h"

namespace fp::content {

namespace {

using nlohmann::json;

// Reads a JSON text without building it, noting the value of the top-level "name": enough to
// tell a level file from a broken or misnamed one at a fraction of the cost of reading it.
class NameOnly : public json::json_sax_t {
 public:
  std::optional<std::string> name;
  std::string error;
  bool topIsObject = false;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t& s) override {
    if (depth_ == 1 && nameNext_) name = s;
    return Value();
  }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    if (depth_ == 0) topIsObject = true;
    Value();
    ++depth_;
    return true;
  }
  bool key(string_t& k) override {
    nameNext_ = depth_ == 1 && k == "name";
    return true;
  }
  bool end_object() override { return --depth_, true; }
  bool start_array(std::size_t) override {
    Value();
    ++depth_;
    return true;
  }
  bool end_array() override { return --depth_, true; }
  bool parse_error(std::size_t, const std::string&, const json::exception& e) override {
    error = std::string("not valid JSON: ") + e.what();
    return false;
  }

 private:
  bool Value() {
    nameNext_ = false;
    return true;
  }
  int depth_ = 0;
  bool nameNext_ = false;
};

// The start's check of a level file: a regular file within the size limit, JSON, an object
// named after its scene. Empty when it passes, else the message naming the file.
std::string CheckLevelFile(const char* scene) {
  const std::filesystem::path path = LevelFilePath(scene);
  const std::string label = path.filename().string();
  std::string problem;
  const std::optional<std::string> text = ReadDataFile(path, kMostDataFileBytes, "level file", problem);
  if (!text) return label + ": " + problem + " (" + path.string() + ")";
  NameOnly reader;
  if (!json::sax_parse(*text, &reader)) return label + ": " + reader.error;
  if (!reader.topIsObject) return label + ": expected an object";
  if (!reader.name) return label + ": name: missing";
  if (*reader.name != scene) return label + ": name: expected \"" + scene + "\", found \"" + *reader.name + "\"";
  return "";
}

// What the full read of each level gave: the level, or why it cannot be played.
struct FullRead {
  std::shared_ptr<const LevelData> level;
  std::string error;
};

std::map<std::string, FullRead, std::less<>>& FullReads() {
  static std::map<std::string, FullRead, std::less<>> reads;
  return reads;
}

std::vector<std::pair<std::string, std::string>>& FailedInFull() {
  static std::vector<std::pair<std::string, std::string>> failed;
  return failed;
}

}  // namespace

bool IsLevelScene(std::string_view scene) {
  return std::find(kLevelScenes.begin(), kLevelScenes.end(), scene) != kLevelScenes.end();
}

std::shared_ptr<const LevelData> ReadLevelInFull(std::string_view scene, std::string* error) {
  auto known = FullReads().find(scene);
  if (known == FullReads().end()) {
    LevelLoadResult result = LoadLevelFile(LevelFilePath(scene));
    FullRead read;
    if (!result.ok())
      read.error = result.Error;
    else if (result.Level->Name != scene)
      read.error = std::string(scene) + ".json: name: expected \"" + std::string(scene) + "\", found \"" +
                   result.Level->Name + "\"";
    else
      read.level = std::make_shared<const LevelData>(std::move(*result.Level));
    if (!read.error.empty()) {
      Log::Error(read.error);
      FailedInFull().emplace_back(std::string(scene), read.error);
    }
    known = FullReads().emplace(std::string(scene), std::move(read)).first;
  }
  if (error) *error = known->second.error;
  return known->second.level;
}

const std::vector<std::pair<std::string, std::string>>& LevelsThatFailedInFull() { return FailedInFull(); }

std::vector<std::string> RegisterLevelScenes(World& world, LevelDressing dress) {
  std::vector<std::string> errors;
  FullReads().clear();
  FailedInFull().clear();
  for (const char* scene : kLevelScenes) {
    if (std::string error = CheckLevelFile(scene); !error.empty()) {
      errors.push_back(std::move(error));
      continue;
    }
    // Read in full when first asked for; every visit builds from the same checked data.
    const std::string name = scene;
    world.scenes().Register(scene, [name, dress](World& w) {
      const std::shared_ptr<const LevelData> level = ReadLevelInFull(name);
      if (!level) {
        // Found unplayable only now: back to the menu, which names it and why.
        if (w.scenes().Has("Menu3d")) w.scenes().LoadScene("Menu3d");
        return;
      }
      GameObject* root = BuildLevel(w, level);
      if (dress && root) dress(w, *root);
    });
  }
  return errors;
}

}  // namespace fp::content
