// The roster file and the description sheets: complete, consistent with the fixed kind table,
// and refusing entries the driving rules cannot use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "game/train/descriptions.h"
#include "game/train/roster.h"
#include "tests/game/train/train_fixture.h"

namespace fp::testing {
namespace {

// Traction is checked one way: a listed index must carry its flag, while an unlisted one such as 1
// may carry any single flag or none. Kids is checked both ways, so a toy flag outside the toys set
// fails as well.
TEST(Roster, ShippedRosterHasEveryIndexWithTheFixedKinds) {
  const RosterLoad load = LoadShippedRoster();
  EXPECT_TRUE(load.ok()) << (load.problems.empty() ? "" : load.problems.front());
  const auto& rows = ShippedRosterRows();
  // An assertion rather than an expectation, because the loop and the hand car check index rows up
  // to 69 and would read past the end of a shorter roster.
  ASSERT_EQ(rows.size(), 70u);
  const std::set<int> steam{2, 6, 12, 17, 25, 28, 29, 30, 31, 41, 46, 53, 60};
  const std::set<int> diesel{0, 4, 5, 7, 9, 10, 11, 14, 15, 16, 22, 23, 24, 42, 43, 45, 61};
  const std::set<int> electric{38, 39};
  const std::set<int> toys{32, 33, 34, 35, 36, 37, 40};
  std::set<std::string> names;
  for (int i = 0; i < 70; ++i) {
    const RosterRow& r = rows[static_cast<size_t>(i)];
    SCOPED_TRACE(r.Id);
    EXPECT_EQ(r.Index, i);
    if (steam.count(i)) {
      EXPECT_TRUE(r.Steam);
    }
    if (diesel.count(i)) {
      EXPECT_TRUE(r.Diesel);
    }
    if (electric.count(i)) {
      EXPECT_TRUE(r.Electric);
    }
    EXPECT_EQ(r.Kids, toys.count(i) == 1);
    // The flags are added up as numbers: two kinds of traction on one row give 2 and fail, while 0
    // passes.
    EXPECT_LE(int(r.Steam) + int(r.Diesel) + int(r.Electric), 1);
    // A top speed the slider can reach and a gauge the car scaling accepts.
    EXPECT_GT(r.BendyTopSpeed, 0.0f);
    EXPECT_LE(r.BendyTopSpeed, 50.0f);
    EXPECT_GE(r.TrackWidth, 0.7f);
    EXPECT_LE(r.TrackWidth, 1.2f);
    // The wire offset matters just for rows with a pantograph, so other rows may leave it at zero.
    if (r.HasPantograph) {
      EXPECT_GT(r.ElectricWiresOffset, 0.0f);
    }
    // The exhaust beats are counted from these: a steam engine without them would beat wildly.
    if (r.Steam) {
      EXPECT_GE(r.CylinderCount, 2) << r.Id;
      EXPECT_LE(r.CylinderCount, 4) << r.Id;
      EXPECT_GT(r.DrivingWheelDiameter, 1.0f) << r.Id;
      EXPECT_LT(r.DrivingWheelDiameter, 2.2f) << r.Id;
    }
    // The name is the suffix of the engine's progress keys, so no two may share it.
    EXPECT_TRUE(names.insert(r.EngineName).second) << r.EngineName;
  }
  // Index 62 stands in none of the sets above, so the loop would let it have one traction flag;
  // this holds it to none.
  EXPECT_FALSE(rows[62].Steam || rows[62].Diesel || rows[62].Electric) << "the hand car is pumped by hand";
}

// The json is a std::string because Engines puts it together at run time; the other two members
// point to literals.
struct BadRoster {
  const char* what;
  std::string json;
  // A part of the expected problem is enough, so a case may leave out what comes before it, such
  // as the entry's position.
  const char* message;
};

// Writes a roster of minimal entries 0 to 69 without the index `skip`; -1 matches no index and
// keeps all 70. `extra` is pasted in behind the last entry and must bring its own leading comma.
// With one index skipped, 69 entries hold positions 0 to 68, so the extra one is entry 69; with -1
// it is entry 70. The expected messages count on this.
std::string Engines(int skip, const std::string& extra = "") {
  std::string s = R"({"defaults": {"EngineName": "x"}, "engines": [)";
  bool first = true;
  for (int i = 0; i < 70; ++i) {
    if (i == skip) continue;
    // The comma depends on what has been written and not on `i`, so skipping index 0 would still
    // give valid JSON.
    if (!first) s += ",";
    first = false;
    s += R"({"Index": )" + std::to_string(i) + R"(, "Id": "E)" + std::to_string(i) + R"(", "EngineName": "N)" +
         std::to_string(i) + "\"}";
  }
  return s + extra + "]}";
}

// Most cases drop index 3 and add their own entry for it, which keeps the set of indices complete
// and leaves the bad value as the thing to report. The repeated, surplus and nameless entries are
// instead added to a full roster.
TEST(Roster, InvalidEntriesAreRejectedNamingTheEntry) {
  // A bound in parentheses is itself refused: a TrackWidth of 0 is outside (0)..10. The two huge
  // numbers fail at different stages: 1e308 still fits a double and is refused by its range, while
  // 1e400 fits no double and is refused as a number.
  const BadRoster cases[] = {
      {"missing index", Engines(5), "no entry for index 5"},
      {"negative top speed", Engines(3, R"(,{"Index": 3, "Id": "Fast", "BendyTopSpeed": -1})"),
       "entry 69 (index 3) Fast BendyTopSpeed is -1, outside 0..1000"},
      {"huge top speed", Engines(3, R"(,{"Index": 3, "Id": "Fast", "BendyTopSpeed": 1e308})"),
       "Fast BendyTopSpeed is 1e+308, outside 0..1000"},
      {"far coupling", Engines(3, R"(,{"Index": 3, "Id": "Far", "BackCoupleDistance": -1e6})"),
       "Far BackCoupleDistance is -1e+06, outside 0..200"},
      {"flat gauge", Engines(3, R"(,{"Index": 3, "Id": "Flat", "TrackWidth": 0})"),
       "Flat TrackWidth is 0, outside (0)..10"},
      {"half a driver", Engines(3, R"(,{"Index": 3, "Id": "Half", "DriverIndex": 1.5})"),
       "Half DriverIndex is not a whole number"},
      {"wheels of no size", Engines(3, R"(,{"Index": 3, "Id": "Rim", "DrivingWheelDiameter": 0})"),
       "Rim DrivingWheelDiameter is 0, outside (0)..5"},
      {"half a cylinder", Engines(3, R"(,{"Index": 3, "Id": "Bore", "CylinderCount": 2.5})"),
       "Bore CylinderCount is not a whole number"},
      {"beyond every number", Engines(3, R"(,{"Index": 3, "Id": "Big", "SizeOffset": 1e400})"),
       "engines[69].SizeOffset: 1e400 is beyond the range of numbers"},
      {"repeated index", Engines(-1, R"(,{"Index": 7, "Id": "Again"})"), "entry 70 (index 7) Again repeats index 7"},
      {"index out of range", Engines(-1, R"(,{"Index": 70, "Id": "Extra"})"),
       "(index 70) Extra has an Index outside 0..69"},
      {"wrong type", Engines(9, R"(,{"Index": 9, "Id": "Odd", "Steam": "yes"})"), "Odd Steam is not true or false"},
      {"no index", Engines(-1, R"(,{"Id": "Nameless"})"), "entry 70 Nameless has no whole-number Index"},
      {"no such car set", Engines(3, R"(,{"Index": 3, "Id": "Lost", "DefaultCarSet": 55})"),
       "Lost DefaultCarSet is 55, outside 0..54"},
      {"doors squashed away", Engines(3, R"(,{"Index": 3, "Id": "Flat", "DoorScale": 0})"),
       "Flat DoorScale is 0, outside (0)..10"},
      {"not json", "{", "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RosterLoad load = ParseRoster(c.json, "roster.json");
    EXPECT_FALSE(load.ok());
    // One bad entry empties the whole result, so a caller can't go on with the remaining rows.
    EXPECT_TRUE(load.rows.empty());
    bool named = false;
    // The message may turn up in any of the problems, so a case doesn't depend on their order or
    // on what else is reported.
    for (const auto& p : load.problems) named = named || p.find(c.message) != std::string::npos;
    EXPECT_TRUE(named) << (load.problems.empty() ? "no problem reported" : load.problems.front());
  }
  // The same builder with nothing skipped or added must load, which shows that the cases fail
  // through their broken part and not through the builder.
  EXPECT_TRUE(ParseRoster(Engines(-1), "roster.json").ok());
}

// The entries give an index, an id and a name. The entry's "N4" must win over the "x" of the
// defaults object. BendyTopSpeed appears in neither, so the 40 has to come from the loader's own
// starting values.
TEST(Roster, DefaultsRowFillsWhatAnEntryLeavesOut) {
  RosterLoad load = ParseRoster(Engines(-1), "roster.json");
  ASSERT_TRUE(load.ok());
  EXPECT_EQ(load.rows[4].EngineName, "N4");
  EXPECT_FLOAT_EQ(load.rows[4].BendyTopSpeed, 40.0f);
}

// The languages the game offers: one table of texts each.
std::vector<std::string> OfferedLanguages() {
  std::vector<std::string> codes;
  // The file name without its extension is the language code, so a "de.json" gives "de". The order
  // of a directory listing is unspecified, and callers must not count on it.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(FOOTPLATE_SOURCE_DATA_DIR) + "/i18n"))
    codes.push_back(entry.path().stem().string());
  return codes;
}

// Builds a new EngineInfo on each call, from a shipped row. The index isn't checked and must be
// within 0 to 69. In a call such as Sheet(*Engine(2), true) the temporary lives until the whole
// expression ends; a reference kept beyond that would dangle.
std::unique_ptr<EngineInfo> Engine(int index) {
  auto info = std::make_unique<EngineInfo>();
  ApplyRosterRow(ShippedRosterRows()[static_cast<size_t>(index)], *info);
  return info;
}

// Say gives no value when the table lacks a translation, so this finds a phrase added to the
// roster but forgotten in some language. The texts go in unfiltered, so one that a row leaves
// empty has to give a value too.
TEST(Descriptions, EveryRosterTextIsSaidInEveryLanguageAndBothUnits) {
  const auto codes = OfferedLanguages();
  // Without this, an empty directory would let the loops below pass with nothing checked.
  ASSERT_GE(codes.size(), 9u);
  for (const std::string& code : codes) {
    const TrainDescriptions& table = TrainDescriptions::ForLanguage(code);
    EXPECT_TRUE(table.problems().empty()) << code << ": " << (table.problems().empty() ? "" : table.problems().front());
    for (const RosterRow& row : ShippedRosterRows()) {
      EngineInfo e;
      ApplyRosterRow(row, e);
      for (const bool metric : {true, false})
        for (const std::string* text : {&e.Builder, &e.BuildDate, &e.Produced, &e.Power, &e.TopSpeed, &e.Length,
                                        &e.Height, &e.Width, &e.Weight, &e.Guage, &e.Operated, &e.Current})
          EXPECT_TRUE(table.Say(*text, metric).has_value()) << code << " " << row.Id << ": \"" << *text << "\"";
      const std::string sheet = table.Sheet(e, true);
      // "{n}" is the place of a number in a phrase such as "about {n}"; if it shows in the sheet,
      // the number was never put in.
      EXPECT_EQ(sheet.find("{n}"), std::string::npos) << code << " " << row.Id;
      // Searching backwards from position 0 can match only at the start, so a result of 0 means
      // the sheet begins with the name.
      EXPECT_EQ(sheet.rfind(e.EngineName, 0), 0u)
          << code << " " << row.Id << ": the sheet opens with the engine's name";
    }
  }
}

// Where the text holds the wanted unit, that figure is taken; otherwise it is converted and
// rounded. 1,140 PS (840 kW) becomes 1,130 hp by way of the kilowatts: 840 / 0.7457 is about
// 1,126, to the nearest ten. Small figures stay finer: 114 kW gives 153 hp. In Chinese the commas
// between railways become "、", but the comma inside the one name "Atchison, Topeka and Santa Fe
// Railway" must stay.
TEST(Descriptions, ValuesTakeTheLanguagesWordsAndTheChosenUnits) {
  struct Case {
    const char* language;
    const char* text;
    bool metric;
    const char* said;
  };
  for (const Case& c : {
           Case{"en", "97 km/h (60 mph)", true, "97 km/h"},
           Case{"en", "97 km/h (60 mph)", false, "60 mph"},
           Case{"en", "1,140 PS (840 kW)", true, "840 kW"},
           Case{"en", "1,140 PS (840 kW)", false, "1,130 hp"},
           Case{"en", "5,100 kW", false, "6,840 hp"},
           Case{"en", "3,600 hp (2,680 kW)", false, "3,600 hp"},
           Case{"en", "10.2 m", false, "33 ft 6 in"},
           Case{"en", "1435 mm", false, "4 ft 8½ in"},
           Case{"en", "64 t", false, "141,100 lb"},
           Case{"en", "1946-1958", false, "1946-1958"},
           Case{"de", "19.98 m", true, "19,98 m"},
           Case{"de", "about 1,600", true, "etwa 1.600"},
           Case{"de", "2 x 2,000 hp (1,470 kW)", true, "2 × 1.470 kW"},
           Case{"de", "4 x 114 kW per car", false, "4 × 153 hp je Wagen"},
           Case{"de", "10.2 m", false, "33 Fuß 6 Zoll"},
           Case{"de", "retired in 2020; power car 16 preserved", true, "2020 ausgemustert; Triebkopf 16 erhalten"},
           Case{"fr", "1 (of 35 A4)", true, "1 (sur 35 A4)"},
           Case{"ru", "97 km/h (60 mph)", true, "97 км/ч"},
           Case{"ru", "Soviet Railways, Russian Railways", true, "Железные дороги СССР, Российские железные дороги"},
           Case{"ru", "2000-present", true, "с 2000 по сей день"},
           Case{"zh", "Soviet Railways, industrial railways", true, "苏联铁路、工业铁路"},
           Case{"zh", "Atchison, Topeka and Santa Fe Railway", true, "Atchison, Topeka and Santa Fe Railway"},
           Case{"zh", "Union Pacific, CSX, Canadian Pacific, Southern Pacific", true,
                "Union Pacific、CSX、Canadian Pacific、Southern Pacific"},
           Case{"zh", "about 160", true, "约160"},
       }) {
    // Comparing whole optionals makes a missing translation fail the check instead of reading an
    // empty optional.
    EXPECT_EQ(TrainDescriptions::ForLanguage(c.language).Say(c.text, c.metric), std::optional<std::string>(c.said))
        << c.language << " " << c.text << (c.metric ? " metric" : " imperial");
  }
}

// The lines are sought together with their line breaks, so a label in the middle of a line or
// extra words after a value would not match.
TEST(Descriptions, TheChineseSheetKeepsItsLinesAndTheToysHaveRealOnes) {
  const TrainDescriptions& zh = TrainDescriptions::ForLanguage("zh");
  const std::string jubilee = zh.Sheet(*Engine(2), true);
  for (const char* line :
       {"CPR Jubilee 4-4-4 蒸汽机车\n", "\n制造年份：1936-1938\n", "\n制造数量：25\n", "\n最高速度：180 公里/小时\n",
        "\n长度：13.6 米\n", "\n重量：209 吨\n", "\n轨距：1435 毫米\n", "\n现状：2929号保存于加拿大铁路博物馆"})
    EXPECT_NE(jubilee.find(line), std::string::npos) << line << " in\n" << jubilee;
  EXPECT_NE(zh.Sheet(*Engine(2), false).find("\n最高速度：112 英里/小时\n"), std::string::npos);
  for (int toy : {32, 35, 37, 40}) {
    const std::string sheet = zh.Sheet(*Engine(toy), true);
    EXPECT_NE(sheet.find("玩具火车"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("\n长度："), std::string::npos) << sheet;
  }
  const std::string f9 = zh.Sheet(*Engine(24), true), unionPacific = zh.Sheet(*Engine(42), true);
  // Compares the stretch from the end of the first line to the operator label. The name before it
  // and the operator after it may differ between liveries; the facts in between may not.
  EXPECT_EQ(f9.substr(f9.find('\n'), f9.find("运营者") - f9.find('\n')),
            unionPacific.substr(unionPacific.find('\n'), unionPacific.find("运营者") - unionPacific.find('\n')))
      << "one class in two liveries shares its facts";
}

TEST(Descriptions, TheKindLineNamesTheTractionInTheLanguage) {
  EXPECT_EQ(TrainDescriptions::ForLanguage("zh").KindLine(*Engine(38)), "动力：电力");
  EXPECT_EQ(TrainDescriptions::ForLanguage("en").KindLine(*Engine(2)), "Traction: steam");
  EXPECT_EQ(TrainDescriptions::ForLanguage("de").KindLine(*Engine(0)), "Antrieb: Diesel");
  EXPECT_EQ(TrainDescriptions::ForLanguage("en").KindLine(*Engine(32)), "") << "a toy names no traction";
}

TEST(Descriptions, TheSheetOpensWithTheEnginesNameAndKind) {
  struct Case {
    int index;
    const char* opening;
  };
  // Each opening ends with a line break, so nothing may follow the kind on the first line.
  for (const Case& c :
       {Case{3, "ChS4 electric locomotive\n"}, Case{63, "Shinkansen N700 electric multiple unit\n"},
        Case{43, "SNCF X 72500 diesel multiple unit\n"}, Case{0, "GE 70-ton diesel locomotive\n"},
        Case{2, "CPR Jubilee 4-4-4 steam locomotive\n"}, Case{40, "Toy Saddle Tank Green toy engine\n"}})
    EXPECT_EQ(TrainDescriptions::ForLanguage("en").Sheet(*Engine(c.index), true).rfind(c.opening, 0), 0u) << c.opening;
}

// A faulty table is reported through problems() and stays usable: its good parts still translate,
// and Sheet falls back to the original text where Say has none.
TEST(Descriptions, BadTablesAreReportedAndTheSheetShowsWhatItCan) {
  EXPECT_FALSE(TrainDescriptions::Parse("{", "t").problems().empty());
  // Just one label and one phrase are usable here: Length is a number, the other labels and the
  // kinds are missing, and names is a text instead of a list.
  auto partial = TrainDescriptions::Parse(
      R"({"language": "xx", "labels": {"Built": "Gebaut", "Length": 3}, "phrases": {"about {n}": "ca. {n}"}, "names": "x"})",
      "t");
  const auto& p = partial.problems();
  // Looks for a part of any problem. `p` refers into `partial`, which must therefore outlive these
  // checks.
  auto reported = [&](const std::string& what) {
    return std::any_of(p.begin(), p.end(), [&](const std::string& s) { return s.find(what) != std::string::npos; });
  };
  EXPECT_TRUE(reported("labels \"Length\" is not a text"));
  EXPECT_TRUE(reported("labels lacks \"Builder\""));
  EXPECT_TRUE(reported("no \"kinds\" object"));
  EXPECT_TRUE(reported("\"names\" is not a list"));
  EXPECT_EQ(partial.Say("about 160", true), std::optional<std::string>("ca. 160"));
  EXPECT_FALSE(partial.Say("several preserved", true).has_value()) << "no translation is no text";
  const std::string sheet = partial.Sheet(*Engine(0), true);
  EXPECT_NE(sheet.find("Gebaut: 1946-1958"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("several preserved in museums"), std::string::npos)
      << "an untranslated text is shown as it stands";
  // No table exists for "xx", so the result carries a problem yet writes the same sheet as
  // English.
  const TrainDescriptions& unknown = TrainDescriptions::ForLanguage("xx");
  EXPECT_FALSE(unknown.problems().empty()) << "a language without a table is reported";
  EXPECT_EQ(unknown.Sheet(*Engine(0), true), TrainDescriptions::ForLanguage("en").Sheet(*Engine(0), true));
}

}  // namespace
}  // namespace fp::testing
