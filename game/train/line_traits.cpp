/*
 * Turns a JSON table of lines into LineTraits rows and answers lookups by scene name. TraitsOfLine
 * loads the shipped table on its first call; LoadLinesFile reads the text, ParseLines walks the
 * "lines" list, and ReadLine lays each entry over the defaults, with Apply checking and setting
 * one trait at a time. Below ParseLines an error travels as text, where an empty string means
 * success. A bad row costs that row alone, while the good rows beside it stay in use.
 */
#include "game/train/line_traits.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "game/train/consist_tables.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace fp {

namespace {

using Json = nlohmann::json;

// A whole number and the range it must lie in.
struct Whole {
  int LineTraits::*member;
  int lo, hi;
};
// A number and the range it must lie in.
struct Number {
  float LineTraits::*member;
  float lo, hi;
};
using Member = std::variant<bool LineTraits::*, Whole, Number, FarClipColumn LineTraits::*,
                            std::optional<AchievementId> LineTraits::*, std::string LineTraits::*>;

// Ties a JSON key to the field it sets. The type held in member also decides which JSON values are
// accepted and how they are checked, so a new trait of a known type needs just a field and a table
// row.
struct Trait {
  std::string_view key;
  Member member;
};

// Every trait a row may name; a key not here is a problem (a misspelt trait would otherwise
// quietly play the line with the default).
const Trait kTraits[] = {
    {"Toy", &LineTraits::Toy},
    {"Subway", &LineTraits::Subway},
    {"Editor", &LineTraits::Editor},
    {"SnowAtStart", &LineTraits::SnowAtStart},
    {"NoTopCamera", &LineTraits::NoTopCamera},
    {"CloseTracksideCameras", &LineTraits::CloseTracksideCameras},
    {"NoCoupleButton", &LineTraits::NoCoupleButton},
    {"HidesCabsInTunnels", &LineTraits::HidesCabsInTunnels},
    {"SwitchableJunctions", &LineTraits::SwitchableJunctions},
    {"JunctionButtonAfterCrane", &LineTraits::JunctionButtonAfterCrane},
    {"NightFogEnd", Number{&LineTraits::NightFogEnd, 1.0f, 100000.0f}},
    {"Derails", &LineTraits::Derails},
    {"DerailThreshold", Number{&LineTraits::DerailThreshold, 0.0f, 180.0f}},
    {"EnginePreset", Whole{&LineTraits::EnginePreset, -1, train::kRosterSize - 1}},
    {"CarPreset", Whole{&LineTraits::CarPreset, -1, train::kCarSetCount - 1}},
    {"InsideViewAtStart", Whole{&LineTraits::InsideViewAtStart, -1, train::kRosterSize - 1}},
    {"ChooserEngine", Whole{&LineTraits::ChooserEngine, -1, train::kRosterSize - 1}},
    {"TicketFrom", &LineTraits::TicketFrom},
    {"TicketTo", &LineTraits::TicketTo},
    {"PassengerRadius", Number{&LineTraits::PassengerRadius, 0.0f, 1000.0f}},
    {"OppositePassengerRadius", Number{&LineTraits::OppositePassengerRadius, 0.0f, 1000.0f}},
    {"FarClip", &LineTraits::FarClip},
    {"Ambience", &LineTraits::Ambience},
    {"LapAchievement", &LineTraits::LapAchievement},
};

constexpr std::pair<std::string_view, FarClipColumn> kFarClipNames[] = {
    {"Other", FarClipColumn::Other}, {"Japan", FarClipColumn::Japan}, {"Editor", FarClipColumn::Editor}};

// Prints a number without padding: 0.5 stays 0.5, where std::to_string would give 0.500000.
std::string Shown(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Sets one trait from its value; why it cannot, or "".
std::string Apply(const Trait& trait, const Json& v, LineTraits& row) {
  struct Visit {
    const Json& v;
    LineTraits& row;
    std::string operator()(bool LineTraits::*m) const {
      if (!v.is_boolean()) return "is not true or false";
      row.*m = v.get<bool>();
      return "";
    }
    std::string operator()(const Whole& w) const {
      if (!v.is_number_integer()) return "is not a whole number";
      // The range is tested on the wide value, before the cast to int. Otherwise 4294967296 could
      // be narrowed to 0 and pass as a valid index.
      const long long n = v.get<long long>();
      if (n < w.lo || n > w.hi)
        return "is " + std::to_string(n) + ", outside " + std::to_string(w.lo) + ".." + std::to_string(w.hi);
      row.*w.member = static_cast<int>(n);
      return "";
    }
    std::string operator()(const Number& n) const {
      if (!v.is_number()) return "is not a number";
      const double d = v.get<double>();
      // A NaN would slip through both comparisons, so isfinite is asked first.
      if (!std::isfinite(d) || d < n.lo || d > n.hi)
        return "is " + Shown(d) + ", outside " + Shown(n.lo) + ".." + Shown(n.hi);
      row.*n.member = static_cast<float>(d);
      return "";
    }
    std::string operator()(FarClipColumn LineTraits::*m) const {
      if (v.is_string())
        for (const auto& [name, column] : kFarClipNames)
          if (v.get<std::string>() == name) {
            row.*m = column;
            return "";
          }
      return "is not one of \"Other\", \"Japan\", \"Editor\"";
    }
    std::string operator()(std::string LineTraits::*m) const {
      if (!v.is_string() || v.get<std::string>().empty()) return "is not a text";
      row.*m = v.get<std::string>();
      return "";
    }
    std::string operator()(std::optional<AchievementId> LineTraits::*m) const {
      if (!v.is_string() || !AchievementNamed(v.get<std::string>())) return "is not the name of an achievement";
      row.*m = AchievementNamed(v.get<std::string>());
      return "";
    }
  };
  // The alternative held in member picks the overload above; a new alternative in Member without a
  // matching overload does not compile.
  return std::visit(Visit{v, row}, trait.member);
}

// Reads one row over the defaults; why it cannot, or "".
std::string ReadLine(const Json& entry, const LineTraits& defaults, LineTraits& row) {
  if (!entry.is_object()) return "is not an object";
  if (!entry.contains("Name") || !entry["Name"].is_string() || entry["Name"].get<std::string>().empty())
    return "has no Name";
  row = defaults;
  // The name is set before the traits are read, so that a row failing on a trait can still be
  // named in the message. A row that fails earlier leaves Name empty and is reported by position
  // alone.
  row.Name = entry["Name"].get<std::string>();
  for (const auto& [key, value] : entry.items()) {
    // Name has no entry in kTraits and would be refused as unknown below.
    if (key == "Name") continue;
    const Trait* trait = nullptr;
    for (const Trait& t : kTraits)
      if (t.key == key) trait = &t;
    if (!trait) return "names an unknown trait " + key;
    // The first problem ends the row, so an entry with two bad traits reports one of them per
    // load. The traits already set do no harm, since ParseLines drops the row.
    if (const std::string why = Apply(*trait, value, row); !why.empty()) return key + " " + why;
  }
  return "";
}

}  // namespace

LinesLoad ParseLines(const std::string& text, const std::string& source) {
  LinesLoad load;
  std::string why;
  std::optional<Json> parsed = ParseJsonText(text, why);
  if (!parsed) {
    load.problems.push_back(source + ": " + why);
    return load;
  }
  const Json& doc = *parsed;
  if (!doc.is_object() || !doc.contains("lines") || !doc["lines"].is_array()) {
    load.problems.push_back(source + ": no \"lines\" list");
    return load;
  }
  const Json& lines = doc["lines"];
  for (size_t i = 0; i < lines.size(); ++i) {
    LineTraits row;
    const std::string problem = ReadLine(lines[i], LineTraits{}, row);
    const std::string entry = source + ": line " + std::to_string(i) + (row.Name.empty() ? "" : " (" + row.Name + ")");
    // emplace leaves an existing row alone, so of two rows with one name the first is kept and the
    // second is reported.
    if (!problem.empty())
      load.problems.push_back(entry + " " + problem);
    else if (!load.lines.emplace(row.Name, row).second)
      load.problems.push_back(entry + " repeats a line named before");
  }
  return load;
}

LinesLoad LoadLinesFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  // On some platforms a directory opens as a stream without an error, hence the second test.
  // Passing ec keeps is_directory from throwing when the path cannot be examined.
  if (!in || std::filesystem::is_directory(file, ec)) {
    LinesLoad load;
    load.problems.push_back(file.string() + ": cannot be read");
    return load;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseLines(text.str(), file.string());
}

const LineTraits& TraitsOfLine(std::string_view scene) {
  // Read on first use and kept: the rules ask every frame, and the file does not change while
  // the game runs.
  static const LinesLoad shipped = [] {
    const auto dir = Paths::AssetDir();
    LinesLoad load;
    if (dir.empty())
      load.problems.push_back(Paths::AssetDirProblem());
    else
      load = LoadLinesFile(dir / "lines.json");
    for (const auto& p : load.problems) Log::Error("Lines: " + p);
    return load;
  }();
  // Both tables are static because the function returns a reference, which callers may hold after
  // the call.
  static const LineTraits none;
  // The map's std::less<> lets it be searched by string_view without building a std::string on
  // every call.
  const auto it = shipped.lines.find(scene);
  return it == shipped.lines.end() ? none : it->second;
}

}  // namespace fp
