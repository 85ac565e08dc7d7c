// What every store promises, in memory and on a file reopened after saving.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "tests/platform/prefs/prefs_fixture.h"

namespace fp {
namespace {

using testing::Bits;
using Limits = std::numeric_limits<float>;

// Runs each case on the in-memory twin and on a file store, which saves and reopens before
// every check, so a value must survive the file to pass.
class PrefStoreTest : public testing::PrefsTempDir, public ::testing::WithParamInterface<bool> {
 protected:
  // The base class constructor has already run when this initializer reads db, so the folder
  // exists and is empty and the file store starts without saved keys.
  PrefStoreTest() : store(GetParam() ? PrefStore::OpenFile(db) : PrefStore::InMemory()) {}
  bool OnFile() const { return GetParam(); }
  // What a later run of the game sees.
  void Reopen() {
    // The in-memory store has no file to come back from, so it keeps the same object; dropping it
    // here would lose the values under test.
    if (!OnFile()) return;
    ASSERT_TRUE(store->Save());
    // The old store must be destroyed before the file is opened again. With the assignment alone,
    // OpenFile would run first, while the old store still had the same file open.
    store.reset();
    store = PrefStore::OpenFile(db);
    // Without this check, a reopened store that is not backed by the file could go unnoticed. A
    // failed ASSERT leaves Reopen but not the calling test, which carries on with its own checks.
    ASSERT_TRUE(store->IsFileBacked());
    ASSERT_EQ(store->Problem(), "");
  }
  std::unique_ptr<PrefStore> store;
};

// The generator supplies the last part of the test name, for example
// Stores/PrefStoreTest.IntsRoundTrip/File. The slashes are why the fixture replaces them with
// underscores before it builds the folder name.
INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST_P(PrefStoreTest, IntsRoundTrip) {
  const std::int32_t values[] = {
      0, 1, -1, 126, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
  for (std::size_t i = 0; i < std::size(values); ++i) store->SetInt("I" + std::to_string(i), values[i]);
  Reopen();
  for (std::size_t i = 0; i < std::size(values); ++i) {
    // The default 99 is not among the values, so a lost key fails instead of passing by chance,
    // which matters most for the stored 0.
    EXPECT_EQ(store->GetInt("I" + std::to_string(i), 99), values[i]) << i;
    EXPECT_EQ(store->TypeOf("I" + std::to_string(i)), PrefType::Int);
  }
}

TEST_P(PrefStoreTest, FloatsRoundTripBitExactly) {
  // The list covers both zeros, the smallest denormals, the range ends and the infinities.
  // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216 and that
  // is what must come back.
  const float values[] = {0.0f,
                          -0.0f,
                          0.1f,
                          1.0f / 3.0f,
                          3.14159274f,
                          -2.5e-7f,
                          16777217.0f,
                          Limits::denorm_min(),
                          -Limits::denorm_min(),
                          Limits::min(),
                          Limits::max(),
                          Limits::lowest(),
                          Limits::infinity(),
                          -Limits::infinity(),
                          std::nextafter(1.0f, 2.0f)};
  for (std::size_t i = 0; i < std::size(values); ++i) store->SetFloat("F" + std::to_string(i), values[i]);
  // NaN is kept out of the table because its check is looser: it must stay a NaN and keep its
  // sign, while its other bits are not compared.
  store->SetFloat("NaN", -Limits::quiet_NaN());
  Reopen();
  for (std::size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(Bits(store->GetFloat("F" + std::to_string(i), 99.0f)), Bits(values[i])) << values[i];
  const float nan = store->GetFloat("NaN", 1.0f);
  EXPECT_TRUE(std::isnan(nan));
  EXPECT_TRUE(std::signbit(nan)) << "a NaN keeps its sign";
}

TEST_P(PrefStoreTest, StringsAndKeysRoundTripByteForByte) {
  // The string with an embedded NUL needs its length, 3 + 1 + 6 = 10, because construction from a
  // plain literal would stop at the NUL. This array and keys are paired by index, so they must
  // stay equally long.
  const std::string values[] = {"",
                                "True",
                                "Very High",
                                "h\xC3\xA9llo \xE2\x9C\x93",
                                "tab\there\nnew line\\",
                                "it's \"quoted\"'); DROP TABLE prefs; --",
                                std::string("nul\0inside", 10),
                                std::string(100000, 'x')};
  // The last two keys differ only after the first byte. If a key were cut at its NUL, both would
  // become "k", the second set would overwrite the first and the count would be 7 instead of 8.
  const std::string keys[] = {"",
                              "key with spaces",
                              "\xC3\x9Cml\xC3\xA4ut",
                              "'; DROP TABLE prefs; --",
                              "PlacedObjectsPosition12-3",
                              "TER0-511-511",
                              std::string("k\0z", 3),
                              "k"};
  for (std::size_t i = 0; i < std::size(values); ++i) store->SetString(keys[i], values[i]);
  Reopen();
  // The default "?" tells a stored empty string from a missing key, which would otherwise both
  // read as empty.
  for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(store->GetString(keys[i], "?"), values[i]) << i;
  EXPECT_EQ(store->Count(), std::size(values));
  EXPECT_FALSE(store->HasKey(std::string_view("k\0", 2))) << "an embedded NUL is part of the key";
}

TEST_P(PrefStoreTest, BoolsAreTheStringsTrueAndFalse) {
  store->SetBool("On", true);
  store->SetBool("Off", false);
  Reopen();
  // Each default is the opposite of the stored value, so falling back to it fails the check.
  EXPECT_TRUE(store->GetBool("On", false));
  EXPECT_FALSE(store->GetBool("Off", true));
  EXPECT_EQ(store->GetString("On"), "True");
  EXPECT_EQ(store->GetString("Off"), "False");
  EXPECT_EQ(store->TypeOf("On"), PrefType::String);
}

TEST_P(PrefStoreTest, VectorsRoundTripBitExactly) {
  const Vector3 values[] = {{0, 0, 0},
                            {1.5f, -2.0f, 0.1f},
                            {-0.0f, Limits::max(), Limits::denorm_min()},
                            {Limits::infinity(), -Limits::infinity(), 1e-38f},
                            {123456.789f, -0.000123f, 7.0f / 3.0f}};
  for (std::size_t i = 0; i < std::size(values); ++i) store->SetVector3("V" + std::to_string(i), values[i]);
  Reopen();
  for (std::size_t i = 0; i < std::size(values); ++i) {
    const Vector3 v = store->GetVector3("V" + std::to_string(i), {9, 9, 9});
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Bits(v[c]), Bits(values[i][c])) << i << "/" << c;
  }
  // Each part is written as short as it can be while still giving the same float: -2.0f becomes
  // "-2" and 0.1f becomes "0.1", not "0.100000001".
  EXPECT_EQ(store->GetString("V1"), "1.5,-2,0.1") << "one readable encoding";
}

TEST_P(PrefStoreTest, ASetOfAnotherTypeReplacesTheKey) {
  store->SetInt("Speed", 5);
  // This replaces a key that has not been saved yet; the SetFloat further down replaces one that
  // was loaded after a save. Both paths must leave a single entry with the new type.
  store->SetString("Speed", "fast");
  Reopen();
  EXPECT_EQ(store->TypeOf("Speed"), PrefType::String);
  EXPECT_EQ(store->GetString("Speed"), "fast");
  EXPECT_EQ(store->GetInt("Speed", -1), -1);
  store->SetFloat("Speed", 2.5f);
  Reopen();
  EXPECT_EQ(store->TypeOf("Speed"), PrefType::Float);
  EXPECT_EQ(store->GetString("Speed", "none"), "none");
  EXPECT_EQ(store->Count(), 1u);
}

TEST_P(PrefStoreTest, DeleteKeyRemovesOnlyThatKey) {
  store->SetInt("A", 1);
  store->SetInt("B", 2);
  // Saving first puts A in the file, so the deletion below has to reach the file at the next save,
  // or A would return on reopening.
  Reopen();
  store->DeleteKey("A");
  // Deleting an absent key is allowed and changes nothing; the final count of 1 confirms it.
  store->DeleteKey("Missing");
  EXPECT_FALSE(store->HasKey("A"));
  Reopen();
  EXPECT_FALSE(store->HasKey("A"));
  EXPECT_EQ(store->GetInt("A", 7), 7);
  EXPECT_EQ(store->GetInt("B"), 2);
  EXPECT_EQ(store->Count(), 1u);
}

TEST_P(PrefStoreTest, DeleteAllThenSetKeepsOnlyTheNewKeys) {
  for (int i = 0; i < 50; ++i) store->SetInt("K" + std::to_string(i), i);
  Reopen();
  store->DeleteAll();
  EXPECT_EQ(store->Count(), 0u);
  // K3 existed before as the int 3 and is set again after the clear. A save has to keep that
  // order: clearing last would lose K3 and New, and skipping the clear would bring back K4 and the
  // others.
  store->SetString("K3", "back");
  store->SetInt("New", 1);
  Reopen();
  ASSERT_EQ(store->Count(), 2u);
  EXPECT_EQ(store->GetString("K3"), "back");
  EXPECT_EQ(store->GetInt("New"), 1);
  EXPECT_FALSE(store->HasKey("K4"));
}

TEST_P(PrefStoreTest, EntriesListEveryKeySortedWithTypeAndText) {
  store->SetString("b", "x y");
  store->SetFloat("a", 0.1f);
  store->SetInt("C", -3);
  // This key is set and deleted before any save, so it must not show up in the list.
  store->SetInt("gone", 1);
  store->DeleteKey("gone");
  Reopen();
  const auto entries = store->Entries();
  ASSERT_EQ(entries.size(), 3u);
  // The order is by byte value, not alphabetical regardless of case: 'C' is 0x43 and comes before
  // 'a' at 0x61, although C was stored last.
  EXPECT_EQ(entries[0].Key, "C");
  EXPECT_EQ(entries[0].Type, PrefType::Int);
  EXPECT_EQ(entries[0].Value, "-3");
  EXPECT_EQ(entries[1].Key, "a");
  EXPECT_EQ(entries[1].Type, PrefType::Float);
  EXPECT_EQ(entries[1].Value, "0.1");
  EXPECT_EQ(entries[2].Key, "b");
  EXPECT_EQ(entries[2].Value, "x y");
}

// The one rule for reading a key as another type, and the defaults of missing keys.
struct ReadCase {
  const char* name;
  std::function<void(PrefStore&)> write;  // stores key "K" (or nothing)
  // Runs after Reopen and returns true when the reads of "K" follow the rule.
  std::function<bool(const PrefStore&)> check;
};

// Numbers convert between int and float, but strings are not parsed as numbers. A float is cut
// towards zero, so 2.9 gives 2 and -2.9 gives -2; 3e9 is above 2147483647 and yields the default
// 9. As a bool, the strings "true" and "" read as false even with a default of true, while a
// stored int yields the default, which is why that case asks with both defaults.
const ReadCase kReadCases[] = {
    {"IntAsFloatConverts", [](PrefStore& s) { s.SetInt("K", 7); },
     [](const PrefStore& s) { return s.GetFloat("K", 1.0f) == 7.0f; }},
    {"BigIntAsFloatRounds", [](PrefStore& s) { s.SetInt("K", 16777217); },
     [](const PrefStore& s) { return s.GetFloat("K") == 16777216.0f; }},
    {"FloatAsIntTruncates", [](PrefStore& s) { s.SetFloat("K", 2.9f); },
     [](const PrefStore& s) { return s.GetInt("K", 9) == 2; }},
    {"NegativeFloatAsIntTruncatesTowardsZero", [](PrefStore& s) { s.SetFloat("K", -2.9f); },
     [](const PrefStore& s) { return s.GetInt("K", 9) == -2; }},
    {"LowestIntAsFloatAndBack", [](PrefStore& s) { s.SetFloat("K", -2147483648.0f); },
     [](const PrefStore& s) { return s.GetInt("K", 9) == std::numeric_limits<std::int32_t>::min(); }},
    {"HugeFloatAsIntIsTheDefault", [](PrefStore& s) { s.SetFloat("K", 3e9f); },
     [](const PrefStore& s) { return s.GetInt("K", 9) == 9; }},
    {"InfinityAsIntIsTheDefault", [](PrefStore& s) { s.SetFloat("K", -Limits::infinity()); },
     [](const PrefStore& s) { return s.GetInt("K", 9) == 9; }},
    {"NaNAsIntIsTheDefault", [](PrefStore& s) { s.SetFloat("K", Limits::quiet_NaN()); },
     [](const PrefStore& s) { return s.GetInt("K", 9) == 9; }},
    {"NumericStringAsIntIsTheDefault", [](PrefStore& s) { s.SetString("K", "5"); },
     [](const PrefStore& s) { return s.GetInt("K", 9) == 9 && s.GetFloat("K", 9.0f) == 9.0f; }},
    {"NumbersAsStringAreTheDefault", [](PrefStore& s) { s.SetInt("K", 5); },
     [](const PrefStore& s) { return s.GetString("K", "d") == "d"; }},
    {"FloatAsStringIsTheDefault", [](PrefStore& s) { s.SetFloat("K", 5.0f); },
     [](const PrefStore& s) { return s.GetString("K", "d") == "d"; }},
    {"IntAsBoolIsTheDefault", [](PrefStore& s) { s.SetInt("K", 1); },
     [](const PrefStore& s) { return s.GetBool("K", true) && !s.GetBool("K", false); }},
    {"LowerCaseTrueIsFalse", [](PrefStore& s) { s.SetString("K", "true"); },
     [](const PrefStore& s) { return !s.GetBool("K", true); }},
    {"EmptyStringIsFalse", [](PrefStore& s) { s.SetString("K", ""); },
     [](const PrefStore& s) { return !s.GetBool("K", true); }},
    {"TwoPartsAreNoVector", [](PrefStore& s) { s.SetString("K", "1,2"); },
     [](const PrefStore& s) {
       return s.GetVector3("K", {7, 7, 7}) == Vector3(7, 7, 7);
     }},
    {"FourPartsAreNoVector", [](PrefStore& s) { s.SetString("K", "1,2,3,4"); },
     [](const PrefStore& s) {
       // The extra part rejects the whole text; it is not cut down to {1, 2, 3}.
       return s.GetVector3("K", {7, 7, 7}) == Vector3(7, 7, 7);
     }},
    {"AnEmptyPartIsNoVector", [](PrefStore& s) { s.SetString("K", "1,,3"); },
     [](const PrefStore& s) {
       // The gap is not read as zero, so the result is the default and not {1, 0, 3}.
       return s.GetVector3("K", {7, 7, 7}) == Vector3(7, 7, 7);
     }},
    {"FloatAsVectorIsTheDefault", [](PrefStore& s) { s.SetFloat("K", 1.0f); },
     [](const PrefStore& s) {
       // A single float is not spread over the three components.
       return s.GetVector3("K", {7, 7, 7}) == Vector3(7, 7, 7);
     }},
    {"MissingKeysAnswerTheCallersDefaults", [](PrefStore&) {},
     [](const PrefStore& s) {
       // These calls pass no default, so they check the built-in ones: 0, 0.0f, an empty string,
       // false and Vector3(). TypeOf has no value for a missing key.
       return s.GetInt("K") == 0 && s.GetFloat("K") == 0.0f && s.GetString("K").empty() && !s.GetBool("K") &&
              s.GetVector3("K") == Vector3() && !s.HasKey("K") && !s.TypeOf("K");
     }},
    {"MissingKeysAnswerTheGivenDefaults", [](PrefStore&) {},
     [](const PrefStore& s) {
       return s.GetInt("K", 4) == 4 && s.GetFloat("K", 0.5f) == 0.5f && s.GetString("K", "x") == "x" &&
              s.GetBool("K", true) && s.GetVector3("K", {1, 2, 3}) == Vector3(1, 2, 3);
     }},
};

TEST_P(PrefStoreTest, ReadingAsAnotherTypeFollowsOneRule) {
  for (const ReadCase& c : kReadCases) {
    // All cases share one store and the key "K", so each must start empty; the two missing-key
    // cases write nothing and would otherwise see the value of the case before them.
    store->DeleteAll();
    c.write(*store);
    Reopen();
    EXPECT_TRUE(c.check(*store)) << c.name;
  }
}

TEST(PrefsFacade, UsesTheProcessStoreUntilAStoreIsChosen) {
  Prefs::Use(nullptr);
  PrefStore& process = Prefs::Current();
  Prefs::SetInt("FacadeKey", 3);
  auto mine = PrefStore::InMemory();
  // Use is given a plain pointer while mine keeps ownership, so the facade has to be switched back
  // before mine goes out of scope.
  Prefs::Use(mine.get());
  EXPECT_EQ(&Prefs::Current(), mine.get());
  EXPECT_FALSE(Prefs::HasKey("FacadeKey"));
  Prefs::SetVector3("Where", {1, 2, 3});
  Prefs::SetBool("Night", true);
  EXPECT_EQ(mine->GetVector3("Where"), Vector3(1, 2, 3));
  EXPECT_TRUE(mine->GetBool("Night"));
  // Saving succeeds on an in-memory store too, although it has no file.
  EXPECT_TRUE(Prefs::Save());
  Prefs::Use(nullptr);
  EXPECT_EQ(&Prefs::Current(), &process);
  // The value set before the switch is still there, and "Where" went to mine alone, so the two
  // stores share no keys.
  EXPECT_EQ(Prefs::GetInt("FacadeKey"), 3);
  EXPECT_FALSE(Prefs::HasKey("Where"));
  // The process store is not tied to this test, so the key is removed to keep it from later users
  // in the same run.
  Prefs::DeleteKey("FacadeKey");
}

}  // namespace
}  // namespace fp
