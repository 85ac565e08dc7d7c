// The interface on phone and tablet screens: every control the player can press is on the
// screen, clear of the others, and big enough for a finger (48 density-independent pixels, the
// touch target phones' own guidelines ask for).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

// A screen by its pixels and its density (dots per inch; a density-independent pixel is 1/160 in).
struct Device {
  const char* what;
  int width, height;
  double dpi;
};
constexpr Device kDevices[] = {
    {"6.4-inch phone", 2340, 1080, 420},  // 403 pixels an inch, reported in the 420 bucket
    {"10-inch tablet", 1920, 1080, 240},  // 218 pixels an inch
    {"8-inch tablet", 1024, 768, 160},    // 162 pixels an inch
};

// The screens a player presses on, and what brings each one up.
struct Screen {
  const char* scene;
  const char* script;  // input before the dump, or ""
};
constexpr Screen kScreens[] = {
    {"Menu3d", ""},
    {"TrainChooser", ""},
    {"EnglishCountry", ""},
    {"Options", ""},
    {"OptionsDropdown", ""},
    {"Achievements", ""},
    {"MoreInfo", ""},
    {"Leaderboards", ""},
    {"TrackChooser", ""},
    {"CustomEnvironment", ""},
    {"CustomEnvironment", "0.5 click TerrainEditButton\n"},
    {"ShuntingYard", ""},
    {"Subway", ""},
};

struct Control {
  std::string name;
  double x, y, w, h;  // pixels, from the bottom left
};

bool Pressable(const std::string& kind) {
  static const std::set<std::string> kinds = {
      "button", "slider", "toggle", "dropdown", "gui-button", "gui-toolbar", "gui-vertical-slider"};
  return kinds.count(kind) > 0;
}

std::vector<Control> ShownControls(const Device& device, const Screen& screen) {
  const auto dir = FreshDataDir(std::string("touch-") + screen.scene + "-" + std::to_string(device.width));
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   screen.scene,
                                   "--seconds",
                                   "1.5",
                                   "--screen",
                                   std::to_string(device.width) + "x" + std::to_string(device.height),
                                   "--data-dir",
                                   dir.string(),
                                   "--dump-state",
                                   (dir / "state.json").string()};
  if (*screen.script) {
    std::ofstream(dir / "script.txt") << screen.script;
    args.insert(args.end(), {"--script", (dir / "script.txt").string()});
  }
  const auto r = RunFootplate(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(dir / "state.json");
  const auto state = nlohmann::json::parse(in);
  std::vector<Control> out;
  for (const auto& e : state["interface"]) {
    if (!e["visible"].get<bool>() || !Pressable(e["kind"]) || !e.contains("rect")) continue;
    const auto& r4 = e["rect"];
    const std::string name = e["object"].get<std::string>().empty()
                                 ? e["kind"].get<std::string>() + " \"" + e["value"].dump() + "\""
                                 : e["object"].get<std::string>();
    out.push_back({name, r4[0], r4[1], r4[2], r4[3]});
  }
  return out;
}

TEST(TouchLayout, EveryControlIsOnScreenApartAndFingerSized) {
  for (const Device& device : kDevices)
    for (const Screen& screen : kScreens) {
      SCOPED_TRACE(std::string(device.what) + " " + std::to_string(device.width) + "x" + std::to_string(device.height) +
                   ", " + screen.scene);
      const auto controls = ShownControls(device, screen);
      EXPECT_FALSE(controls.empty()) << "the screen has controls to press";
      const double minPixels = 48.0 * device.dpi / 160.0;
      for (const Control& c : controls) {
        EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.x + c.w <= device.width && c.y + c.h <= device.height)
            << c.name << " is off the screen at " << c.x << "," << c.y << " " << c.w << "x" << c.h;
        EXPECT_GE(std::min(c.w, c.h), minPixels - 0.5)
            << c.name << " is " << c.w << "x" << c.h << " pixels, under 48 dp (" << minPixels << " pixels)";
      }
      for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
          const Control &a = controls[i], &b = controls[j];
          const double dx = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
          const double dy = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
          EXPECT_FALSE(dx > 0.5 && dy > 0.5) << a.name << " and " << b.name << " overlap";
        }
    }
}

}  // namespace
}  // namespace fp
