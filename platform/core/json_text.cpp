/*
 * Parses JSON text and reads whole files, reporting failure as an empty optional plus an error
 * string. When a number is out of range, its token is located in the text, swapped for a marker
 * string and the text parsed again, so that the marker's position in the tree gives the field
 * path. File reading checks kind and size first, then counts bytes again as they arrive.
 */
#include "platform/core/json_text.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace fp {

namespace {

using nlohmann::json;

// Where `token` first stands as a number in the text, outside every string; npos when nowhere.
size_t NumberAt(std::string_view text, std::string_view token) {
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // An escaped character is skipped whole, so \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    // Both neighbours of a match must be delimiters or the ends of the text, so 1e400 is not found
    // inside 21e400 or 1e4001.
    const bool starts = i == 0 || std::string_view(" \t\r\n,:[").find(text[i - 1]) != std::string_view::npos;
    if (starts && text.substr(i, token.size()) == token) {
      const size_t end = i + token.size();
      if (end == text.size() || std::string_view(" \t\r\n,]}").find(text[end]) != std::string_view::npos) return i;
    }
  }
  return std::string_view::npos;
}

// The path to the first string equal to `marker`, or nothing.
std::optional<std::string> PathOf(const json& j, const std::string& marker, const std::string& here) {
  // The path grows on the way down: "splines", then "splines[0]", then "splines[0].x". The search
  // is depth first and stops at the first match.
  if (j.is_string() && j.get_ref<const std::string&>() == marker) return here;
  if (j.is_object())
    for (auto it = j.begin(); it != j.end(); ++it)
      if (auto p = PathOf(it.value(), marker, here.empty() ? it.key() : here + "." + it.key())) return p;
  if (j.is_array())
    for (size_t i = 0; i < j.size(); ++i)
      if (auto p = PathOf(j[i], marker, here + "[" + std::to_string(i) + "]")) return p;
  return std::nullopt;
}

}  // namespace

std::optional<json> ParseJsonText(std::string_view text, std::string& error) {
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    error = std::string("not valid JSON: ") + e.what();
  } catch (const json::out_of_range& e) {
    // "number overflow parsing '1e400'": find the field by parsing again with the number
    // replaced by a marker.
    const std::string what = e.what();
    const size_t open = what.find('\''), close = what.rfind('\'');
    // With fewer than two quotes in the message the token stays empty, the text says "a number"
    // and no field is looked up.
    const std::string token = open != std::string::npos && close > open ? what.substr(open + 1, close - open - 1) : "";
    error = (token.empty() ? std::string("a number") : token) + " is beyond the range of numbers";
    const size_t at = token.empty() ? std::string_view::npos : NumberAt(text, token);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string marker = "\x01out-of-range\x01";
    std::string patched(text);
    // Dumping the marker as JSON adds the quotes and escapes its control characters, which a JSON
    // string may not hold raw. Parsing turns them back, so PathOf can compare with the plain
    // marker.
    patched.replace(at, token.size(), json(marker).dump());
    try {
      // The path is empty when the number is the whole document, and the message then names no
      // field.
      if (auto path = PathOf(json::parse(patched), marker, ""); path && !path->empty()) error = *path + ": " + error;
    } catch (const json::exception&) {
      // A second number out of range: the first one's message stands.
    }
  } catch (const json::exception& e) {
    error = std::string("not valid JSON: ") + e.what();
  }
  return std::nullopt;
}

std::optional<std::string> ReadDataFile(const std::filesystem::path& file, std::size_t mostBytes, std::string_view what,
                                        std::string& error) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (std::filesystem::is_directory(status)) {
    error = "is a directory, not a " + std::string(what);
    return std::nullopt;
  }
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    error = "is not a regular file (a device or a pipe), not a " + std::string(what);
    return std::nullopt;
  }
  // A missing file passes both checks above and fails here, setting ec.
  const auto size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  if (ec || !in) {
    error = "cannot be read";
    return std::nullopt;
  }
  auto tooBig = [&](std::uintmax_t bytes) {
    error = "is " + std::to_string(bytes) + " bytes, more than the " + std::to_string(mostBytes) + " a " +
            std::string(what) + " may be";
    return std::nullopt;
  };
  if (size > mostBytes) return tooBig(size);
  // Read no more than the limit even when the file grows while it is read.
  std::string text;
  // The size is already known to be within mostBytes, which bounds this reservation.
  text.reserve(static_cast<size_t>(size));
  char chunk[1 << 16];
  // The last, short read fails but still delivers bytes, hence the gcount test. A file of 150000
  // bytes arrives as 65536, 65536 and 18928, and the next read gets 0 and ends the loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<size_t>(in.gcount()));
    if (text.size() > mostBytes) return tooBig(text.size());
  }
  // Reaching the end also leaves the stream failed, so only bad() tells a real read error apart.
  if (in.bad()) {
    error = "cannot be read";
    return std::nullopt;
  }
  return text;
}

}  // namespace fp
