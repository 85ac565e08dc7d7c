// The file behind the store: its layout, saving only what changed, damaged files, and folders
// that cannot be written.
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <random>
#include <thread>

#include "platform/core/paths.h"
#include "tests/platform/prefs/prefs_fixture.h"

namespace fp {
namespace {

using testing::ReadBytes;
using testing::RunSql;
using testing::WriteBytes;

// Another program holding the file's write lock, from construction until Release (or its end).
class OtherProgramLock {
 public:
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. If opening or
  // locking fails held stays false, so a test must check it before relying on the lock.
  explicit OtherProgramLock(const std::filesystem::path& db) {
    if (sqlite3_open(db.c_str(), &handle_) == SQLITE_OK)
      held_ = sqlite3_exec(handle_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // Closes the handle even when opening failed, since SQLite may hand back a handle in that case
  // too.
  ~OtherProgramLock() {
    Release();
    sqlite3_close(handle_);
  }
  // A copy would roll back and close the same handle a second time.
  OtherProgramLock(const OtherProgramLock&) = delete;
  OtherProgramLock& operator=(const OtherProgramLock&) = delete;
  bool held() const { return held_; }
  // May be called more than once: after the first call there is nothing left to roll back, so the
  // destructor can call it again.
  void Release() {
    if (held_) sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    held_ = false;
  }

 private:
  sqlite3* handle_ = nullptr;
  // Atomic, as one test calls Release from a second thread.
  std::atomic<bool> held_{false};
};

class PrefFileTest : public testing::PrefsTempDir {};

// Rows as the sqlite3 shell shows them: "key|type|value" in key order.
std::vector<std::string> ShellRows(const std::filesystem::path& p) {
  // Goes around PrefStore and opens the file for reading only, so the rows are what is on disk and
  // looking at them changes nothing.
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  // typeof adds a field between the type and the value, so a row also tells how SQLite stores it,
  // as in "Score|int|integer|1200".
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, type, typeof(value), value FROM prefs ORDER BY key", -1, &q, nullptr),
            SQLITE_OK);
  std::vector<std::string> rows;
  // If the query could not be prepared q is null, and the function returns no rows.
  while (q && sqlite3_step(q) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < 4; ++c)
      row += (c ? "|" : "") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, c)));
    rows.push_back(row);
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  return rows;
}

TEST_F(PrefFileTest, TheFileIsOneReadableTable) {
  auto store = PrefStore::OpenFile(db);
  store->SetInt("Score", 1200);
  store->SetFloat("DistanceTraveled", 12.5f);
  store->SetBool("Night", true);
  store->SetVector3("PlacedObjectsPosition0-1", {1, 2.5f, -3});
  ASSERT_TRUE(store->Save());
  // Floats are kept as text, and flags and vectors are strings, so only the int shows up as an
  // integer. The store is still open here, so Save alone must have made the rows visible to
  // another connection.
  EXPECT_EQ(ShellRows(db), (std::vector<std::string>{
                               "DistanceTraveled|float|text|12.5",
                               "Night|string|text|True",
                               "PlacedObjectsPosition0-1|string|text|1,2.5,-3",
                               "Score|int|integer|1200",
                           }));
}

TEST_F(PrefFileTest, FoldersAreCreatedOnFirstUse) {
  const auto nested = dir / "a" / "b" / "prefs.db";
  auto store = PrefStore::OpenFile(nested);
  EXPECT_TRUE(store->IsFileBacked());
  store->SetInt("X", 1);
  EXPECT_TRUE(store->Save());
  EXPECT_TRUE(std::filesystem::is_regular_file(nested));
  EXPECT_EQ(store->FilePath(), nested);
}

TEST_F(PrefFileTest, ACleanCloseSavesWhatIsPending) {
  {
    // No Save is called in this block; the store's destructor has to write the value when the
    // block ends.
    auto store = PrefStore::OpenFile(db);
    store->SetString("Lang", "de");
    EXPECT_TRUE(store->HasUnsavedChanges());
  }
  EXPECT_EQ(PrefStore::OpenFile(db)->GetString("Lang"), "de");
}

// What a set changes: the same value again leaves nothing to write (the game sets some keys every
// frame); another value, another type or the other zero does, and a NaN is the same NaN.
struct SameValueCase {
  const char* name;
  // The first is applied and saved, and the second is then applied on top of the saved state.
  std::function<void(PrefStore&)> first, again;
  // Whether the second edit should leave something to write.
  bool changes;
};
void PrintTo(const SameValueCase& c, std::ostream* os) { *os << c.name; }

class PrefSameValueTest : public testing::PrefsTempDir, public ::testing::WithParamInterface<SameValueCase> {};

TEST_P(PrefSameValueTest, OnlyAChangedValueWaitsToBeWritten) {
  auto store = PrefStore::OpenFile(db);
  GetParam().first(*store);
  ASSERT_TRUE(store->Save());
  // The first save always has something to write, so the count starts from 1 and the second save
  // moves it to 2 only if it wrote.
  ASSERT_EQ(store->Commits(), 1u);
  GetParam().again(*store);
  EXPECT_EQ(store->HasUnsavedChanges(), GetParam().changes);
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(store->Commits(), GetParam().changes ? 2u : 1u) << "a save with nothing to write touches no file";
}

// Two cases go against plain ==: 0.0 equals -0.0 but must count as a change, while a NaN differs
// from itself but must not. Deleting a key and setting its old value again also counts as a
// change, although the file would end up the same.
INSTANTIATE_TEST_SUITE_P(Sets, PrefSameValueTest,
                         ::testing::Values(SameValueCase{"SameInt", [](PrefStore& s) { s.SetInt("K", 3); },
                                                         [](PrefStore& s) { s.SetInt("K", 3); }, false},
                                           SameValueCase{"OtherInt", [](PrefStore& s) { s.SetInt("K", 3); },
                                                         [](PrefStore& s) { s.SetInt("K", 4); }, true},
                                           SameValueCase{"IntThenFloat", [](PrefStore& s) { s.SetInt("K", 3); },
                                                         [](PrefStore& s) { s.SetFloat("K", 3.0f); }, true},
                                           SameValueCase{"SameFloat", [](PrefStore& s) { s.SetFloat("K", 0.1f); },
                                                         [](PrefStore& s) { s.SetFloat("K", 0.1f); }, false},
                                           SameValueCase{"MinusZero", [](PrefStore& s) { s.SetFloat("K", 0.0f); },
                                                         [](PrefStore& s) { s.SetFloat("K", -0.0f); }, true},
                                           SameValueCase{"SameNaN",
                                                         [](PrefStore& s) { s.SetFloat("K", std::nanf("")); },
                                                         [](PrefStore& s) { s.SetFloat("K", std::nanf("")); }, false},
                                           SameValueCase{"SameFlag", [](PrefStore& s) { s.SetBool("K", true); },
                                                         [](PrefStore& s) { s.SetBool("K", true); }, false},
                                           SameValueCase{"OtherFlag", [](PrefStore& s) { s.SetBool("K", true); },
                                                         [](PrefStore& s) { s.SetBool("K", false); }, true},
                                           SameValueCase{"SameVector",
                                                         [](PrefStore& s) {
                                                           s.SetVector3("K", {1, 2, 3});
                                                         },
                                                         [](PrefStore& s) {
                                                           s.SetVector3("K", {1, 2, 3});
                                                         },
                                                         false},
                                           SameValueCase{"StringThenInt", [](PrefStore& s) { s.SetString("K", "3"); },
                                                         [](PrefStore& s) { s.SetInt("K", 3); }, true},
                                           SameValueCase{"DeletedThenSetAgain", [](PrefStore& s) { s.SetInt("K", 3); },
                                                         [](PrefStore& s) {
                                                           s.DeleteKey("K");
                                                           s.SetInt("K", 3);
                                                         },
                                                         true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Random edits checked against a plain map across saves and reopenings: whatever the mix of
// sets, retypes, deletes and delete-alls between two saves, the file ends up holding the map.
TEST_F(PrefFileTest, AnyMixOfChangesSurvivesSavesAndReopening) {
  // The fixed seed gives the same edits in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  // The map keeps its keys in string order, with K10 ahead of K2, and Entries has to list them in
  // the same order.
  std::map<std::string, std::pair<PrefType, std::string>> model;
  auto store = PrefStore::OpenFile(db);
  auto compare = [&](int step) {
    const auto entries = store->Entries();
    // The sizes must match before the loop, which walks both in step. On a mismatch the assertion
    // leaves the lambda before the iterator can run past the end of the map.
    ASSERT_EQ(entries.size(), model.size()) << "step " << step;
    auto it = model.begin();
    for (const auto& e : entries) {
      EXPECT_EQ(e.Key, it->first) << "step " << step;
      EXPECT_EQ(e.Type, it->second.first) << e.Key << " step " << step;
      EXPECT_EQ(e.Value, it->second.second) << e.Key << " step " << step;
      ++it;
    }
  };
  for (int step = 0; step < 3000; ++step) {
    // With only 16 keys for 3000 steps, the same key is often set, retyped and deleted again
    // between two saves.
    const std::string key = "K" + std::to_string(rng() % 16);
    // Out of 100 draws about 30 set an int, 25 a float, 20 a string, 17 delete a key, 2 delete
    // everything, 4 save and 2 reopen the file.
    const unsigned op = rng() % 100;
    if (op < 30) {
      // The cast spreads the draws over the whole 32-bit range, negative numbers included.
      const auto v = static_cast<std::int32_t>(rng());
      store->SetInt(key, v);
      model[key] = {PrefType::Int, std::to_string(v)};
    } else if (op < 55) {
      // Dividing by 7 gives fractions that need many digits, which tests that floats survive the
      // trip through text.
      const float v = static_cast<float>(rng() % 100000) / 7.0f;
      store->SetFloat(key, v);
      model[key] = {PrefType::Float, FormatPrefFloat(v)};
    } else if (op < 75) {
      // The length runs from 0 to 39, so empty strings are covered as well.
      const std::string v(rng() % 40, static_cast<char>('a' + rng() % 26));
      store->SetString(key, v);
      model[key] = {PrefType::String, v};
    } else if (op < 92) {
      store->DeleteKey(key);
      model.erase(key);
    } else if (op < 94) {
      store->DeleteAll();
      model.clear();
    } else if (op < 98) {
      ASSERT_TRUE(store->Save());
      EXPECT_FALSE(store->HasUnsavedChanges());
    } else {
      // The old store must be gone before the file is opened again, since closing it is what
      // writes the pending edits. A plain assignment would open the second store while the first
      // was still alive.
      store.reset();
      store = PrefStore::OpenFile(db);
      ASSERT_TRUE(store->IsFileBacked());
      compare(step);
    }
  }
  store.reset();
  store = PrefStore::OpenFile(db);
  // Checks the edits made since the last reopening; step -1 marks this final round in a failure
  // message.
  compare(-1);
}

// A save that cannot happen (here another program holds the write lock) keeps every change
// pending and says so once; the next save after the lock is gone writes them all.
TEST_F(PrefFileTest, AFailedSaveLosesNothingAndIsRetried) {
  auto store = PrefStore::OpenFile(db);
  store->SetInt("Before", 1);
  ASSERT_TRUE(store->Save());
  store->SetInt("During", 2);
  // One set and one delete are pending when the save fails, so both kinds of change have to
  // outlast it.
  store->DeleteKey("Before");

  // Holds the write lock through a connection of its own, so the saves below are refused as they
  // would be with another program.
  OtherProgramLock other(db);
  ASSERT_TRUE(other.held());
  EXPECT_FALSE(store->Save());
  EXPECT_FALSE(store->Save());
  EXPECT_EQ(Log::Count("cannot save preferences"), 1u) << "logged once, not once per try";
  EXPECT_TRUE(store->HasUnsavedChanges());
  other.Release();

  EXPECT_TRUE(store->Save());
  // Opens the file afresh, so the values below come from disk and not from the old store's memory.
  store.reset();
  store = PrefStore::OpenFile(db);
  EXPECT_EQ(store->GetInt("During"), 2);
  EXPECT_FALSE(store->HasKey("Before"));
}

// Deleting most keys takes the bulk path (empty the table, write the rest); a save that fails
// on the way must leave that pending too.
TEST_F(PrefFileTest, DeletingMostKeysSurvivesAFailedSave) {
  auto store = PrefStore::OpenFile(db);
  for (int i = 0; i < 100; ++i) store->SetInt("TER0-" + std::to_string(i), i);
  store->SetString("Lang", "it");
  ASSERT_TRUE(store->Save());
  // Removes 90 of the 101 keys, which is what makes this a deletion of most of them.
  for (int i = 10; i < 100; ++i) store->DeleteKey("TER0-" + std::to_string(i));
  // This key is both deleted and set since the last save, so emptying the table must not lose its
  // new value.
  store->SetInt("TER0-50", -50);  // back again before the save

  OtherProgramLock other(db);
  ASSERT_TRUE(other.held());
  EXPECT_FALSE(store->Save());
  other.Release();
  // Adds another delete between the failed save and the next one, which has to write the old and
  // the new changes together.
  store->DeleteKey("TER0-3");
  ASSERT_TRUE(store->Save());

  store.reset();
  store = PrefStore::OpenFile(db);
  // Keys 0 to 9 without 3 make nine; TER0-50 and Lang bring the count to 11.
  EXPECT_EQ(store->Count(), 11u);
  EXPECT_EQ(store->GetString("Lang"), "it");
  EXPECT_EQ(store->GetInt("TER0-50"), -50);
  // The fallback of -1 tells a missing key from a stored number.
  EXPECT_EQ(store->GetInt("TER0-9", -1), 9);
  EXPECT_FALSE(store->HasKey("TER0-3"));
  EXPECT_FALSE(store->HasKey("TER0-10"));
}

// Damaged files: each is set aside untouched, the store starts empty on a fresh file, and one
// line names the file.
struct DamageCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
};

// Creates the table and layout version that the store accepts and then runs any further SQL given
// in rows. A case can therefore differ from a good file in just the one thing it adds.
void GoodTable(const std::filesystem::path& p, const std::string& rows) {
  RunSql(p,
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
         "PRAGMA user_version = 1;" +
             rows);
}

// The first two files are not databases at all. The next four are databases with the wrong tables,
// columns or layout version, and the six after them each hold one row that does not fit its type.
// The last is a good file with its pages overwritten.
const DamageCase kDamageCases[] = {
    {"NotADatabase", [](const auto& p) { WriteBytes(p, std::string(4096, 'z') + "these are not the prefs"); }},
    {"ShortGarbage", [](const auto& p) { WriteBytes(p, "hello"); }},
    {"SomeoneElsesTable",
     [](const auto& p) { RunSql(p, "CREATE TABLE settings (a, b); INSERT INTO settings VALUES (1, 2);"); }},
    {"OtherColumns", [](const auto& p) { RunSql(p, "CREATE TABLE prefs (name, val); PRAGMA user_version = 1;"); }},
    {"AnExtraTable", [](const auto& p) { GoodTable(p, "CREATE TABLE extra (x);"); }},
    {"ANewerLayout", [](const auto& p) { GoodTable(p, "PRAGMA user_version = 2;"); }},
    {"UnknownType", [](const auto& p) { GoodTable(p, "INSERT INTO prefs VALUES ('Night', 'bool', 'True');"); }},
    {"UnreadableFloat", [](const auto& p) { GoodTable(p, "INSERT INTO prefs VALUES ('Speed', 'float', '1.5x');"); }},
    {"IntOutOfRange", [](const auto& p) { GoodTable(p, "INSERT INTO prefs VALUES ('Score', 'int', 4294967296);"); }},
    {"IntAsText", [](const auto& p) { GoodTable(p, "INSERT INTO prefs VALUES ('Score', 'int', 'many');"); }},
    {"NullValue", [](const auto& p) { GoodTable(p, "INSERT INTO prefs VALUES ('Lang', 'string', NULL);"); }},
    {"BlobString", [](const auto& p) { GoodTable(p, "INSERT INTO prefs VALUES ('Lang', 'string', x'00ff');"); }},
    {"CorruptPages",
     [](const auto& p) {
       // One transaction around all the inserts saves SQLite from committing 2000 times.
       std::string rows = "BEGIN;";
       for (int i = 0; i < 2000; ++i)
         rows += "INSERT INTO prefs VALUES ('K" + std::to_string(i) + "', 'string', '" + std::string(50, 'v') + "');";
       GoodTable(p, rows + "COMMIT;");
       std::string bytes = ReadBytes(p);
       // Starts in the second block of 4096 bytes and spoils 64 bytes in each one from there on,
       // at 4196, 8292 and so forth. The first block with the database header stays whole, so the
       // file still looks like a database when it is opened.
       for (std::size_t i = 4096 + 100; i < bytes.size(); i += 4096) bytes.replace(i, 64, std::string(64, '\xA5'));
       WriteBytes(p, bytes);
     }},
};

TEST_F(PrefFileTest, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    // Each case gets an empty folder and an empty log, so the single set-aside file and the single
    // log line counted below must be its own.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Log::Clear();
    c.make(db);
    // Taken before the store touches the file, to compare with the copy set aside.
    const std::string before = ReadBytes(db);

    auto store = PrefStore::OpenFile(db);
    EXPECT_TRUE(store->IsFileBacked());
    EXPECT_EQ(store->Count(), 0u);
    const auto aside = FilesStartingWith("prefs.db.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    // Compared inside EXPECT_TRUE so that a failure prints the message and not the raw bytes of
    // both files.
    EXPECT_TRUE(ReadBytes(aside[0]) == before) << "the damaged file is kept as it was";
    // Asks for up to ten lines and expects one, so any additional message fails the test. That one
    // line has to name both the original path and the new one.
    ASSERT_EQ(Log::Last(10).size(), 1u);
    EXPECT_NE(Log::Last(1)[0].find(db.string()), std::string::npos) << Log::Last(1)[0];
    EXPECT_NE(Log::Last(1)[0].find(aside[0].string()), std::string::npos) << Log::Last(1)[0];
    EXPECT_NE(store->Problem().find(db.string() + " is damaged"), std::string::npos) << store->Problem();

    store->SetInt("Fresh", 1);
    store.reset();
    store = PrefStore::OpenFile(db);
    EXPECT_EQ(store->GetInt("Fresh"), 1) << "the new file works";
    // The second opening finds a sound file, so the earlier problem must not be reported again.
    EXPECT_EQ(store->Problem(), "");
  }
}

TEST_F(PrefFileTest, ASecondDamagedFileNeverReplacesTheFirst) {
  WriteBytes(db, "first damage");
  // Resetting the store closes the new file before the next lines remove it.
  PrefStore::OpenFile(db).reset();
  std::filesystem::remove(db);
  // A write-ahead log left behind would belong to the removed database, not to the file written
  // next.
  std::filesystem::remove(dir / "prefs.db-wal");
  WriteBytes(db, "second damage");
  PrefStore::OpenFile(db).reset();
  const auto aside = FilesStartingWith("prefs.db.damaged-");
  ASSERT_EQ(aside.size(), 2u);
  // A set, because the order in which the two files are listed does not matter.
  std::set<std::string> contents{ReadBytes(aside[0]), ReadBytes(aside[1])};
  EXPECT_EQ(contents, (std::set<std::string>{"first damage", "second damage"}));
}

// Nothing in the way of the data folder is ever set aside: the run goes on in memory.
struct UnusableCase {
  const char* name;
  // Puts the obstacle below dir and returns the data folder that the store is then told to use.
  std::function<std::filesystem::path(const std::filesystem::path& dir)> dataDir;
};

// In the first case the data folder cannot be created, because its parent is a file. In the second
// the folder exists, but a directory has taken the name of the preferences file.
const UnusableCase kUnusableCases[] = {
    {"AFileWhereAFolderShouldBe",
     [](const auto& d) {
       WriteBytes(d / "blocker", "a file");
       return d / "blocker" / "footplate";
     }},
    {"AFolderNamedLikeTheFile",
     [](const auto& d) {
       std::filesystem::create_directories(d / "data" / "prefs.db");
       return d / "data";
     }},
};

TEST_F(PrefFileTest, AnUnusableDataFolderRunsInMemoryAndSaysSoOnce) {
  for (const UnusableCase& c : kUnusableCases) {
    SCOPED_TRACE(c.name);
    Log::Clear();
    const auto dataDir = c.dataDir(dir);
    Paths::SetUserDataDir(dataDir);
    auto store = PrefStore::OpenDefault();
    // The data folder is a setting shared by the whole process, so it is cleared as soon as the
    // store is open and later tests do not inherit it.
    Paths::SetUserDataDir({});
    EXPECT_FALSE(store->IsFileBacked());
    EXPECT_NE(store->Problem().find((dataDir / "prefs.db").string()), std::string::npos) << store->Problem();
    store->SetInt("Score", 5);
    EXPECT_EQ(store->GetInt("Score"), 5);
    // Values still work in memory, but Save must report that they were not written.
    EXPECT_FALSE(store->Save()) << "nothing reached a file";
    EXPECT_FALSE(store->Save());
    // One line covers the opening and both failed saves.
    EXPECT_EQ(Log::Last(10).size(), 1u) << "said once";
    EXPECT_TRUE(FilesStartingWith("prefs.db.damaged").empty());
  }
  // The directory that was in the way must still be there, neither renamed nor replaced.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "prefs.db"));
}

TEST_F(PrefFileTest, OpenDefaultUsesTheDataFolder) {
  Paths::SetUserDataDir(dir / "user");
  auto store = PrefStore::OpenDefault();
  Paths::SetUserDataDir({});
  EXPECT_EQ(store->FilePath(), dir / "user" / "prefs.db");
  EXPECT_TRUE(store->IsFileBacked());
}

}  // namespace
}  // namespace fp

namespace fp {
namespace {

class PrefDurabilityTest : public testing::PrefsTempDir {};

TEST_F(PrefDurabilityTest, TheGoodRowsOfAFileWithABadOneComeOverIntoTheNewFile) {
  // Only Night has a type the store does not know, so three of the four rows can be kept. Volume
  // is stored as a number and not as text, and it has to be read all the same.
  GoodTable(db,
            "INSERT INTO prefs VALUES ('Score', 'int', 120);"
            "INSERT INTO prefs VALUES ('Lang', 'string', 'de');"
            "INSERT INTO prefs VALUES ('Night', 'bool', 'True');"
            "INSERT INTO prefs VALUES ('Volume', 'float', 0.5);");
  auto store = PrefStore::OpenFile(db);
  EXPECT_EQ(FilesStartingWith("prefs.db.damaged-").size(), 1u) << "the file is still set aside as found";
  EXPECT_EQ(store->Count(), 3u);
  EXPECT_EQ(store->GetInt("Score"), 120);
  EXPECT_EQ(store->GetString("Lang"), "de");
  EXPECT_FALSE(store->HasKey("Night")) << "the bad row stays behind";
  EXPECT_EQ(Log::Count("carried 3 readable preferences over"), 1u);
  // Reopening shows that the carried rows were written to the new file and were not just held in
  // memory.
  store.reset();
  store = PrefStore::OpenFile(db);
  EXPECT_EQ(store->Problem(), "") << "the new file is whole";
  EXPECT_FLOAT_EQ(store->GetFloat("Volume"), 0.5f);
}

TEST_F(PrefDurabilityTest, PendingChangesAreCommittedSoonWithoutASave) {
  auto store = PrefStore::OpenFile(db);
  store->SetInt("Score", 7);
  // The first call that sees a pending change starts the wait. Times are passed in, so the test
  // can jump ahead without sleeping.
  store->CommitPending(100.0);
  store->CommitPending(100.5);
  EXPECT_TRUE(store->HasUnsavedChanges()) << "changes of a moment ago may wait for more";
  // The change is now as old as kCommitAfter, so this call has to write it.
  store->CommitPending(100.0 + PrefStore::kCommitAfter);
  EXPECT_FALSE(store->HasUnsavedChanges());
  // Read from outside, as after a kill: the value is in the file.
  EXPECT_EQ(PrefStore::ReadFile(db)->GetInt("Score"), 7);
}

TEST_F(PrefDurabilityTest, AFailedCommitKeepsTheChangesAndTriesAgainLater) {
  auto store = PrefStore::OpenFile(db);
  ASSERT_TRUE(store->Save());
  OtherProgramLock other(db);
  ASSERT_TRUE(other.held());
  store->SetInt("Crashes", 3);
  // Starts the wait, so that the change is overdue by the call at 5.0.
  store->CommitPending(0.0);
  store->CommitPending(5.0);  // tried, and the file is locked
  EXPECT_TRUE(store->HasUnsavedChanges());
  EXPECT_NE(store->SaveError().find("locked"), std::string::npos) << store->SaveError();
  other.Release();
  // Only 0.1 s after the failed try, this call must not try again although the lock is gone; the
  // call at 5.5 must.
  store->CommitPending(5.1);
  EXPECT_TRUE(store->HasUnsavedChanges()) << "the next try waits a little";
  store->CommitPending(5.5);
  EXPECT_FALSE(store->HasUnsavedChanges());
  // A successful write clears the error left by the failed one.
  EXPECT_EQ(store->SaveError(), "");
  EXPECT_EQ(PrefStore::ReadFile(db)->GetInt("Crashes"), 3);
}

// A running game saves inside frames, so its store must not wait for another program's lock:
// here the lock goes away a second after the save is tried. A store that may wait rides it
// out; one that may not gives up at once, keeps the change, and a later commit writes it.
TEST_F(PrefDurabilityTest, AStoreThatMayNotWaitGivesUpOnALockAndCommitsLater) {
  for (const bool wait : {true, false}) {
    SCOPED_TRACE(wait ? "waits for locks" : "never waits");
    std::filesystem::remove(db);
    auto store = PrefStore::OpenFile(db);
    ASSERT_TRUE(store->Save());
    store->SetWaitForLocks(wait);
    OtherProgramLock other(db);
    ASSERT_TRUE(other.held());
    std::atomic<bool> released{false};
    std::thread holder([&] {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      // Set before the lock is let go, so a flag that still reads false proves the lock was held
      // at that moment. In the other order the flag could lag behind the release.
      released = true;
      other.Release();
    });
    store->SetInt("Score", 42);
    const bool saved = store->Save();
    // Read before the join, which waits for the release and would make the flag true in either
    // case.
    const bool lockStillHeld = !released;
    // The thread uses other and released by reference, so it has to finish before this round of
    // the loop ends.
    holder.join();
    if (wait) {
      EXPECT_TRUE(saved) << store->SaveError();
      continue;
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(lockStillHeld) << "the save gave up before the other program let go";
    EXPECT_TRUE(store->HasUnsavedChanges());
    // The first call starts the wait and the second, kCommitAfter later, writes the change.
    store->CommitPending(10.0);
    store->CommitPending(10.0 + PrefStore::kCommitAfter);
    EXPECT_FALSE(store->HasUnsavedChanges()) << store->SaveError();
    EXPECT_EQ(PrefStore::ReadFile(db)->GetInt("Score"), 42);
  }
}

// However long another program holds the file, the tries go on (said once), and the changes
// reach the file within the longest wait of the lock going.
TEST_F(PrefDurabilityTest, ALongLockIsSaidOnceAndTheChangesFollowSoonAfterIt) {
  auto store = PrefStore::OpenFile(db);
  ASSERT_TRUE(store->Save());
  store->SetWaitForLocks(false);
  OtherProgramLock other(db);
  ASSERT_TRUE(other.held());
  store->SetInt("Crashes", 9);
  double now = 0.0;
  // About 1800 calls in simulated time, so the many failed tries take no half minute of real time.
  for (; now < 30.0; now += 1.0 / 60.0) store->CommitPending(now);  // half a minute of frames
  other.Release();
  EXPECT_EQ(Log::Count("cannot save preferences"), 1u) << "said once, however many tries";
  EXPECT_TRUE(store->HasUnsavedChanges());
  const double released = now;
  // Stops at the first successful write; the limit of 10 s keeps a store that never writes from
  // looping for ever.
  for (; now < released + 10.0 && store->HasUnsavedChanges(); now += 1.0 / 60.0) store->CommitPending(now);
  EXPECT_FALSE(store->HasUnsavedChanges());
  // The longest wait between tries is about 2 s. The rest allows for the length of a frame and for
  // the loop adding one more frame after the write.
  EXPECT_LE(now - released, 2.05) << "written within about two seconds of the lock going";
  EXPECT_EQ(PrefStore::ReadFile(db)->GetInt("Crashes"), 9);
}

TEST_F(PrefDurabilityTest, ReadingAloneChangesNothingOnDisk) {
  GoodTable(db, "INSERT INTO prefs VALUES ('Night', 'bool', 'True');");
  const std::string before = ReadBytes(db);
  auto read = PrefStore::ReadFile(db);
  EXPECT_NE(read->Problem().find("is damaged"), std::string::npos) << read->Problem();
  // ReadFile reports the damage but, unlike OpenFile, must not set the file aside.
  EXPECT_TRUE(FilesStartingWith("prefs.db.damaged-").empty());
  EXPECT_TRUE(ReadBytes(db) == before);
  // A missing file is no problem for a reader, and looking for it must not create its folder.
  EXPECT_EQ(PrefStore::ReadFile(dir / "none" / "prefs.db")->Problem(), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

}  // namespace
}  // namespace fp
