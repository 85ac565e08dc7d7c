/*
 * Appends game events to a local text file, one JSON object per line. CustomEvent builds the line,
 * asks File() where it goes and reopens that file for each event, so nothing is held open between
 * calls. The switch, the path and the warning flag sit in one static State that the class's
 * methods share.
 */
#include "platform/services/analytics.h"

#include <ctime>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace fp {

namespace {
struct State {
  bool enabled = true;
  // Empty means the default file; File() works that out at each call.
  std::filesystem::path file;
  bool warned = false;
};
State& S() {
  static State s;
  return s;
}

std::string UtcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buf;
}
}  // namespace

bool Analytics::CustomEvent(std::string_view name, const std::map<std::string, AnalyticsValue>& values) {
  State& s = S();
  if (!s.enabled) return false;
  // An explicit object, so that an event without values writes {} and not null.
  nlohmann::json valuesJson = nlohmann::json::object();
  for (const auto& entry : values) std::visit([&](const auto& v) { valuesJson[entry.first] = v; }, entry.second);
  const nlohmann::json line = {{"event", std::string(name)}, {"time", UtcNow()}, {"values", valuesJson}};
  const auto file = File();
  std::error_code ec;
  // A failure here is not checked, because opening the file below then fails and reports it.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::app | std::ios::binary);
  // Replacement rather than an exception for texts that are not UTF-8: the event is kept.
  if (out) out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  if (!out) {
    if (!s.warned) Log::Warning("Analytics cannot write " + file.string() + "; events are not kept");
    s.warned = true;
    return false;
  }
  return true;
}

void Analytics::SetEnabled(bool enabled) { S().enabled = enabled; }
bool Analytics::Enabled() { return S().enabled; }

std::filesystem::path Analytics::File() {
  return S().file.empty() ? Paths::UserDataDir() / "analytics.jsonl" : S().file;
}
void Analytics::SetFile(std::filesystem::path file) {
  S().file = std::move(file);
  // A new file gets its own single warning.
  S().warned = false;
}

}  // namespace fp
