// The engine's debug log: one line per message, echoed to stderr and kept in memory so that
// tests and the state dump can read the last lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

enum class LogLevel { Info, Warning, Error };

// One line of the log.
struct LogLine {
  LogLevel level;
  std::string text;
};

// Log: process-wide; single-threaded like the rest of the game.
class Log {
 public:
  // Ordinary progress messages.
  static void Info(std::string_view text);
  // Something was missing or odd and the operation did less ("X found null Y").
  static void Warning(std::string_view text);
  // An operation failed and fell back to a safe state.
  static void Error(std::string_view text);

  // The kept lines, oldest first (at most Capacity()).
  static const std::vector<LogLine>& Lines();
  // The last n kept lines of the given level or worse, oldest first.
  static std::vector<std::string> Last(std::size_t n, LogLevel atLeast = LogLevel::Warning);
  // Number of kept lines whose text contains the fragment.
  static std::size_t Count(std::string_view fragment);
  // Forgets the kept lines.
  static void Clear();
  // Turns the stderr echo on or off (tests turn it off to keep their output short).
  static void SetEcho(bool echo);
  // Only messages at this level or worse are echoed (the kept lines hold everything).
  static void SetEchoLevel(LogLevel level);
  static std::size_t Capacity() { return 2000; }
};

}  // namespace fp
