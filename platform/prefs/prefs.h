// The preference store: every setting, total, achievement and saved environment of the game.
//
// Sections: value types and text forms · PrefStore · Prefs (the facade game code calls)
//
// Sets and gets touch only a hash map (a set of the value a key already holds changes nothing);
// Save() writes what changed since the last save to the file in one transaction, so a crash loses only what was never saved and a kill during a save
// leaves the previous save whole. A store opened on a file saves once more when destroyed.
//
// Type rule. A key holds one type at a time; a Set of another type replaces it. Reading:
//   - GetInt of a float key truncates towards zero (a NaN or a float beyond int32 answers the
//     default); GetFloat of an int key converts to the nearest float;
//   - every other mismatch (a string read as a number, a number read as a string) answers the
//     default, as does a missing key.
// GetBool and GetVector3 read string keys: GetBool is true for exactly "True", false for any
// other string, and the default for a missing or non-string key; GetVector3 answers the default
// unless the string is a vector written by SetVector3.
//
// Encodings. Floats are written as the shortest decimal text that reads back to the same bits
// ("0.1", "-0", "1e-45", "inf"); every float except a NaN's payload round-trips exactly (a NaN
// keeps its sign). A vector is the string "x,y,z" of three such floats, e.g. "1.5,-2,0.1".
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/math/vector.h"

namespace fp {

// ---------------------------------------------------------------------------------------------
// Value types and their text forms (shared by the file, --print-prefs and --set-pref).

// The type a key holds; the order matches the alternatives of PrefValue.
enum class PrefType : std::uint8_t { Int, Float, String };

// One stored value.
using PrefValue = std::variant<std::int32_t, float, std::string>;

// "int", "float" or "string": the name used in the file and on the command line.
const char* PrefTypeName(PrefType type);
// The type named by "int", "float" or "string"; nothing for any other text.
std::optional<PrefType> ParsePrefType(std::string_view name);
// The shortest decimal text that reads back to exactly this float.
std::string FormatPrefFloat(float value);
// A float from the whole of text (no blanks, no trailing characters); nothing when unreadable
// or beyond the float range.
std::optional<float> ParsePrefFloat(std::string_view text);
// A 32-bit int from the whole of text in decimal; nothing when unreadable or out of range.
std::optional<std::int32_t> ParsePrefInt(std::string_view text);
// The text form of a value: decimal int, FormatPrefFloat, or the string itself.
std::string FormatPrefValue(const PrefValue& value);

// One key as listed by PrefStore::Entries().
struct PrefEntry {
  std::string Key;    // the key
  PrefType Type;      // its type
  std::string Value;  // its value in text form (FormatPrefValue)
};

// ---------------------------------------------------------------------------------------------
// PrefStore: one store, backed by an SQLite file or held only in memory.
class PrefStore {
 public:
  // The file name inside the data folder.
  static constexpr const char* FileName = "prefs.db";

  // Opens (creating it and its folders when missing) the store at dbFile and loads every key.
  // A damaged file is set aside as "<dbFile>.damaged-<timestamp>" and the store starts empty; a
  // file that cannot be opened or written leaves a store in memory only. Both log one line and
  // leave the reason in Problem(). Never null.
  static std::unique_ptr<PrefStore> OpenFile(const std::filesystem::path& dbFile);
  // OpenFile on <Paths::UserDataDir()>/prefs.db.
  static std::unique_ptr<PrefStore> OpenDefault();
  // Reads the keys of dbFile without changing anything on disk: no file or folder is created,
  // a damaged file stays where it is. The store holds what was read in memory and never saves;
  // Problem() says why nothing could be read (empty for a missing file, which holds no keys).
  static std::unique_ptr<PrefStore> ReadFile(const std::filesystem::path& dbFile);
  // A store with no file, for tests and headless runs; Save() always succeeds.
  static std::unique_ptr<PrefStore> InMemory();

  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;
  // Saves what is unsaved (a clean exit keeps everything), then closes the file.
  ~PrefStore();

  // Stores a 32-bit int under key.
  void SetInt(std::string_view key, std::int32_t value);
  // The int under key; floats truncate, anything else answers def.
  std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
  // Stores a 32-bit float under key.
  void SetFloat(std::string_view key, float value);
  // The float under key; ints convert, anything else answers def.
  float GetFloat(std::string_view key, float def = 0.0f) const;
  // Stores a string under key.
  void SetString(std::string_view key, std::string_view value);
  // The string under key; a key of another type answers def.
  std::string GetString(std::string_view key, std::string_view def = "") const;
  // Stores "True" or "False" under key.
  void SetBool(std::string_view key, bool value);
  // True for "True", false for any other string, def for a missing or non-string key.
  bool GetBool(std::string_view key, bool def = false) const;
  // Stores the vector as the string "x,y,z".
  void SetVector3(std::string_view key, Vector3 value);
  // The vector under key; def when missing or not a vector written by SetVector3.
  Vector3 GetVector3(std::string_view key, Vector3 def = Vector3()) const;

  // True when key holds a value of any type.
  bool HasKey(std::string_view key) const;
  // The type key holds; nothing when missing.
  std::optional<PrefType> TypeOf(std::string_view key) const;
  // Removes key; nothing happens when it is missing.
  void DeleteKey(std::string_view key);
  // Removes every key.
  void DeleteAll();
  // Commits every change since the last save in one transaction. False when the file could
  // not be written (logged once until a save succeeds again; the changes stay pending) or when
  // this store fell back to memory.
  bool Save();

  // Every key with its type and value, sorted by key (byte order).
  std::vector<PrefEntry> Entries() const;
  // The number of keys held.
  std::size_t Count() const;
  // True when a change has not been saved to the file yet: also every change of a store that
  // wanted a file and fell back to memory (always false for InMemory()).
  bool HasUnsavedChanges() const;
  // How many keys have changes not saved yet.
  std::size_t UnsavedCount() const {
    return TracksChanges() ? dirty_.size() + (clearAll_ && dirty_.empty() ? 1 : 0) : 0;
  }
  // Why the last save failed; empty once a save succeeds.
  const std::string& SaveError() const { return saveError_; }
  // Called often (every frame) with a steady clock in seconds: commits changes that have waited
  // kCommitAfter seconds, so that a kill or a crash loses at most the last moments of play.
  // A save that fails is tried again after a wait that doubles up to kLongestRetry.
  void CommitPending(double nowSeconds);
  // How long a change may wait for a save, and the longest wait between tries after failures.
  static constexpr double kCommitAfter = 1.0;
  // A try that finds the file locked costs nothing, so the wait stays short: once the other
  // program lets go, the changes are in the file within a couple of seconds.
  static constexpr double kLongestRetry = 2.0;
  // How long a save waits, by default, for another program that holds the file.
  static constexpr int kLockWaitMs = 2000;
  // Whether a save may wait for another program that holds the file (kLockWaitMs at most) or
  // gives up at once and leaves the changes for a later CommitPending. A running game turns
  // waiting off, so that no frame ever stalls on a locked file; commands and the exit wait.
  void SetWaitForLocks(bool wait);
  // Saves that wrote to the file, and the keys they wrote in all.
  std::size_t Commits() const { return commits_; }
  std::size_t KeysCommitted() const { return keysCommitted_; }
  // The longest one save has taken so far, in milliseconds: what a frame that saved waited.
  double LongestSaveMs() const { return longestSaveMs_; }
  // True when the store writes to a file.
  bool IsFileBacked() const { return file_ != nullptr; }
  // The file written by Save(); empty when the store has none.
  const std::filesystem::path& FilePath() const { return path_; }
  // Why the store fell back to memory or set a damaged file aside; empty when neither happened.
  const std::string& Problem() const { return problem_; }

 private:
  class File;
  struct Slot {
    PrefValue value;
    bool live = true;    // false: deleted since the last save, the row must go
    bool dirty = false;  // listed in dirty_
  };
  // Not noexcept on purpose: libstdc++ then caches each key's hash in its node, which keeps
  // bucket walks from rehashing keys (a third of the cost of a big delete).
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

  PrefStore();
  // Whether changes are listed until a save: a store with a file, or one that should have had one.
  bool TracksChanges() const { return file_ || fellBack_; }
  const PrefValue* Find(std::string_view key) const;
  // True when key already holds exactly value (same type, same bits).
  bool Holds(std::string_view key, const PrefValue& value) const;
  // The slot for key, created when missing, and marked changed.
  Slot& Touch(std::string_view key);

  Map values_;
  std::vector<Map::value_type*> dirty_;  // changed since the last save (node pointers survive rehashing)
  std::size_t liveCount_ = 0;
  std::size_t tombstones_ = 0;  // deleted keys waiting for the save
  bool clearAll_ = false;       // a DeleteAll since the last save
  bool fellBack_ = false;       // wanted a file but could not have one
  bool saveFailing_ = false;    // the last save failed and was logged
  std::string saveError_;       // why it failed
  double pendingSince_ = -1.0;  // when the oldest unsaved change was noticed (-1: none)
  double nextTry_ = 0.0;        // no save is tried before this time after a failure
  double retryWait_ = 0.0;      // the wait after the next failure
  bool waitForLocks_ = true;    // see SetWaitForLocks
  double longestSaveMs_ = 0.0;
  std::size_t commits_ = 0, keysCommitted_ = 0;
  std::unique_ptr<File> file_;
  std::filesystem::path path_;
  std::string problem_;
};

// ---------------------------------------------------------------------------------------------
// Prefs: the current store, as game code calls it. With no store chosen it uses one in-memory
// store shared by the whole process, so tests and headless runs never need a file.
class Prefs {
 public:
  // Makes store the current one (not owned; it must outlive its use). nullptr goes back to the
  // process-wide in-memory store.
  static void Use(PrefStore* store);
  // The current store.
  static PrefStore& Current();

  // PrefStore::SetInt on the current store.
  static void SetInt(std::string_view key, std::int32_t value) { Current().SetInt(key, value); }
  // PrefStore::GetInt on the current store.
  static std::int32_t GetInt(std::string_view key, std::int32_t def = 0) { return Current().GetInt(key, def); }
  // PrefStore::SetFloat on the current store.
  static void SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }
  // PrefStore::GetFloat on the current store.
  static float GetFloat(std::string_view key, float def = 0.0f) { return Current().GetFloat(key, def); }
  // PrefStore::SetString on the current store.
  static void SetString(std::string_view key, std::string_view value) { Current().SetString(key, value); }
  // PrefStore::GetString on the current store.
  static std::string GetString(std::string_view key, std::string_view def = "") {
    return Current().GetString(key, def);
  }
  // PrefStore::SetBool on the current store.
  static void SetBool(std::string_view key, bool value) { Current().SetBool(key, value); }
  // PrefStore::GetBool on the current store.
  static bool GetBool(std::string_view key, bool def = false) { return Current().GetBool(key, def); }
  // PrefStore::SetVector3 on the current store.
  static void SetVector3(std::string_view key, Vector3 value) { Current().SetVector3(key, value); }
  // PrefStore::GetVector3 on the current store.
  static Vector3 GetVector3(std::string_view key, Vector3 def = Vector3()) { return Current().GetVector3(key, def); }
  // PrefStore::HasKey on the current store.
  static bool HasKey(std::string_view key) { return Current().HasKey(key); }
  // PrefStore::DeleteKey on the current store.
  static void DeleteKey(std::string_view key) { Current().DeleteKey(key); }
  // PrefStore::DeleteAll on the current store.
  static void DeleteAll() { Current().DeleteAll(); }
  // PrefStore::Save on the current store.
  static bool Save() { return Current().Save(); }
};

}  // namespace fp
