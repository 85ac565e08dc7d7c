// Analytics: named custom events with a dictionary of values, kept as JSON lines in
// <data dir>/analytics.jsonl. Nothing leaves the machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace fp {

// One value of an event.
using AnalyticsValue = std::variant<std::string, int64_t, double, bool>;

class Analytics {
 public:
  // Appends {"event": name, "time": UTC ISO 8601, "values": {...}} as one line; false when
  // switched off or the file cannot be written (the reason goes to the log once).
  static bool CustomEvent(std::string_view name, const std::map<std::string, AnalyticsValue>& values = {});
  // Switches recording on or off (the app follows the player's setting).
  static void SetEnabled(bool enabled);
  static bool Enabled();
  // The file written; <data dir>/analytics.jsonl unless set.
  static std::filesystem::path File();
  static void SetFile(std::filesystem::path file);
};

}  // namespace fp
