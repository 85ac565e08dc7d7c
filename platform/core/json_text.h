// Reading JSON text the game ships or the player edits, with messages that say where it went
// wrong: a number beyond the range of a double is named by its field, not by the parser's
// exception.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fp {

// Parses text. On failure returns nothing and sets error to one line without the file name:
// "not valid JSON: ..." or "<field>: <number> is beyond the range of numbers" (fields written
// as "splines[0].points[3].position").
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error);

}  // namespace fp
