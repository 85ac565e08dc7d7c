#include "game/train/descriptions.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace fp {

TrainDescriptions TrainDescriptions::Parse(const std::string& text, const std::string& source) {
  TrainDescriptions out;
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    out.problems_.push_back(source + ": not valid JSON: " + e.what());
    return out;
  }
  if (!doc.is_object() || !doc.contains("texts") || !doc["texts"].is_object()) {
    out.problems_.push_back(source + ": no \"texts\" object");
    return out;
  }
  std::map<int, int> sameAs;
  for (const auto& [key, value] : doc["texts"].items()) {
    int index = -1;
    try {
      size_t used = 0;
      index = std::stoi(key, &used);
      if (used != key.size()) index = -1;
    } catch (const std::exception&) {
      index = -1;
    }
    if (index < 0) {
      out.problems_.push_back(source + ": key \"" + key + "\" is not a roster index");
      continue;
    }
    if (value.is_string()) {
      out.texts_[index] = value.get<std::string>();
    } else if (value.is_object() && value.contains("SameAs") && value["SameAs"].is_number_integer()) {
      sameAs[index] = value["SameAs"].get<int>();
    } else {
      out.problems_.push_back(source + ": entry " + key + " is neither a text nor {\"SameAs\": index}");
    }
  }
  // Shared sheets point at a text of their own, never at another pointer.
  for (const auto& [index, target] : sameAs) {
    auto it = out.texts_.find(target);
    if (it == out.texts_.end())
      out.problems_.push_back(source + ": entry " + std::to_string(index) + " shares missing entry " + std::to_string(target));
    else
      out.texts_[index] = it->second;
  }
  return out;
}

const TrainDescriptions& TrainDescriptions::Shipped() {
  static const TrainDescriptions table = [] {
    const auto dir = Paths::AssetDir();
    const auto file = dir / "descriptions" / (std::string(kShippedLanguage) + ".json");
    std::string problem = "cannot be read";
    const std::optional<std::string> text =
        dir.empty() ? std::nullopt : ReadDataFile(file, kMostDataFileBytes, "description table", problem);
    TrainDescriptions t;
    if (!text)
      t.problems_.push_back(file.string() + ": " + problem);
    else
      t = Parse(*text, file.string());
    for (const auto& p : t.problems_) Log::Error("TrainDescriptions: " + p);
    return t;
  }();
  return table;
}

std::optional<std::string> TrainDescriptions::Find(int index) const {
  auto it = texts_.find(index);
  if (it == texts_.end()) return std::nullopt;
  return it->second;
}

}  // namespace fp
