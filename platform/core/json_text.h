// Reading JSON text the game ships or the player edits, with messages that say where it went
// wrong: a number beyond the range of a double is named by its field, not by the parser's
// exception.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fp {

// Parses text. On failure returns nothing and sets error to one line without the file name:
// "not valid JSON: ..." or "<field>: <number> is beyond the range of numbers" (fields written
// as "splines[0].points[3].position").
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error);

// The largest data file the game reads (a level, a language, the roster, a yard...): hundreds
// of times the largest it ships.
inline constexpr std::size_t kMostDataFileBytes = 8u << 20;

// Reads a data file (a level, a language, the roster...) whole. Only a regular file of at most
// mostBytes is read: a folder, a device or a pipe in its place could hang the game or never end.
// On failure returns nothing and sets error to one line without the file name, naming `what`
// the file should have been: "is not a regular file (a device or a pipe), not a level file".
std::optional<std::string> ReadDataFile(const std::filesystem::path& file, std::size_t mostBytes, std::string_view what,
                                        std::string& error);

}  // namespace fp
