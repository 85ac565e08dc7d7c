// The engine information panel's texts: a short data sheet per roster index, in the
// language the game ships, read from data/descriptions/.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fp {

class TrainDescriptions {
 public:
  // The language the sheets are written in.
  static constexpr const char* kShippedLanguage = "zh";

  // Reads a table from JSON text ({"texts": {"<index>": text or {"SameAs": index}}}); `source`
  // names it in messages. Entries that are not usable are reported and left out.
  static TrainDescriptions Parse(const std::string& json, const std::string& source);
  // Reads the shipped table once (problems are logged) and keeps it for the process.
  static const TrainDescriptions& Shipped();

  // The text of a roster index; none for an index without one.
  std::optional<std::string> Find(int index) const;
  // Problems met while reading.
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::map<int, std::string> texts_;
  std::vector<std::string> problems_;
};

}  // namespace fp
