/*
 * Turns the facts an engine record holds into sheet text in a chosen language and unit system.
 * ForLanguage loads a JSON table once through Parse, fills its gaps from the English one and
 * caches it under a lock. Sheet passes each fact to Say, which tries the text whole and then as a
 * comma list; each piece has its figures cut out, so the wording left can be looked up as a phrase
 * before the converted figures go back in. A fact that cannot be said is logged and shown as the
 * roster has it.
 */
#include "game/train/descriptions.h"

#include <cctype>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>

#include "game/train/engine_info.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace fp {

namespace {

// What a table must name; the sheet's lines in the order they are shown.
const std::vector<std::string> kLabels = {"Builder", "Built", "Produced", "Wheel", "Power",    "TopSpeed", "Length",
                                          "Height",  "Width", "Weight",   "Gauge", "Operated", "Current",  "Traction"};
// These keys must match the strings Sheet picks for an engine's kind; Parse reports a "kinds"
// table that lacks one.
const std::vector<std::string> kKinds = {"Steam", "Diesel", "Electric", "ElectricUnit", "DieselUnit", "Toy"};
// Keys KindLine looks up in the "traction" table.
const std::vector<std::string> kTractions = {"Steam", "Diesel", "Electric"};
// The unit symbols the roster writes after a figure, longest first where one starts another.
const std::vector<std::string> kRosterUnits = {"km/h", "mph", "kW", "hp", "PS", "mm", "m", "t", "V"};

// A figure of a roster text with the unit written after it.
struct RosterFigure {
  std::string figure;  // as the roster writes it ("1,268", "19.98")
  double value = 0.0;
  // When empty, SayPiece only restyles the separators and does no conversion.
  std::string unit;  // one of kRosterUnits, or empty
};

// The cast matters: isalpha and isdigit are undefined for a negative char, which a UTF-8 byte can
// be where char is signed.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Splits a text into its figures and the words around them ("about {n} trains"). A digit that
// belongs to a name ("A4", "FEF-3") is no figure.
std::string Pattern(const std::string& text, std::vector<RosterFigure>& figures) {
  // For "about 1,200 trains" this yields "about {n} trains" and one figure of 1200. A unit is
  // taken into the figure and not left in the pattern, so "1,268 mm" becomes just "{n}" and a
  // phrase key does not depend on units.
  std::string pattern;
  size_t i = 0;
  while (i < text.size()) {
    const bool afterName = i > 0 && (IsLetter(text[i - 1]) || (text[i - 1] == '-' && i > 1 && IsLetter(text[i - 2])));
    if (!IsDigit(text[i]) || afterName) {
      pattern += text[i++];
      continue;
    }
    // A comma or point belongs to the figure only when a digit follows, so in "1946, 1950" the
    // first figure ends before the comma and the list separator survives.
    size_t end = i;
    while (end < text.size() && (IsDigit(text[end]) || ((text[end] == ',' || text[end] == '.') &&
                                                        end + 1 < text.size() && IsDigit(text[end + 1]))))
      ++end;
    RosterFigure q;
    q.figure = text.substr(i, end - i);
    std::string plain;
    for (char c : q.figure)
      if (c != ',') plain += c;
    // Grouping commas are dropped first because stod would stop at one and read "1,268" as 1.
    q.value = std::stod(plain);
    if (end + 1 < text.size() && text[end] == ' ')
      for (const std::string& unit : kRosterUnits)
        if (text.compare(end + 1, unit.size(), unit) == 0) {
          // The symbol must end where the word ends. In "12 trains" the "t" matches but "r"
          // follows, so the figure stays without a unit and "trains" stays in the pattern.
          const size_t after = end + 1 + unit.size();
          if (after < text.size() && (IsLetter(text[after]) || IsDigit(text[after]))) continue;
          q.unit = unit;
          end = after;
          break;
        }
    // Figures are stored in the order of their marks; SayPiece relies on that to put them back.
    figures.push_back(q);
    pattern += "{n}";
    i = end;
  }
  return pattern;
}

bool HasWords(const std::string& pattern) {
  // The marks go first, as the "n" in them would count as a letter. A pattern such as "{n} - {n}"
  // then has no words and needs no translation. Bytes from 0x80 up count as words, so non-ASCII
  // text is not taken for bare figures.
  const std::string plain = std::regex_replace(pattern, std::regex(R"(\{n\})"), "");
  for (char c : plain)
    if (IsLetter(c) || static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// The roster gives some values twice ("97 km/h (60 mph)", "1,140 PS (840 kW)"): one is kept, the
// metric one or the imperial one; kW stands for horsepower where the roster gives none.
std::string OneOfPair(const std::string& text, bool metric) {
  static const std::regex pair(R"(([\d,.]+ (?:km/h|hp|PS)) \(([\d,.]+ (?:mph|kW))\))");
  std::string out;
  auto begin = std::sregex_iterator(text.begin(), text.end(), pair);
  size_t last = 0;
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    out += text.substr(last, static_cast<size_t>(m.position(0)) - last);
    const std::string first = m[1].str(), second = m[2].str();
    // Metric keeps km/h, or else the kW in the brackets. Imperial keeps mph or hp; for PS it keeps
    // the kW figure, which Quantity turns into hp: "1,140 PS (840 kW)" gives 840 / 0.7457 = 1126,
    // shown as 1,130 hp.
    const bool firstIsMetric = first.find("km/h") != std::string::npos;
    const bool firstIsHorsepower = first.find(" hp") != std::string::npos;
    if (metric)
      out += firstIsMetric ? first : second;
    else
      out += firstIsMetric ? second : firstIsHorsepower ? first : second;
    last = static_cast<size_t>(m.position(0) + m.length(0));
  }
  return out + text.substr(last);
}

// Strips spaces only; a text of nothing but spaces becomes empty, which is how Sheet finds a fact
// to leave out.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A language's table through the data files' one reader: a regular file of bounded size.
std::string ReadFile(const std::filesystem::path& file, std::string& problem) {
  std::string why = "cannot be read";
  const std::optional<std::string> text = ReadDataFile(file, kMostDataFileBytes, "description table", why);
  // Set only on failure. The caller must test the problem and not the returned text, which is
  // empty after a failure too.
  if (!text) problem = file.string() + ": " + why;
  return text.value_or(std::string());
}

}  // namespace

// Bad input does not stop the caller: what can be used is kept and the rest is recorded in
// problems_. Nothing is filled in from English here; ForLanguage does that.
TrainDescriptions TrainDescriptions::Parse(const std::string& text, const std::string& source) {
  TrainDescriptions out;
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    out.problems_.push_back(source + ": not valid JSON: " + e.what());
    return out;
  }
  if (!doc.is_object()) {
    out.problems_.push_back(source + ": not a JSON object");
    return out;
  }
  if (doc.contains("language") && doc["language"].is_string())
    out.language_ = doc["language"].get<std::string>();
  else
    out.problems_.push_back(source + ": no \"language\"");

  // A table of texts by name; every entry a text, `required` names the ones that must be there.
  auto texts = [&](const char* field, std::map<std::string, std::string>& into,
                   const std::vector<std::string>& required) {
    // "units" and "phrases" require no keys, so leaving them out is accepted, while a field of the
    // wrong type is reported in either case.
    if (doc.contains(field) && doc[field].is_object()) {
      for (const auto& [key, value] : doc[field].items()) {
        if (value.is_string())
          into[key] = value.get<std::string>();
        else
          out.problems_.push_back(source + ": " + field + " \"" + key + "\" is not a text");
      }
    } else if (doc.contains(field) || !required.empty()) {
      out.problems_.push_back(source + ": no \"" + field + "\" object");
    }
    // Missing keys are listed only when the field exists; an absent table gives one message
    // instead of one per key.
    for (const std::string& key : required)
      if (!into.count(key) && doc.contains(field))
        out.problems_.push_back(source + ": " + field + " lacks \"" + key + "\"");
  };
  texts("labels", out.labels_, kLabels);
  texts("kinds", out.kinds_, kKinds);
  texts("traction", out.traction_, kTractions);
  texts("units", out.units_, {});
  texts("phrases", out.phrases_, {});

  // An absent field leaves the member's default in place, such as ": " for the colon.
  auto word = [&](const char* field, std::string& into) {
    if (!doc.contains(field)) return;
    if (doc[field].is_string())
      into = doc[field].get<std::string>();
    else
      out.problems_.push_back(source + ": \"" + field + "\" is not a text");
  };
  word("list", out.listSeparator_);
  word("colon", out.colon_);
  if (doc.contains("numbers") && doc["numbers"].is_object()) {
    const auto& numbers = doc["numbers"];
    if (numbers.contains("decimal") && numbers["decimal"].is_string())
      out.decimal_ = numbers["decimal"].get<std::string>();
    if (numbers.contains("thousands") && numbers["thousands"].is_string())
      out.thousands_ = numbers["thousands"].get<std::string>();
  }
  if (doc.contains("names")) {
    if (doc["names"].is_array()) {
      // Names are compared as exact whole texts in SayPiece, so spelling and spacing must be the
      // roster's.
      for (const auto& name : doc["names"])
        if (name.is_string())
          out.names_.insert(name.get<std::string>());
        else
          out.problems_.push_back(source + ": a name is not a text");
    } else {
      out.problems_.push_back(source + ": \"names\" is not a list");
    }
  }
  return out;
}

// The returned reference stays valid while other languages are added, because a std::map does not
// move its elements and none are erased here. The lock is held through reading and logging, so two
// threads cannot load the same table twice.
const TrainDescriptions& TrainDescriptions::ForLanguage(const std::string& code) {
  static std::mutex guard;
  static std::map<std::string, TrainDescriptions> tables;
  const std::lock_guard<std::mutex> lock(guard);
  auto read = [](const std::string& language) {
    const auto file = Paths::AssetDir() / "descriptions" / (language + ".json");
    std::string problem;
    const std::string text = ReadFile(file, problem);
    TrainDescriptions t = problem.empty() ? Parse(text, file.string()) : TrainDescriptions{};
    if (!problem.empty()) t.problems_.push_back(problem);
    return t;
  };
  // English must be loaded before any other table, since the merge and the fallback below both
  // copy from it.
  if (!tables.count(kBaseLanguage)) {
    TrainDescriptions base = read(kBaseLanguage);
    // Set by hand even if the file could not be read: SayPiece compares language_ with the base
    // code to decide that roster words need no translation.
    base.language_ = kBaseLanguage;
    for (const auto& p : base.problems_) Log::Error("TrainDescriptions: " + p);
    tables.emplace(kBaseLanguage, std::move(base));
  }
  const TrainDescriptions& base = tables.at(kBaseLanguage);
  if (auto it = tables.find(code); it != tables.end()) return it->second;

  TrainDescriptions t = read(code);
  for (const auto& p : t.problems_) Log::Error("TrainDescriptions: " + p);
  if (t.labels_.empty() && t.phrases_.empty()) {
    // Nothing usable: the sheets are shown in English, and the problems kept to be seen.
    TrainDescriptions fallback = base;
    // Only the problems are replaced. The copy keeps "en" as its language_, so roster wording
    // passes through untranslated. It is cached under the requested code, so a bad file is read
    // and logged once.
    fallback.problems_ = t.problems_;
    return tables.emplace(code, std::move(fallback)).first->second;
  }
  t.language_ = code;
  // emplace leaves an existing key alone, so the language's own words win. Units and phrases are
  // not merged: Unit falls back on the symbol itself, and a missing phrase makes Say return none.
  for (auto [own, shared] :
       {std::pair{&t.labels_, &base.labels_}, {&t.kinds_, &base.kinds_}, {&t.traction_, &base.traction_}})
    for (const auto& [key, value] : *shared) own->emplace(key, value);
  // What the table lacks is shown in English.
  t.names_.insert(base.names_.begin(), base.names_.end());
  return tables.emplace(code, std::move(t)).first->second;
}

std::string TrainDescriptions::Label(const std::string& key) const {
  auto it = labels_.find(key);
  return it == labels_.end() ? key : it->second;
}

std::string TrainDescriptions::Unit(const std::string& symbol) const {
  auto it = units_.find(symbol);
  return it == units_.end() ? symbol : it->second;
}

std::string TrainDescriptions::Number(double value) const {
  std::string digits = std::to_string(static_cast<long long>(std::llround(std::fabs(value))));
  // Working from the right keeps the remaining positions valid whatever the separator's length:
  // 1234567 becomes 1234,567 and then 1,234,567.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), thousands_);
  return (value < 0 ? "-" : "") + digits;
}

// Works on the characters, not the value, so the roster's decimals are kept exactly.
std::string TrainDescriptions::Figure(const std::string& figure) const {
  // The roster writes "1,268" and "19.98"; a year ("1946") stays as it stands.
  std::string out;
  for (char c : figure) {
    if (c == ',')
      out += thousands_;
    else if (c == '.')
      out += decimal_;
    else
      out += c;
  }
  return out;
}

// Converts only when the unit belongs to the other system; the converted value is rounded so that
// it does not claim more precision than the source.
std::string TrainDescriptions::Quantity(double value, const std::string& figure, const std::string& unit,
                                        bool metric) const {
  auto rounded = [](double v, double step) { return std::round(v / step) * step; };
  auto feetAndInches = [&](double inches, bool halves) {
    // Rounding comes before the split into feet, so 71.8 inches gives 6 ft 0 in and not 5 ft 12
    // in. With halves, 1435 mm is 56.496 inches, rounds to 56.5 and shows as 4 ft 8½ in.
    const double total = halves ? rounded(inches, 0.5) : std::round(inches);
    const int feet = static_cast<int>(total / 12.0);
    const double rest = total - feet * 12.0;
    const int whole = static_cast<int>(rest);
    std::string in = std::to_string(whole) + (rest - whole > 0.25 ? "½" : "");
    return std::to_string(feet) + " " + Unit("ft") + " " + in + " " + Unit("in");
  };
  auto many = [&](double v, const std::string& symbol) {
    // Coarser steps for larger values: 20 t is 44092.4 lb and shows as 44,100 lb.
    const double step = v >= 10000 ? 100 : v >= 1000 ? 10 : 1;
    return Number(rounded(v, step)) + " " + Unit(symbol);
  };
  if (metric) {
    if (unit == "mph") return many(value * 1.609344, "km/h");
    if (unit == "hp") return many(value * 0.745700, "kW");
    if (unit == "PS") return many(value * 0.735499, "kW");
  } else {
    if (unit == "km/h") return many(value / 1.609344, "mph");
    if (unit == "kW") return many(value / 0.745700, "hp");
    if (unit == "PS") return many(value * 0.986320, "hp");
    if (unit == "m") return feetAndInches(value / 0.0254, false);
    if (unit == "mm") return feetAndInches(value / 25.4, true);
    if (unit == "t") return many(value * 2204.62, "lb");
  }
  // Already in the wanted system, or a unit with no counterpart here such as V: the roster's own
  // digits are shown.
  return Figure(figure) + " " + Unit(unit);
}

std::optional<std::string> TrainDescriptions::SayPiece(const std::string& text, bool metric) const {
  // Checked before any splitting, so digits inside a proper name are not treated as figures.
  if (names_.count(text)) return text;
  std::vector<RosterFigure> figures;
  const std::string pattern = Pattern(OneOfPair(text, metric), figures);
  std::string said;
  // Text without words, and any text in English, serves as its own template; otherwise the phrase
  // must exist under exactly this pattern.
  if (!HasWords(pattern) || language_ == kBaseLanguage)
    said = pattern;
  else if (auto it = phrases_.find(pattern); it != phrases_.end())
    said = it->second;
  else
    return std::nullopt;
  size_t at = 0;
  for (const auto& q : figures) {
    // Marks are filled from left to right, so a translation must keep the figures in roster order.
    // If it has fewer marks, the figures left over are dropped.
    at = said.find("{n}", at);
    if (at == std::string::npos) break;
    const std::string shown = q.unit.empty() ? Figure(q.figure) : Quantity(q.value, q.figure, q.unit, metric);
    said.replace(at, 3, shown);
    at += shown.size();
  }
  return said;
}

std::optional<std::string> TrainDescriptions::SayList(const std::string& text, bool metric) const {
  // A list of railways or builders: each piece said on its own, the longest run of pieces that
  // is one name first ("Atchison, Topeka and Santa Fe Railway").
  std::vector<std::string> pieces;
  for (size_t start = 0;;) {
    // Splits at a comma plus space, so "1,268" stays in one piece.
    const size_t comma = text.find(", ", start);
    pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 2;
  }
  std::string out;
  for (size_t i = 0; i < pieces.size();) {
    std::optional<std::string> said;
    size_t used = 0;
    // Tries all remaining pieces joined, then one fewer each time. With three pieces of which the
    // first two form a name, n = 3 fails, n = 2 succeeds, and the outer loop goes on at the third.
    for (size_t n = pieces.size() - i; n >= 1 && !said; --n) {
      std::string run = pieces[i];
      for (size_t k = 1; k < n; ++k) run += ", " + pieces[i + k];
      said = SayPiece(run, metric);
      used = n;
    }
    // One piece that cannot be said fails the whole list, so a sheet line does not mix two
    // languages.
    if (!said) return std::nullopt;
    out += (out.empty() ? "" : listSeparator_) + *said;
    i += used;
  }
  return out;
}

std::optional<std::string> TrainDescriptions::Say(const std::string& text, bool metric) const {
  // The whole text goes first so that a phrase or name containing commas can match as one entry.
  // An empty text has no words and comes back empty, not as a failure.
  if (auto whole = SayPiece(text, metric)) return whole;
  if (text.find(", ") != std::string::npos) return SayList(text, metric);
  return std::nullopt;
}

std::string TrainDescriptions::KindLine(const EngineInfo& engine) const {
  // The first flag set wins, in the order electric, diesel, steam.
  const char* kind = engine.Electric ? "Electric" : engine.Diesel ? "Diesel" : engine.Steam ? "Steam" : nullptr;
  if (!kind) return "";
  auto it = traction_.find(kind);
  return Label("Traction") + colon_ + (it == traction_.end() ? kind : it->second);
}

std::string TrainDescriptions::Sheet(const EngineInfo& engine, bool metric) const {
  // A train of powered cars gives its wheels or its power per car or per train.
  const bool unit = engine.Wheel.find(" per ") != std::string::npos || engine.Power.find(" per ") != std::string::npos;
  // The toy flag is tested first and hides any traction flag; steam has no powered-car variant.
  const char* kind = engine.Kids       ? "Toy"
                     : engine.Electric ? (unit ? "ElectricUnit" : "Electric")
                     : engine.Diesel   ? (unit ? "DieselUnit" : "Diesel")
                     : engine.Steam    ? "Steam"
                                       : nullptr;
  std::string sheet = engine.EngineName;
  if (kind)
    if (auto it = kinds_.find(kind); it != kinds_.end()) sheet += " " + it->second;

  auto say = [&](const std::string& text) {
    if (auto said = Say(text, metric)) return *said;
    Log::Error("TrainDescriptions: " + language_ + " has no text for \"" + text + "\" (" + engine.EngineName + ")");
    return text;
  };
  // The wheel arrangement is a name ("0-6-0T", "Bo-Bo"); what follows it is words ("per car").
  auto wheels = [&](const std::string& text) {
    // Without this split "0-6-0T" would be read as figures and looked up as "{n}-{n}-{n}T". "Bo-Bo
    // per car" gives "Bo-Bo" unchanged and "per car" to be translated. A text that does not fit,
    // including an empty one, goes to say whole.
    static const std::regex arrangement(
        R"(^([0-9A-Za-z]+(?:[-+][0-9A-Za-z]+)*(?: \+ [0-9A-Za-z]+(?:[-+][0-9A-Za-z]+)*)?)(?: (.+))?$)");
    std::smatch m;
    if (!std::regex_match(text, m, arrangement)) return say(text);
    return m[2].matched ? m[1].str() + " " + say(m[2].str()) : m[1].str();
  };
  const std::vector<std::pair<const char*, std::string>> lines = {
      {"Builder", say(engine.Builder)}, {"Built", say(engine.BuildDate)}, {"Produced", say(engine.Produced)},
      {"Wheel", wheels(engine.Wheel)},  {"Power", say(engine.Power)},     {"TopSpeed", say(engine.TopSpeed)},
      {"Length", say(engine.Length)},   {"Height", say(engine.Height)},   {"Width", say(engine.Width)},
      {"Weight", say(engine.Weight)},   {"Gauge", say(engine.Guage)},     {"Operated", say(engine.Operated)},
      {"Current", say(engine.Current)}};
  // Blank facts get no line; the order of the vector is the order on the sheet.
  for (const auto& [label, value] : lines)
    if (!Trim(value).empty()) sheet += "\n" + Label(label) + colon_ + value;
  return sheet;
}

}  // namespace fp
