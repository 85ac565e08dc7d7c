/*
 * Keeps typed preference values in a hash map and writes only the changed ones to a file. Setters
 * go through Touch(), which lists a changed slot in dirty_; deletions leave tombstones there, and
 * Save() turns the list into one commit and clears it only on success. CommitPending() decides
 * when a running game saves and how soon a failed save is tried again. Opening tries hard to end
 * with usable values: it salvages a damaged file, reads one that cannot be written, or falls back
 * to memory. Prefs forwards to whichever store is current, or to a shared in-memory one.
 */
#include "platform/prefs/prefs.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/prefs/prefs_file.h"

namespace fp {

// ---------------------------------------------------------------------------------------------
// Value types and text forms

const char* PrefTypeName(PrefType type) {
  switch (type) {
    case PrefType::Int:
      return "int";
    case PrefType::Float:
      return "float";
    case PrefType::String:
      return "string";
  }
  return "?";
}

std::optional<PrefType> ParsePrefType(std::string_view name) {
  if (name == "int") return PrefType::Int;
  if (name == "float") return PrefType::Float;
  if (name == "string") return PrefType::String;
  return std::nullopt;
}

// Without a precision, std::to_chars gives the shortest text that reads back to the same float,
// independent of the locale. That text fits easily in 32 characters.
std::string FormatPrefFloat(float value) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

std::optional<float> ParsePrefFloat(std::string_view text) {
  float value = 0.0f;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  // from_chars stops at the first character it cannot use, so end must reach last: "1.5x" stops at
  // the x and is refused. It skips no blanks and takes no leading plus sign.
  if (ec != std::errc() || end != last || text.empty()) return std::nullopt;
  return value;
}

std::optional<std::int32_t> ParsePrefInt(std::string_view text) {
  std::int32_t value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  // "12.5" stops at the point and is refused rather than read as 12; "2147483648" fails through ec
  // because it exceeds int32.
  if (ec != std::errc() || end != last || text.empty()) return std::nullopt;
  return value;
}

std::string FormatPrefValue(const PrefValue& value) {
  // The cast relies on PrefType listing its names in the order of PrefValue's alternatives.
  // Reordering one without the other would make std::get throw here.
  switch (static_cast<PrefType>(value.index())) {
    case PrefType::Int:
      return std::to_string(std::get<std::int32_t>(value));
    case PrefType::Float:
      return FormatPrefFloat(std::get<float>(value));
    case PrefType::String:
      return std::get<std::string>(value);
  }
  return {};
}

namespace {

std::optional<Vector3> ParseVector3(std::string_view text) {
  const std::size_t a = text.find(',');
  // Without a first comma b becomes npos as well, so the one check below covers both. For
  // "1.5,-2,0.1" a is 3 and b is 6, which makes the middle part the 2 characters from index 4.
  const std::size_t b = a == std::string_view::npos ? a : text.find(',', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  const auto x = ParsePrefFloat(text.substr(0, a));
  const auto y = ParsePrefFloat(text.substr(a + 1, b - a - 1));
  const auto z = ParsePrefFloat(text.substr(b + 1));  // a fourth part fails here
  if (!x || !y || !z) return std::nullopt;
  return Vector3(*x, *y, *z);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PrefStore

PrefStore::PrefStore() = default;

PrefStore::~PrefStore() {
  // A store without a file has nowhere to save, even when it lists changes.
  if (!file_ || !HasUnsavedChanges()) return;
  SetWaitForLocks(true);  // the last chance: worth a moment's wait for a lock
  Save();
}

std::unique_ptr<PrefStore> PrefStore::InMemory() { return std::unique_ptr<PrefStore>(new PrefStore); }

std::unique_ptr<PrefStore> PrefStore::OpenDefault() { return OpenFile(Paths::UserDataDir() / FileName); }

std::unique_ptr<PrefStore> PrefStore::ReadFile(const std::filesystem::path& dbFile) {
  std::unique_ptr<PrefStore> store(new PrefStore);
  std::error_code ec;
  // Checked before opening, so a missing file gives an empty store with no problem recorded
  // instead of a read error.
  if (!std::filesystem::exists(dbFile, ec)) return store;
  File::Rows rows;
  File::Status status = File::Status::Ok;
  std::string reason;
  if (!File::Open(dbFile, rows, status, reason, File::Access::ReadOnly)) {
    store->problem_ =
        "preferences file " + dbFile.string() +
        (status == File::Status::Damaged ? " is damaged (" + reason + ")" : " cannot be read (" + reason + ")") +
        "; it was left as it is";
    store->fellBack_ = true;
    return store;
  }
  for (auto& [key, value] : rows) store->values_.try_emplace(std::move(key), Slot{std::move(value)});
  store->liveCount_ = store->values_.size();
  return store;
}

std::unique_ptr<PrefStore> PrefStore::OpenFile(const std::filesystem::path& dbFile) {
  std::unique_ptr<PrefStore> store(new PrefStore);
  File::Rows rows;
  File::Status status = File::Status::Ok;
  std::string reason;
  auto file = File::Open(dbFile, rows, status, reason);

  // The good rows of a file with a few bad ones go over into the new file.
  File::Rows salvaged;
  if (status == File::Status::Damaged) {
    // Let go of the damaged file before it is read again and moved aside.
    file.reset();
    File::Status salvageStatus = File::Status::Ok;
    std::string ignored;
    // A salvage that fails part way may have filled some rows; they are dropped.
    if (!File::Open(dbFile, salvaged, salvageStatus, ignored, File::Access::Salvage)) salvaged.clear();
    std::string error;
    const auto aside = File::SetAside(dbFile, error);
    // The damaged file still occupies the path, so no new one can be started there. The salvaged
    // values serve from memory, and fellBack_ makes every Save() report failure.
    if (aside.empty()) {
      store->problem_ = "preferences file " + dbFile.string() + " is damaged (" + reason + ") and " + error +
                        "; running without saved preferences, nothing will be saved";
      store->fellBack_ = true;
      Log::Error("PrefStore: " + store->problem_);
      for (auto& [key, value] : salvaged) store->values_.try_emplace(std::move(key), Slot{std::move(value)});
      store->liveCount_ = store->values_.size();
      return store;
    }
    store->problem_ = "preferences file " + dbFile.string() + " is damaged (" + reason + "); set aside as " +
                      aside.string() + ", starting with empty preferences";
    Log::Error("PrefStore: " + store->problem_);
    std::string again;
    // The path is free now, so this second open starts a new file. If that fails too, its reason
    // replaces the first one in the message below.
    file = File::Open(dbFile, rows, status, again);
    if (!file) reason = again;
  }
  if (!file) {
    // A file that can be read but not written (a read-only folder or file) still gives the
    // player's settings and progress; only saving is off.
    File::Rows readable;
    File::Status readStatus = File::Status::Ok;
    std::string readReason;
    std::error_code ec;
    // Tried only when nothing was salvaged: salvaged rows mean the original has already been moved
    // away, and they are what the store should hold.
    const bool read = salvaged.empty() && std::filesystem::is_regular_file(dbFile, ec) &&
                      File::Open(dbFile, readable, readStatus, readReason, File::Access::ReadOnly) &&
                      readStatus == File::Status::Ok;
    const std::string why = "cannot use preferences file " + dbFile.string() + " (" + reason + "); " +
                            (read ? "its preferences are read, but nothing will be saved"
                                  : "running with preferences in memory, nothing will be saved");
    // An earlier damage report is kept in front, so Problem() tells both what happened to the old
    // file and why the new one failed.
    store->problem_ = store->problem_.empty() ? why : store->problem_ + "; then " + why;
    store->fellBack_ = true;
    Log::Error("PrefStore: " + why);
    for (auto& [key, value] : read ? readable : salvaged)
      store->values_.try_emplace(std::move(key), Slot{std::move(value)});
    store->liveCount_ = store->values_.size();
    return store;
  }

  store->values_.reserve(rows.size() + salvaged.size());
  // Loaded rows go straight into the map rather than through Touch(): they match the file already,
  // and marking them dirty would write everything back at the first save.
  for (auto& [key, value] : rows) store->values_.try_emplace(std::move(key), Slot{std::move(value)});
  store->liveCount_ = store->values_.size();
  store->file_ = std::move(file);
  store->path_ = dbFile;
  if (!salvaged.empty()) {
    const size_t carried = salvaged.size();
    // Unlike the loaded rows, these are not in the new file yet, so they go through Touch() to be
    // listed for saving. That needs file_ to be set already, because Touch() lists changes only
    // when TracksChanges() is true. If the save fails they stay listed for a later try.
    for (auto& [key, value] : salvaged) {
      store->Touch(key).value = std::move(value);
    }
    const bool saved = store->Save();
    Log::Info("PrefStore: carried " + std::to_string(carried) + " readable preferences over from the damaged file" +
              (saved ? "" : " (not saved yet)"));
  }
  return store;
}

// Deleted keys stay in the map until the save, so every reader goes through here to see them as
// missing.
const PrefValue* PrefStore::Find(std::string_view key) const {
  const auto it = values_.find(key);
  return it != values_.end() && it->second.live ? &it->second.value : nullptr;
}

bool PrefStore::Holds(std::string_view key, const PrefValue& value) const {
  const PrefValue* held = Find(key);
  // The type check also protects the std::get below, which would throw on a different alternative.
  if (!held || held->index() != value.index()) return false;
  // Floats by their bits: 0 and -0 differ in the file, and a NaN equals itself.
  if (const auto* f = std::get_if<float>(held))
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(value));
  return *held == value;
}

// Callers must store a value right after: a new slot starts as int 0, and a revived tombstone
// still has its old value. liveCount_ grows in both cases, while tombstones_ shrinks only for a
// revived key.
PrefStore::Slot& PrefStore::Touch(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.try_emplace(std::string(key)).first;
    ++liveCount_;
  } else if (!it->second.live) {
    it->second.live = true;
    ++liveCount_;
    --tombstones_;
  }
  // The dirty flag keeps each slot in dirty_ once. A deleted slot listed twice would be used again
  // by Save() after its node had been erased.
  if (TracksChanges() && !it->second.dirty) {
    it->second.dirty = true;
    dirty_.push_back(&*it);
  }
  return it->second;
}

// Storing what a key already holds changes nothing, so nothing waits to be written: the game
// sets some flags and settings every frame, and a store that wrote them all each second kept
// the disk busy while the train stood still.
void PrefStore::SetInt(std::string_view key, std::int32_t value) {
  if (!Holds(key, value)) Touch(key).value = value;
}

void PrefStore::SetFloat(std::string_view key, float value) {
  if (!Holds(key, value)) Touch(key).value = value;
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  // Compared in place instead of through Holds(), which would need a PrefValue and so a copy of
  // the string on every call.
  if (const PrefValue* held = Find(key))
    if (const auto* s = std::get_if<std::string>(held); s && *s == value) return;
  PrefValue& v = Touch(key).value;
  // Reuse the old string's buffer: settings rewritten every frame then cost no allocation.
  if (auto* s = std::get_if<std::string>(&v))
    s->assign(value);
  else
    v.emplace<std::string>(value);
}

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t def) const {
  const PrefValue* v = Find(key);
  if (!v) return def;
  if (const auto* i = std::get_if<std::int32_t>(v)) return *i;
  if (const auto* f = std::get_if<float>(v)) {
    // Truncation towards zero; what has no int answers the default rather than undefined behaviour.
    if (*f > -2147483904.0f && *f < 2147483648.0f) return static_cast<std::int32_t>(*f);
  }
  return def;
}

float PrefStore::GetFloat(std::string_view key, float def) const {
  const PrefValue* v = Find(key);
  if (!v) return def;
  if (const auto* f = std::get_if<float>(v)) return *f;
  if (const auto* i = std::get_if<std::int32_t>(v)) return static_cast<float>(*i);
  return def;
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
  const PrefValue* v = Find(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(def);
}

void PrefStore::SetBool(std::string_view key, bool value) { SetString(key, value ? "True" : "False"); }

bool PrefStore::GetBool(std::string_view key, bool def) const {
  const PrefValue* v = Find(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s == "True" : def;
}

void PrefStore::SetVector3(std::string_view key, Vector3 value) {
  SetString(key, FormatPrefFloat(value.x) + "," + FormatPrefFloat(value.y) + "," + FormatPrefFloat(value.z));
}

Vector3 PrefStore::GetVector3(std::string_view key, Vector3 def) const {
  const PrefValue* v = Find(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  if (!s) return def;
  return ParseVector3(*s).value_or(def);
}

bool PrefStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::optional<PrefType> PrefStore::TypeOf(std::string_view key) const {
  const PrefValue* v = Find(key);
  return v ? std::optional<PrefType>(static_cast<PrefType>(v->index())) : std::nullopt;
}

void PrefStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end() || !it->second.live) return;
  --liveCount_;
  // With no save to come there is nothing to remember, so the slot goes at once.
  if (!TracksChanges()) {
    values_.erase(it);
    return;
  }
  // Keep a tombstone until the save, so the row's removal is one more pending change.
  it->second.live = false;
  ++tombstones_;
  // A key set and then deleted between two saves is listed already; the save reads its live flag
  // then and sends only the removal.
  if (!it->second.dirty) {
    it->second.dirty = true;
    dirty_.push_back(&*it);
  }
}

void PrefStore::DeleteAll() {
  values_.clear();
  // dirty_ points into the map's nodes, so it has to be emptied together with values_. clearAll_
  // takes the place of a tombstone per key, and keys set afterwards are listed as usual.
  dirty_.clear();
  liveCount_ = 0;
  tombstones_ = 0;
  if (TracksChanges()) clearAll_ = true;
}

bool PrefStore::Save() {
  // With no file, a store that never wanted one reports success, and one that fell back reports
  // failure.
  if (!file_) return !fellBack_;
  if (dirty_.empty() && !clearAll_) return true;

  // With 10 keys deleted and 3 left, this clears the table and writes 3 rows instead of removing
  // 10. Once clearAll_ is set the rewrite is not repeated, since a retry already has every
  // surviving row listed.
  if (!clearAll_ && tombstones_ > liveCount_) {
    // When most rows go (the terrain painter's reset), emptying the table and writing what is
    // left is far cheaper than deleting row by row; it is also a state a failed save can keep.
    dirty_.clear();
    for (auto it = values_.begin(); it != values_.end();) {
      if (!it->second.live) {
        it = values_.erase(it);
        continue;
      }
      // Every surviving row must be listed, changed or not, because clearing the table removes the
      // unchanged ones too.
      it->second.dirty = true;
      dirty_.push_back(&*it);
      ++it;
    }
    clearAll_ = true;
    tombstones_ = 0;
  }
  std::vector<File::Change> changes;
  changes.reserve(dirty_.size());
  for (const auto* entry : dirty_)
    changes.push_back({entry->first, entry->second.live ? &entry->second.value : nullptr});
  // In key order every B-tree page is visited once, instead of once per key in hash order.
  std::sort(changes.begin(), changes.end(), [](const File::Change& a, const File::Change& b) { return a.Key < b.Key; });
  std::string error;
  const auto started = std::chrono::steady_clock::now();
  const bool committed = file_->Commit(clearAll_, changes, error);
  // Failed commits are timed as well, since the caller waited for them just the same.
  longestSaveMs_ = std::max(
      longestSaveMs_, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  // Nothing pending has been dropped at this point, so returning here leaves dirty_, the
  // tombstones and clearAll_ ready for the next try. saveFailing_ limits the log to the first
  // failure in a row.
  if (!committed) {
    saveError_ = error;
    if (!saveFailing_)
      Log::Error("PrefStore: cannot save preferences to " + path_.string() + " (" + error +
                 "); the changes are kept and saving will be retried");
    saveFailing_ = true;
    return false;
  }
  if (saveFailing_) Log::Info("PrefStore: preferences saved to " + path_.string() + " again");
  saveFailing_ = false;
  saveError_.clear();
  ++commits_;
  keysCommitted_ += changes.size();
  clearAll_ = false;
  // Only now that the file has the changes may the flags be cleared and the tombstones leave the
  // map.
  for (auto* entry : dirty_) {
    if (entry->second.live)
      entry->second.dirty = false;
    else
      values_.erase(values_.find(std::string_view(entry->first)));
  }
  dirty_.clear();
  tombstones_ = 0;
  return true;
}

void PrefStore::CommitPending(double now) {
  if (!HasUnsavedChanges()) {
    pendingSince_ = -1.0;
    return;
  }
  // The wait runs from the first call that sees a change, and later changes do not restart it. A
  // setting changed every frame therefore still gets saved.
  if (pendingSince_ < 0.0) pendingSince_ = now;
  if (now - pendingSince_ < kCommitAfter || now < nextTry_) return;
  if (Save()) {
    pendingSince_ = -1.0;
    retryWait_ = 0.0;
    nextTry_ = 0.0;
    return;
  }
  // Waits grow 0.25, 0.5, 1, 2 and then stay at 2 seconds. A first failure at 11.0 is followed by
  // tries at about 11.25, 11.75 and 12.75. pendingSince_ is kept, so kCommitAfter is not waited
  // out again.
  retryWait_ = retryWait_ <= 0.0 ? 0.25 : std::min(retryWait_ * 2.0, kLongestRetry);
  nextTry_ = now + retryWait_;
}

void PrefStore::SetWaitForLocks(bool wait) {
  waitForLocks_ = wait;
  if (file_) file_->SetLockWait(wait ? kLockWaitMs : 0);
}

std::vector<PrefEntry> PrefStore::Entries() const {
  std::vector<PrefEntry> out;
  out.reserve(liveCount_);
  for (const auto& [key, slot] : values_)
    if (slot.live) out.push_back({key, static_cast<PrefType>(slot.value.index()), FormatPrefValue(slot.value)});
  // The map has no useful order, so sorting is what makes the listing the same from run to run.
  std::sort(out.begin(), out.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.Key < b.Key; });
  return out;
}

std::size_t PrefStore::Count() const { return liveCount_; }

bool PrefStore::HasUnsavedChanges() const { return TracksChanges() && (!dirty_.empty() || clearAll_); }

// ---------------------------------------------------------------------------------------------
// Prefs

namespace {
PrefStore* gCurrent = nullptr;

// Built on first use, so it is ready even for code that runs during static initialisation. Having
// no file, it writes nothing when the process ends.
PrefStore& ProcessStore() {
  static const std::unique_ptr<PrefStore> store = PrefStore::InMemory();
  return *store;
}
}  // namespace

void Prefs::Use(PrefStore* store) { gCurrent = store; }

PrefStore& Prefs::Current() { return gCurrent ? *gCurrent : ProcessStore(); }

}  // namespace fp
