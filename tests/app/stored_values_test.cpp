// Stored values the game did not write (a hand-edited or damaged store) are read as no value,
// with one line in the log; values in range are kept exactly.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/app/run_program.h"

namespace fp {
namespace {

using testing::FreshDataDir;
using testing::RunFootplate;

TEST(StoredValues, AnEngineOutOfTheRosterStartsAsIfNoneWereStored) {
  struct Case {
    const char* stored;
    int shown;  // roster index on show after the start's step
    bool warned;
  };
  // -1 and 68 are the extremes a chooser writes (the step shows the next engine, wrapping).
  const Case cases[] = {{"2147483647", 9, true}, {"-2147483648", 9, true}, {"-1000", 9, true},
                        {"70", 9, true},         {"-1", 0, false},         {"68", 69, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto dir = FreshDataDir(std::string("stored-engine-") + c.stored);
    const auto dump = dir / "state.json";
    const auto r = RunFootplate({"--headless", "--scene", "BendySandBox", "--frames", "3", "--data-dir", dir.string(),
                                 "--set-pref", "SelectedEngine", "int", c.stored, "--dump-state", dump.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    const auto state = nlohmann::json::parse(in);
    EXPECT_EQ(state["train"]["SelectedEngine"], c.shown);
    EXPECT_EQ(r.err.find("found a stored SelectedEngine") != std::string::npos, c.warned) << r.err;
  }
}

}  // namespace
}  // namespace fp
