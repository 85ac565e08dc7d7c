/*
 * Info, Warning and Error all go through one writer, which flattens the message, may echo it to
 * stderr and appends it to a shared in-memory list. The readers scan that same list, and no
 * locking is done.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace fp {

namespace {
struct LogState {
  std::vector<LogLine> lines;
  bool echo = true;
  LogLevel echoLevel = LogLevel::Info;
};
LogState& State() {
  // Built on first use, so logging also works during static initialization.
  static LogState s;
  return s;
}
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
  }
  return "";
}
void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Keep one line per message: fold embedded newlines so a dump stays readable.
  std::string line(text);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  if (s.echo && level >= s.echoLevel) std::fprintf(stderr, "%s%s\n", Prefix(level), line.c_str());
  // Dropping a quarter at once avoids shifting the whole vector for each message: at 2000 lines
  // the oldest 500 go, and the new line makes 1501.
  if (s.lines.size() >= Log::Capacity()) s.lines.erase(s.lines.begin(), s.lines.begin() + Log::Capacity() / 4);
  s.lines.push_back({level, std::move(line)});
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
const std::vector<LogLine>& Log::Lines() { return State().lines; }

std::vector<std::string> Log::Last(std::size_t n, LogLevel atLeast) {
  std::vector<std::string> out;
  const auto& lines = State().lines;
  // Walks back from the newest line until n matches are found, then reverses them. The prefix is
  // added only to these copies.
  for (auto it = lines.rbegin(); it != lines.rend() && out.size() < n; ++it)
    if (it->level >= atLeast) out.push_back(std::string(Prefix(it->level)) + it->text);
  return {out.rbegin(), out.rend()};
}

// Kept text has no level prefix, so searching for "warning: " does not match by level.
std::size_t Log::Count(std::string_view fragment) {
  std::size_t n = 0;
  for (const auto& l : State().lines)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

void Log::Clear() { State().lines.clear(); }
void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetEchoLevel(LogLevel level) { State().echoLevel = level; }

}  // namespace fp
