/*
 * Turns the command line into an Options value and builds the --help text, both from one table of
 * flags, so that a row added there is parsed and documented at once. ParseOptions looks each
 * argument up by name, gathers as many values as the row's count() asks for and passes them to the
 * row's handler, which checks them and writes into the result. The first error a handler returns
 * ends the parse; rules that join two flags are tested once all arguments are read.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "game/menu/key_bindings.h"
#include "platform/services/datetime.h"

namespace fp::app {

namespace {

// One row per flag: its name, its argument's name (empty for a switch), its help line and what
// it does with the argument. A handler returns an error message, or "" when the value is good.
struct Flag {
  // Compared with the whole argument, so it holds the leading dashes too.
  const char* name;
  const char* arg;  // the argument names as --help shows them; empty for a switch
  const char* help;
  // Receives exactly count() strings. Handlers that take several values index them without a size
  // test, so argc must match what the handler reads.
  std::function<std::string(Options&, const std::vector<std::string>&)> apply;
  int argc = -1;  // number of arguments; -1: one when arg is set, else none
  // The arg text cannot tell two values from one, hence argc: "NAME" alone gives 1 and "" gives 0,
  // while "KEY TYPE VALUE" needs its explicit 3.
  int count() const { return argc >= 0 ? argc : (*arg ? 1 : 0); }
};

// Adapts a one-argument handler.
template <class F>
std::function<std::string(Options&, const std::vector<std::string>&)> One(F f) {
  // The stated return type turns a handler's plain "" into a string. A switch has no values, so
  // its handler is given an empty string.
  return [f](Options& o, const std::vector<std::string>& v) -> std::string {
    return f(o, v.empty() ? std::string() : v[0]);
  };
}

// Reads a whole decimal number and leaves out untouched on failure. The empty string is refused
// first because strtol would consume nothing, leave end at the terminator and let it pass as 0.
bool ParseLong(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an older error would
  // otherwise be taken for this one.
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 10);
  // The number must reach the end of the text: "12abc" stops at 'a' and is refused.
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  // strtod reads "nan" and "inf" without an error. NaN compares false with everything, so it would
  // slip through range tests of the form s < 0 || s > limit.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// The track and file of --export-track or --import-track.
std::string TrackFileFlag(std::optional<Options::TrackFile>& out, const std::vector<std::string>& v) {
  // v holds two strings because both rows that call this set argc to 2. The upper bound also keeps
  // the number within an int for the cast.
  long n = 0;
  if (!ParseLong(v[0], n) || n < 0 || n > 1000) return "needs a track number, not '" + v[0] + "'";
  if (v[1].empty()) return "needs a file";
  out = Options::TrackFile{static_cast<int>(n), v[1]};
  return "";
}

// The longest run the program will honour, in game seconds (about eleven and a half days), and
// the shortest frame: together they keep a run's frame count well inside what it can count,
// and a typing slip from becoming a run that never ends or never starts.
constexpr double kLongestRun = 1e6;
// At both limits a run is 1e6 / 1e-4 = 1e10 frames long; at the default 1/60 second the longest
// run is 60 million.
constexpr double kShortestFrame = 1e-4;

// Built on the first call and kept for the life of the program, so pointers to its rows stay
// valid. The order of the rows is the order --help prints them in.
const std::vector<Flag>& Flags() {
  static const std::vector<Flag> flags = {
      {"--help", "", "print this help and exit", One([](Options& o, const std::string&) {
         o.help = true;
         return "";
       })},
      {"--verbose", "",
       "also print progress lines (devices opened, pictures written, advertising and leaderboard activity); "
       "without it only warnings and errors are printed",
       One([](Options& o, const std::string&) {
         o.verbose = true;
         return "";
       })},
      {"--version", "", "print the version and exit", One([](Options& o, const std::string&) {
         o.version = true;
         return "";
       })},
      {"--headless", "",
       "run without a window, sound card or real time: as fast as the machine allows; it stops after "
       "--frames or --seconds, else 1 s after the script's last event, else after 10 s of game time",
       One([](Options& o, const std::string&) {
         o.headless = true;
         return "";
       })},
      {"--scene", "NAME", "start in scene NAME instead of the main menu (an unknown name lists the scenes there are)",
       One([](Options& o, const std::string& v) -> std::string {
         // An empty value gets this far through "--scene=" or a quoted empty argument, and would
         // otherwise look the same as no --scene at all.
         if (v.empty()) return "needs a scene name";
         o.scene = v;
         return "";
       })},
      {"--frames", "N", "run N frames, then exit (0 <= N <= 1000000000)",
       One([](Options& o, const std::string& v) -> std::string {
         long n = 0;
         if (!ParseLong(v, n) || n < 0 || n > 1000000000L)
           return "needs a whole number of frames from 0 to 1000000000, not '" + v + "'";
         // Zero is a valid count: the optional then holds 0, which differs from the flag not being
         // given.
         o.frames = n;
         return "";
       })},
      {"--seconds", "S", "run S seconds of game time, then exit (0 <= S <= 1000000)",
       One([](Options& o, const std::string& v) -> std::string {
         double s = 0;
         if (!ParseDouble(v, s) || s < 0 || s > kLongestRun)
           return "needs a number of seconds from 0 to 1000000, not '" + v + "'";
         o.seconds = s;
         return "";
       })},
      {"--frame-time", "S",
       "frame time in seconds, 0.0001 to 1: each headless frame steps the game by S (default 0.016667, that is "
       "1/60); given to a window, each frame steps by S instead of the time it took, so that every run shows the "
       "same frames (for benchmarks)",
       One([](Options& o, const std::string& v) -> std::string {
         double s = 0;
         if (!ParseDouble(v, s) || s < kShortestFrame || s > 1)
           return "needs a frame time from 0.0001 to 1 seconds, not '" + v + "'";
         o.frameTime = s;
         // frameTime has a default, so its value alone cannot show whether the user chose it; even
         // an explicit 1/60 must count as given.
         o.frameTimeGiven = true;
         return "";
       })},
      {"--data-dir", "DIR",
       "keep stored data (preferences, leaderboards, screenshots) in DIR instead of "
       "$XDG_DATA_HOME/footplate",
       One([](Options& o, const std::string& v) -> std::string {
         if (v.empty()) return "needs a folder";
         o.dataDir = v;
         return "";
       })},
      {"--script", "FILE", "play timed input from FILE (one event a line: TIME ACTION ARGS; see the README)",
       One([](Options& o, const std::string& v) -> std::string {
         if (v.empty()) return "needs a file";
         o.scriptFile = v;
         return "";
       })},
      {"--record", "FILE",
       "write the run's input (keys, mouse, touches, controller) and frame times to FILE as an input "
       "script; --script FILE replays it",
       One([](Options& o, const std::string& v) -> std::string {
         if (v.empty()) return "needs a file";
         o.recordFile = v;
         return "";
       })},
      {"--record-sound", "FILE",
       "mix the game's sound into FILE (a 44100 Hz stereo WAV) instead of the sound card, exactly as much as "
       "game time passes, so that a headless run records what a player would hear",
       One([](Options& o, const std::string& v) -> std::string {
         if (v.empty()) return "needs a file";
         o.soundFile = v;
         return "";
       })},
      {"--dump-state", "FILE", "write the game's state as JSON to FILE when the run ends",
       One([](Options& o, const std::string& v) -> std::string {
         if (v.empty()) return "needs a file";
         o.dumpStateFile = v;
         return "";
       })},
      {"--print-prefs", "", "print every stored preference as key<TAB>type<TAB>value, sorted, and exit",
       One([](Options& o, const std::string&) {
         o.printPrefs = true;
         return "";
       })},
      {"--set-pref", "KEY TYPE VALUE",
       "store a preference (TYPE int, float or string) before the run starts; repeatable",
       [](Options& o, const std::vector<std::string>& v) -> std::string {
         // Kept as typed, in command-line order, with no check of the type or value here;
         // CheckSetPref holds those rules.
         o.setPrefs.push_back({v[0], v[1], v[2]});
         return "";
       },
       3},
      {"--export-track", "N FILE",
       "write custom track N's environment (placed objects, moved markers, painted ground; N as the stored "
       "TrackRequested holds it, 0 to 2) to FILE as a shared line, and exit",
       [](Options& o, const std::vector<std::string>& v) { return TrackFileFlag(o.exportTrack, v); }, 2},
      {"--import-track", "N FILE",
       "read the shared line FILE into custom track N, and exit; every bad entry is named and nothing is stored "
       "then; a track that has entries is replaced only with --replace",
       [](Options& o, const std::vector<std::string>& v) { return TrackFileFlag(o.importTrack, v); }, 2},
      {"--replace", "", "lets --import-track replace a track's objects, markers and heights",
       One([](Options& o, const std::string&) {
         o.replace = true;
         return "";
       })},
      {"--seed", "N", "fix the random choices (the yard's layout, passengers) with N >= 0, for the same game again",
       One([](Options& o, const std::string& v) -> std::string {
         long n = 0;
         if (!ParseLong(v, n) || n < 0) return "needs a whole number >= 0, not '" + v + "'";
         // The sign was tested above, since a negative number would wrap to a huge unsigned seed.
         o.seed = static_cast<uint64_t>(n);
         return "";
       })},
      {"--screenshot", "T:FILE", "write a PNG of the frame at game time T seconds to FILE; repeatable",
       One([](Options& o, const std::string& v) -> std::string {
         // The first colon splits, so the file name may hold more of them: "12.5:a:b.png" is time
         // 12.5 and file "a:b.png". With ":b.png" the time is empty and ParseDouble refuses it.
         const size_t colon = v.find(':');
         double t = 0;
         if (colon == std::string::npos || !ParseDouble(v.substr(0, colon), t) || t < 0)
           return "needs TIME:FILE with a time >= 0, not '" + v + "'";
         if (colon + 1 >= v.size()) return "needs a file after the time in '" + v + "'";
         o.screenshots.push_back({t, v.substr(colon + 1)});
         return "";
       })},
      {"--clock", "\"YYYY-MM-DD HH:MM:SS\"",
       "the device's local clock starts at this moment and runs with the game's time",
       One([](Options& o, const std::string& v) -> std::string {
         LocalDateTime when;
         // The parsed moment serves only as a check; the text itself is what gets stored.
         if (!ParseDateTime(v, when)) return "needs a moment as \"YYYY-MM-DD HH:MM:SS\", not '" + v + "'";
         o.clock = v;
         return "";
       })},
      {"--device-memory", "MB", "the device's system memory in megabytes (1 or more) instead of the machine's",
       One([](Options& o, const std::string& v) -> std::string {
         long n = 0;
         // The shift binds tighter than the comparison, so the limit is 1073741824, which still
         // fits the int stored below.
         if (!ParseLong(v, n) || n < 1 || n > 1 << 30) return "needs a whole number of megabytes >= 1, not '" + v + "'";
         o.deviceMemory = static_cast<int>(n);
         return "";
       })},
      {"--device-gpu", "NAME", "the graphics device name the game sees instead of the driver's",
       One([](Options& o, const std::string& v) -> std::string {
         if (v.empty()) return "needs a device name";
         o.deviceGpu = v;
         return "";
       })},
      {"--network", "on|off",
       "whether the network counts as reachable (headless runs default to off); with it on and the stored "
       "string ShowInterstitials set to True, the local advertising provider shows its card between scenes",
       One([](Options& o, const std::string& v) -> std::string {
         if (v != "on" && v != "off") return "needs on or off, not '" + v + "'";
         // Stays unset when the flag is absent, so that "off" and "not given" can be told apart.
         o.network = v == "on";
         return "";
       })},
      {"--gles", "",
       "draw through an OpenGL ES 3.0 context, the renderer phones and tablets use, instead of "
       "desktop OpenGL 3.3",
       One([](Options& o, const std::string&) {
         o.gles = true;
         return "";
       })},
      {"--screen", "WxH",
       "the screen's size in pixels, each side 64 to 8192: the window's size, or the screen a "
       "headless run lays its interface out on (default 1280x720), such as a phone's 2340x1080",
       One([](Options& o, const std::string& v) -> std::string {
         const size_t x = v.find('x');
         long w = 0, h = 0;
         // The text splits at the first lower-case x: "2340x1080" gives 2340 and 1080. A missing x
         // is tested first, because the later substr calls rely on its position. "1280x720x2"
         // fails since "720x2" is not a whole number.
         if (x == std::string::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) || w < 64 ||
             h < 64 || w > 8192 || h > 8192)
           return "needs WIDTHxHEIGHT in pixels, each 64 to 8192, not '" + v + "'";
         o.screen = {static_cast<int>(w), static_cast<int>(h)};
         return "";
       })},
  };
  return flags;
}

}  // namespace

// Reads from left to right and stops at the first bad argument, leaving the options read so far in
// the result, so callers must test error first. --help does not cut the parse short: a bad flag
// after it is still an error. A repeated single-value flag overwrites the earlier one, while
// --set-pref and --screenshot add to their lists.
ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool inlineValue = false;
    // Both "--flag value" and "--flag=value".
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      // The value is taken before name is cut, as both come from the same string. Only the first
      // '=' splits: "--scene=a=b" gives "--scene" and "a=b".
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    const Flag* flag = nullptr;
    // Names match in full, with no abbreviations. They are unique in the table, so going on after
    // a match changes nothing.
    for (const Flag& f : Flags())
      if (name == f.name) flag = &f;
    if (!flag) {
      r.error = name.rfind("-", 0) == 0 ? "unknown flag " + name + " (see --help)"
                                        : "unexpected argument '" + name + "' (see --help)";
      return r;
    }
    std::vector<std::string> values;
    // "--flag=" counts as a value, an empty one, and the handler decides whether to take it.
    if (flag->count() == 1 && inlineValue) {
      values.push_back(value);
    } else if (inlineValue) {
      // A switch refuses even an empty "=". A flag with several values has no inline form, since
      // one text could not be split among them.
      r.error = name + (flag->count() == 0 ? " takes no value" : " takes its values as separate arguments");
      return r;
    } else {
      // The next arguments are taken as they stand, even with a leading dash, so "--frames -1"
      // reaches the handler and gets its range message. Advancing i here keeps the outer loop from
      // reading the values as flags.
      for (int k = 0; k < flag->count(); ++k) {
        if (i + 1 >= args.size()) {
          r.error = name + " " + flag->arg + ": missing value";
          return r;
        }
        values.push_back(args[++i]);
      }
    }
    if (std::string e = flag->apply(r.options, values); !e.empty()) {
      r.error = name + ": " + e;
      return r;
    }
  }
  // These tests wait until the end because flags may come in any order. They ask whether a value
  // was given, not what it is, so "--frames 0 --seconds 5" is refused too. If several fail, the
  // last message stands.
  if (r.options.frames && r.options.seconds) r.error = "--frames and --seconds: give one, not both";
  if (r.options.exportTrack && r.options.importTrack) r.error = "--export-track and --import-track: give one, not both";
  if (r.options.replace && !r.options.importTrack) r.error = "--replace goes with --import-track";
  return r;
}

std::string HelpText() {
  std::string s =
      "Usage: footplate [options]\n"
      "Footplate, a train-driving game. Without options it opens a window at the main menu (\"Menu3d\").\n\n"
      "Options:\n";
  for (const Flag& f : Flags()) {
    // Help starts at column 22. "  --scene NAME" has 14 characters and is padded; "  --set-pref
    // KEY TYPE VALUE" has 27, so its help goes on the next line, indented to the same column.
    std::string left = std::string("  ") + f.name + (*f.arg ? std::string(" ") + f.arg : "");
    if (left.size() < 22)
      left.resize(22, ' ');
    else
      left += "\n" + std::string(22, ' ');
    s += left + f.help + "\n";
  }
  s += bindings::HelpText();
  s += "\nEnvironment:\n"
       "  FOOTPLATE_DATA      folder of the game's shipped data (levels, roster, languages)\n"
       "  XDG_DATA_HOME       stored data goes to $XDG_DATA_HOME/footplate unless --data-dir is given\n"
       "\nExit codes: 0 success, 1 failure while running, 2 bad command line or missing display.\n";
  return s;
}

}  // namespace fp::app
