// The program's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fp::app {

// Everything the command line can ask for.
struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string scene;              // empty: the game's first scene
  std::optional<long> frames;     // run this many frames, then exit
  std::optional<double> seconds;  // run this much game time, then exit
  double frameTime = 1.0 / 60.0;  // headless fixed frame time
  bool frameTimeGiven = false;    // --frame-time was given: a window steps by it too
  std::string dataDir;            // where stored data lives
  std::string scriptFile;         // timed input to play (headless automation)
  std::string dumpStateFile;      // JSON of the game's state written at the end of the run
  std::string recordFile;         // the run's input written as an input script
  std::string soundFile;          // the run's sound mixed into a WAV file
  bool printPrefs = false;        // print the stored preferences and exit
  // Keys to store before the run: key, type (int, float, string), value.
  struct SetPref {
    std::string key, type, value;
  };
  std::vector<SetPref> setPrefs;
  // Screenshots to take: at game time `time`, into `file`.
  struct Screenshot {
    double time;
    std::string file;
  };
  std::vector<Screenshot> screenshots;
  // Device facts given on the command line instead of the machine's.
  std::string clock;                          // "YYYY-MM-DD HH:MM:SS": the local clock starts there
  std::optional<int> deviceMemory;            // system memory in megabytes
  std::string deviceGpu;                      // graphics device name
  std::optional<bool> network;                // network reachable
  bool gles = false;                          // draw through OpenGL ES 3.0
  std::optional<std::pair<int, int>> screen;  // the screen's width and height in pixels
  std::optional<uint64_t> seed;               // fixes the random choices (the yard's layout, passengers)
  // A custom track's environment written to or read from a shared-line file.
  struct TrackFile {
    int track;
    std::string file;
  };
  std::optional<TrackFile> exportTrack, importTrack;
  bool replace = false;  // --import-track may replace a track that has entries
  bool verbose = false;  // echo the progress lines, not only warnings and errors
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
