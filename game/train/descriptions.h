// The engine information panel's texts: a data sheet per engine, written from the roster's own
// facts in the player's language and units. data/descriptions/<code>.json holds a language's
// labels, kind names, unit symbols, number style and its translations of the roster's prose;
// en.json also lists the proper names every language keeps as they stand.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fp {

class EngineInfo;

class TrainDescriptions {
 public:
  // The language whose table every other one falls back on.
  static constexpr const char* kBaseLanguage = "en";

  // Reads one language's table from JSON text; `source` names it in messages. Entries that are
  // not usable are reported and left out; a missing label shows the English one.
  static TrainDescriptions Parse(const std::string& json, const std::string& source);
  // The table of a language, read once for the process (problems are logged); a language
  // without a table is reported and gets the English one.
  static const TrainDescriptions& ForLanguage(const std::string& code);

  // The engine's sheet: its name and kind, then one line per fact the roster gives.
  std::string Sheet(const EngineInfo& engine, bool metric) const;
  // "Traction: steam" and the like; empty for an engine of no kind (the toys).
  std::string KindLine(const EngineInfo& engine) const;
  // A roster text in this language and units; none where a piece of it has no translation and
  // is no proper name (the piece is then left as the roster has it in Sheet).
  std::optional<std::string> Say(const std::string& text, bool metric) const;
  // Problems met while reading.
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::string Label(const std::string& key) const;
  std::string Number(double value) const;
  std::string Figure(const std::string& figure) const;
  std::string Quantity(double value, const std::string& figure, const std::string& unit, bool metric) const;
  std::string Unit(const std::string& symbol) const;
  std::optional<std::string> SayPiece(const std::string& text, bool metric) const;
  std::optional<std::string> SayList(const std::string& text, bool metric) const;

  std::string language_;
  std::map<std::string, std::string> labels_, kinds_, traction_, units_, phrases_;
  std::set<std::string> names_;
  std::string decimal_ = ".", thousands_ = ",", listSeparator_ = ", ", colon_ = ": ";
  std::vector<std::string> problems_;
};

}  // namespace fp
