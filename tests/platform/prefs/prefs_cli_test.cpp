// --print-prefs and --set-pref.
#include <cstdio>

#include "app/prefs_cli.h"
#include "tests/platform/prefs/prefs_fixture.h"

namespace fp {
namespace {

// Runs PrintPrefs on a stream held in memory and returns the text; the return code goes to status
// if the caller passes one.
std::string Printed(const PrefStore& store, int* status = nullptr) {
  char* buf = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buf, &size);
  const int rc = app::PrintPrefs(store, out);
  // The buffer and its size are final only once the stream is closed, so this must come before
  // they are read. The buffer then belongs to the caller, who has to free it.
  std::fclose(out);
  std::string text(buf, size);
  std::free(buf);
  if (status) *status = rc;
  return text;
}

TEST(PrefsCli, PrintsEveryKeySortedOneLineEach) {
  auto store = PrefStore::InMemory();
  // The keys go in out of order, so the sorted output cannot come from insertion order.
  store->SetString("Lang", "en");
  store->SetInt("Crashes", 3);
  store->SetFloat("DistanceTraveled", 0.1f);
  store->SetBool("Night", false);
  // Tabs separate the columns and newlines the rows, so both must be escaped inside keys and
  // values, and the backslash with them.
  store->SetString("Odd\tkey", "two\nlines \\ tab\t");
  int status = -1;
  EXPECT_EQ(Printed(*store, &status),
            "Crashes\tint\t3\n"
            "DistanceTraveled\tfloat\t0.1\n"
            "Lang\tstring\ten\n"
            "Night\tstring\tFalse\n"
            "Odd\\tkey\tstring\ttwo\\nlines \\\\ tab\\t\n");
  EXPECT_EQ(status, 0);
}

TEST(PrefsCli, PrintedFloatsReadBackExactly) {
  // Two values with no exact decimal form, 2 to the power 24, the smallest positive float and the
  // lowest finite one.
  const float values[] = {0.1f, 1.0f / 3.0f, 16777216.0f, 1e-45f, -3.4028235e38f};
  for (const float v : values) {
    auto store = PrefStore::InMemory();
    store->SetFloat("F", v);
    const std::string line = Printed(*store);
    // Cuts off the 8 leading characters and the final newline: of the 12 characters in the line
    // for 0.1, three remain.
    const std::string text =
        line.substr(std::string("F\tfloat\t").size(), line.size() - 1 - std::string("F\tfloat\t").size());
    EXPECT_EQ(testing::Bits(std::strtof(text.c_str(), nullptr)), testing::Bits(v)) << text;
  }
}

TEST(PrefsCli, SetPrefStoresEachType) {
  auto store = PrefStore::InMemory();
  EXPECT_EQ(app::ApplySetPref(*store, "SelectedEngine", "int", "-12"), "");
  EXPECT_EQ(app::ApplySetPref(*store, "Volume", "float", "0.75"), "");
  EXPECT_EQ(app::ApplySetPref(*store, "PerformanceLevel", "string", "Very High"), "");
  // An empty value is valid for a string and must be stored, which TypeOf shows below.
  EXPECT_EQ(app::ApplySetPref(*store, "Empty", "string", ""), "");
  EXPECT_EQ(store->GetInt("SelectedEngine"), -12);
  EXPECT_EQ(store->GetFloat("Volume"), 0.75f);
  EXPECT_EQ(store->GetString("PerformanceLevel"), "Very High");
  EXPECT_EQ(store->TypeOf("Empty"), PrefType::String);
}

TEST(PrefsCli, SetPrefRejectsBadInputAndStoresNothing) {
  struct Case {
    const char* key;
    const char* type;
    const char* value;
    const char* error;
  };
  const Case cases[] = {
      {"Night", "bool", "True", "--set-pref: TYPE must be int, float or string, not 'bool'"},
      {"Speed", "Int", "3", "--set-pref: TYPE must be int, float or string, not 'Int'"},
      {"", "int", "3", "--set-pref: KEY must not be empty"},
      {"Speed", "int", "abc", "--set-pref Speed int: 'abc' is not a whole number"},
      {"Speed", "int", "2.5", "--set-pref Speed int: '2.5' is not a whole number"},
      {"Speed", "int", "", "--set-pref Speed int: '' is not a whole number"},
      {"Speed", "int", " 3", "--set-pref Speed int: ' 3' is not a whole number"},
      {"Speed", "int", "2147483648", "--set-pref Speed int: '2147483648' is out of range (-2147483648 to 2147483647)"},
      {"Speed", "float", "fast", "--set-pref Speed float: 'fast' is not a number"},
      {"Speed", "float", "1.5.2", "--set-pref Speed float: '1.5.2' is not a number"},
      {"Speed", "float", "1e39", "--set-pref Speed float: '1e39' is out of range for a 32-bit float"},
  };
  for (const Case& c : cases) {
    auto store = PrefStore::InMemory();
    // An empty string means success, so each bad input has to return its exact message.
    EXPECT_EQ(app::ApplySetPref(*store, c.key, c.type, c.value), c.error);
    // The check without a store must give the same message as the call that stores.
    EXPECT_EQ(app::CheckSetPref(c.key, c.type, c.value), c.error);
    EXPECT_EQ(store->Count(), 0u) << c.error;
  }
}

TEST(PrefsCli, PrintingAStoreWithoutItsFileFails) {
  Log::SetEcho(false);
  // An ordinary file stands where a folder is needed, so prefs.db below it cannot be opened. The
  // process id keeps test runs side by side apart.
  const auto blocker = std::filesystem::temp_directory_path() / ("fp-prefs-cli-" + std::to_string(::getpid()));
  testing::WriteBytes(blocker, "x");
  auto store = PrefStore::OpenFile(blocker / "prefs.db");
  int status = 0;
  EXPECT_EQ(Printed(*store, &status), "");
  EXPECT_EQ(status, 1);
  std::filesystem::remove(blocker);
  Log::SetEcho(true);
}

}  // namespace
}  // namespace fp
