// Every screen in the languages with the longest words and the widest characters: it renders,
// no shown text runs out of its place or breaks a word, and no two texts lie over each other. Where the text went
// comes from the dump, laid out with the font the window draws with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using nlohmann::json;
using testing::FreshDataDir;
using testing::RunFootplate;

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  static Box Of(const json& a) {
    return {a[0].get<double>(), a[1].get<double>(), a[2].get<double>(), a[3].get<double>()};
  }
  // Inside `outer`, give or take a pixel of rounding.
  bool Within(const Box& outer) const {
    return x >= outer.x - 1 && y >= outer.y - 1 && x + w <= outer.x + outer.w + 1 && y + h <= outer.y + outer.h + 1;
  }
  // Overlapping by more than a pixel each way (lines that touch are not on each other).
  bool Overlaps(const Box& o) const {
    return std::min(x + w, o.x + o.w) - std::max(x, o.x) > 1 && std::min(y + h, o.y + o.h) - std::max(y, o.y) > 1;
  }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ")";
}

struct Shown {
  std::string name, text;
  Box box, inked;
  bool split = false;
};

// A screen and how to get to it from the start of a run.
struct Screen {
  const char* name;
  const char* scene;
  const char* script;  // input script lines, or ""
};

const Screen kScreens[] = {
    {"menu", "Menu3d", ""},
    {"quit question", "Menu3d", "0.3 key Escape\n"},
    {"settings buttons", "Options", ""},
    {"settings dropdowns", "OptionsDropdown", ""},
    {"achievements", "Achievements", ""},
    {"about", "MoreInfo", ""},
    {"more games", "MoreGames", ""},
    {"leaderboards", "Leaderboards", ""},
    {"chooser", "TrainChooser", ""},
    {"track chooser", "TrackChooser", ""},
    {"driving", "EnglishCountry", ""},
    {"editor", "CustomEnvironment", ""},
};
const char* const kLanguages[] = {"en", "de", "ru", "zh"};

TEST(ScreensDisplayTest, EveryScreenRendersAndItsTextsStayInTheirPlacesClearOfEachOther) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  for (const Screen& screen : kScreens)
    for (const char* lang : kLanguages) {
      SCOPED_TRACE(std::string(screen.name) + " in " + lang);
      const auto dir = FreshDataDir(std::string("screens-") + screen.scene + "-" + lang);
      const auto png = dir / "frame.png", dump = dir / "state.json";
      std::vector<std::string> args = {
          "--headless", "--scene",      screen.scene,          "--seconds",    "1.2",
          "--data-dir", dir.string(),   "--set-pref",          "Lang",         "string",
          lang,         "--screenshot", "1.1:" + png.string(), "--dump-state", dump.string()};
      if (*screen.script) {
        std::ofstream(dir / "script.txt") << screen.script;
        args.insert(args.end(), {"--script", (dir / "script.txt").string()});
      }
      const auto r = RunFootplate(args);
      ASSERT_EQ(r.exitCode, 0) << r.err;

      // It renders: a picture, not one flat colour (a screen of text on plain ground has a few
      // hundredths of its pixels in other colours).
      int w = 0, h = 0, n = 0;
      unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
      ASSERT_NE(px, nullptr) << stbi_failure_reason();
      int differing = 0;
      for (int i = 0; i < w * h; i += 7)
        differing += std::abs(px[i * 3] - px[0]) + std::abs(px[i * 3 + 1] - px[1]) > 30;
      stbi_image_free(px);
      EXPECT_GT(differing, w * h / 7 / 100) << "a blank frame";

      std::ifstream in(dump);
      const json state = json::parse(in);
      std::vector<Shown> shown;
      std::vector<Shown> controls;  // faces a player presses: no other text may lie on them
      for (const json& e : state.at("interface")) {
        const std::string kind = e.at("kind");
        if (e.value("visible", false) && e.contains("rect") &&
            (kind == "button" || kind == "dropdown" || kind == "slider" || kind == "toggle"))
          controls.push_back({e.at("object").get<std::string>(), "", {}, Box::Of(e.at("rect"))});
        if (!e.value("visible", false) || !e.contains("textRect")) continue;
        const std::string text = e.at("kind") == "dropdown" ? e.value("caption", "") : e.value("value", "");
        shown.push_back({e.at("object").get<std::string>(), text, Box::Of(e.at("textBox")), Box::Of(e.at("textRect")),
                         e.value("textSplit", false)});
      }
      ASSERT_FALSE(shown.empty()) << "no text measured on the screen";
      const Box screenBox{0, 0, static_cast<double>(w), static_cast<double>(h)};
      for (const Shown& s : shown) {
        EXPECT_TRUE(s.inked.Within(s.box))
            << s.name << " \"" << s.text << "\" runs out of its place: " << s.inked << " in " << s.box;
        EXPECT_TRUE(s.inked.Within(screenBox)) << s.name << " \"" << s.text << "\" runs off the screen: " << s.inked;
        EXPECT_FALSE(s.split) << s.name << " \"" << s.text << "\" breaks a word: its place is too narrow for it";
      }
      // A text lies on a control only when it is that control's own label, laid out within it.
      for (const Shown& s : shown)
        for (const Shown& c : controls)
          EXPECT_FALSE(s.inked.Overlaps(c.inked) && !s.box.Within(c.inked))
              << s.name << " \"" << s.text << "\" " << s.inked << " lies on the control " << c.name << " " << c.inked;
      for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
          EXPECT_FALSE(shown[i].inked.Overlaps(shown[j].inked))
              << shown[i].name << " \"" << shown[i].text << "\" " << shown[i].inked << " lies over " << shown[j].name
              << " \"" << shown[j].text << "\" " << shown[j].inked;
    }
}

}  // namespace
}  // namespace fp
