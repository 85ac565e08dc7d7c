/*
 * Prints the preference store as lines of text, and checks and stores preferences that arrive as
 * text. ApplySetPref runs CheckSetPref before it touches the store, and both rest on the store's
 * own parsers, so what is accepted is what can be stored. Errors come back as messages, empty for
 * success.
 */
#include "app/prefs_cli.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>

namespace fp::app {

namespace {

// The backslash is doubled so that the output stays unambiguous: a real tab prints as \t, a
// backslash followed by the letter t as \\t.
std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The error for a value of the given type, or nothing when it reads.
std::optional<std::string> ValueProblem(PrefType type, const std::string& value) {
  switch (type) {
    case PrefType::Int: {
      // This parser alone decides; the wider read below only picks the message.
      if (ParsePrefInt(value)) return std::nullopt;
      long long wide = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), wide);
      const bool whole = !value.empty() && end == value.data() + value.size();
      // On overflow from_chars still moves past all the digits, so 3000000000 and a number too
      // long even for long long both count as out of range, while "12a" stops early and is no
      // number.
      if (whole && (ec == std::errc() || ec == std::errc::result_out_of_range))
        return "'" + value + "' is out of range (-2147483648 to 2147483647)";
      return "'" + value + "' is not a whole number";
    }
    case PrefType::Float: {
      // A stored NaN or infinity would turn every speed, distance or position read from it into
      // nonsense that no later check catches.
      if (const auto f = ParsePrefFloat(value)) {
        if (std::isfinite(*f)) return std::nullopt;
        return "'" + value + "' is not a finite number";
      }
      // Read again as a double to tell a number too large for a float, such as 1e39, from text
      // that is no number.
      double wide = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), wide);
      const bool whole = !value.empty() && end == value.data() + value.size();
      if (whole && (ec == std::errc() || ec == std::errc::result_out_of_range))
        return "'" + value + "' is out of range for a 32-bit float";
      return "'" + value + "' is not a number";
    }
    case PrefType::String:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

int PrintPrefs(const PrefStore& store, std::FILE* out) {
  for (const PrefEntry& e : store.Entries()) {
    const std::string value = e.Type == PrefType::String ? Escaped(e.Value) : e.Value;
    std::fprintf(out, "%s\t%s\t%s\n", Escaped(e.Key).c_str(), PrefTypeName(e.Type), value.c_str());
  }
  // Flushed before the message below, so that the entries come first when both streams share a
  // terminal.
  std::fflush(out);
  // A store that fell back to memory has nothing to show, which must not pass for "no keys".
  if (!store.IsFileBacked() && !store.Problem().empty()) {
    std::fprintf(stderr, "footplate: --print-prefs: %s\n", store.Problem().c_str());
    return 1;
  }
  return 0;
}

// The type is settled first, because the value can only be judged against it.
std::string CheckSetPref(const std::string& key, const std::string& type, const std::string& value) {
  const auto parsed = ParsePrefType(type);
  if (!parsed) return "--set-pref: TYPE must be int, float or string, not '" + type + "'";
  if (key.empty()) return "--set-pref: KEY must not be empty";
  if (auto problem = ValueProblem(*parsed, value)) return "--set-pref " + key + " " + type + ": " + *problem;
  return {};
}

std::string ApplySetPref(PrefStore& store, const std::string& key, const std::string& type, const std::string& value) {
  // The dereferences below rely on this check: each parser has already accepted the same text.
  if (std::string error = CheckSetPref(key, type, value); !error.empty()) return error;
  switch (*ParsePrefType(type)) {
    case PrefType::Int:
      store.SetInt(key, *ParsePrefInt(value));
      break;
    case PrefType::Float:
      store.SetFloat(key, *ParsePrefFloat(value));
      break;
    case PrefType::String:
      store.SetString(key, value);
      break;
  }
  return {};
}

}  // namespace fp::app
