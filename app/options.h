// The program's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fp::app {

// Everything the command line can ask for.
struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string scene;                 // empty: the game's first scene
  std::optional<long> frames;        // run this many frames, then exit
  std::optional<double> seconds;     // run this much game time, then exit
  double frameTime = 1.0 / 60.0;     // headless fixed frame time
  std::string dataDir;               // where stored data lives
};

// The outcome of parsing: options, or a one-line error naming the flag.
struct ParseResult {
  Options options;
  std::string error;  // empty on success
};

ParseResult ParseOptions(const std::vector<std::string>& args);
// The text of --help.
std::string HelpText();

}  // namespace fp::app
