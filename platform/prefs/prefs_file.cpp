#include "platform/prefs/prefs_file.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <array>
#include <cctype>
#include <charconv>
#include <ctime>
#include <limits>
#include <system_error>

namespace fp {

namespace {

// Bumped whenever the table changes shape; a file of another version is set aside, not guessed at.
constexpr int SchemaVersion = 1;

// Owns one prepared statement for the span of a query.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return rc_ == SQLITE_OK; }
  int Code() const { return rc_; }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return rc_ = sqlite3_step(stmt_); }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

// A broken file answers NOTADB or CORRUPT; everything else (permissions, locks, a full disk)
// says nothing about the file's contents, so it must never be set aside for it.
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (sqlite error " + std::to_string(rc) + ")";
}

std::string_view ColumnText(sqlite3_stmt* s, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(s, col))) : std::string_view();
}

// Reads one row's value; hand edits in the sqlite3 shell may store numbers as text or as
// another numeric class, which is fine as long as the value itself is readable.
std::optional<PrefValue> ReadValue(sqlite3_stmt* s, PrefType type) {
  const int cls = sqlite3_column_type(s, 2);
  if (cls == SQLITE_NULL) return std::nullopt;
  switch (type) {
    case PrefType::Int: {
      if (cls == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(s, 2);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
          return std::nullopt;
        return PrefValue(static_cast<std::int32_t>(v));
      }
      if (cls != SQLITE_TEXT) return std::nullopt;
      if (auto v = ParsePrefInt(ColumnText(s, 2))) return PrefValue(*v);
      return std::nullopt;
    }
    case PrefType::Float: {
      if (cls == SQLITE_TEXT) {
        if (auto v = ParsePrefFloat(ColumnText(s, 2))) return PrefValue(*v);
        return std::nullopt;
      }
      if (cls != SQLITE_INTEGER && cls != SQLITE_FLOAT) return std::nullopt;
      const double d = sqlite3_column_double(s, 2);
      if (!(d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max())) return std::nullopt;
      return PrefValue(static_cast<float>(d));
    }
    case PrefType::String:
      if (cls == SQLITE_BLOB) return std::nullopt;
      return PrefValue(std::string(ColumnText(s, 2)));
  }
  return std::nullopt;
}

// Reading a journalled file wants to create or write files beside it: a read-only folder
// refuses them, a full disk fails to make them.
bool NeedsRoomBeside(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL;
}

// The journal beside path, when it holds anything.
bool HasJournal(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path.string() + "-wal", ec);
  return !ec && size > 0;
}

// A path as the path of a file: URI, with every byte that could end or change it escaped.
std::string UriPath(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(path, ec);
  const std::string plain = (ec ? path : whole).string();
  std::string out;
  for (const unsigned char c : plain) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string Quoted(std::string_view text) {
  constexpr std::size_t Longest = 60;
  std::string out = "'";
  out += text.substr(0, Longest);
  if (text.size() > Longest) out += "...";
  return out + "'";
}

}  // namespace

std::unique_ptr<PrefStore::File> PrefStore::File::OpenCopy(const std::filesystem::path& path, Rows& rows,
                                                           Status& status, std::string& reason, Access access) {
  // A copy that cannot be read either is not copied again.
  static thread_local bool copying = false;
  status = Status::Failed;
  reason = "cannot read its journal beside it, nor make a copy to read it from";
  if (copying) return nullptr;
  std::error_code ec;
  // The temporary folder may be on the same full disk; the shared-memory folder lives in memory.
  for (const std::filesystem::path& room :
       {std::filesystem::temp_directory_path(ec), std::filesystem::path("/dev/shm")}) {
    if (room.empty()) continue;
    std::string folder = (room / "footplate-prefs-XXXXXX").string();
    if (!::mkdtemp(folder.data())) continue;
    const std::filesystem::path copy = std::filesystem::path(folder) / path.filename();
    const bool copied = std::filesystem::copy_file(path, copy, ec) &&
                        std::filesystem::copy_file(path.string() + "-wal", copy.string() + "-wal", ec);
    std::unique_ptr<File> f;
    if (copied) {
      copying = true;
      f = Open(copy, rows, status, reason, access);
      copying = false;
    }
    std::filesystem::remove_all(folder, ec);
    if (copied) return f;
  }
  return nullptr;
}

std::unique_ptr<PrefStore::File> PrefStore::File::Open(const std::filesystem::path& path, Rows& rows, Status& status,
                                                       std::string& reason, Access access) {
  const bool readOnly = access != Access::ReadWrite;
  const bool salvage = access == Access::Salvage;
  std::string skipped;  // the first unreadable row a salvage passed over
  rows.clear();
  status = Status::Failed;
  std::error_code ec;
  if (const auto dir = path.parent_path(); !dir.empty() && !readOnly) {
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      reason = "cannot create the folder " + dir.string() + ": " + ec.message();
      return nullptr;
    }
  }

  std::unique_ptr<File> f(new File);
  const int mode = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(path.c_str(), &f->db_, mode | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    status = IsDamage(rc) ? Status::Damaged : Status::Failed;
    reason = "cannot open it: " + Describe(f->db_, rc);
    return nullptr;
  }
  sqlite3_busy_timeout(f->db_, PrefStore::kLockWaitMs);  // another copy of the game saving at the same moment
  if (!readOnly && sqlite3_db_readonly(f->db_, "main") == 1) {
    reason = "it is read-only";
    return nullptr;
  }
  auto failWith = [&](int code, const std::string& what) -> std::unique_ptr<File> {
    status = IsDamage(code) ? Status::Damaged : Status::Failed;
    reason = what + ": " + Describe(f->db_, code);
    return nullptr;
  };

  // What is in the file decides between a fresh one, ours, and someone else's.
  int version = 0;
  auto readVersion = [&] {
    Statement q(f->db_, "PRAGMA user_version");
    if (!q.Ok() || q.Step() != SQLITE_ROW) return q.Code() == SQLITE_OK ? SQLITE_ERROR : q.Code();
    version = sqlite3_column_int(q.get(), 0);
    return SQLITE_OK;
  };
  rc = readVersion();
  if (rc != SQLITE_OK && readOnly && NeedsRoomBeside(rc)) {
    // A journalled file needs its shared-memory file beside it even to be read; in a folder
    // nobody may write (a read-only copy of the data) or on a full disk there is none. The
    // journal holds the last saves, so a file with one is read from a copy where the
    // shared-memory file can be made; one without is read as a file that cannot change, which
    // needs nothing beside it.
    sqlite3_close_v2(f->db_);
    f->db_ = nullptr;
    if (HasJournal(path)) return OpenCopy(path, rows, status, reason, access);
    const std::string uri = "file:" + UriPath(path) + "?immutable=1";
    rc = sqlite3_open_v2(uri.c_str(), &f->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = readVersion();
  }
  if (rc != SQLITE_OK) return failWith(rc, "cannot read it");
  std::vector<std::string> objects;
  {
    Statement q(f->db_, "SELECT type || ' ' || name FROM sqlite_schema WHERE name NOT LIKE 'sqlite%' ORDER BY name");
    if (!q.Ok()) return failWith(q.Code(), "cannot read its tables");
    while (q.Step() == SQLITE_ROW) objects.emplace_back(ColumnText(q.get(), 0));
    if (q.Code() != SQLITE_DONE) return failWith(q.Code(), "cannot read its tables");
  }

  if (version == 0 && objects.empty() && readOnly) {
    // An empty file holds no keys, and a reader gives it no table.
    status = Status::Ok;
    return f;
  }
  if (version == 0 && objects.empty()) {
    // A new (or empty) file: give it our table.
    std::string error;
    if (!f->Exec("BEGIN IMMEDIATE;"
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
                 "PRAGMA user_version = 1;"
                 "COMMIT",
                 error)) {
      status = Status::Failed;
      reason = "cannot create its table: " + error;
      return nullptr;
    }
  } else {
    std::vector<std::string> columns;
    if (objects.size() == 1 && objects[0] == "table prefs") {
      Statement q(f->db_, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
      if (!q.Ok()) return failWith(q.Code(), "cannot read its columns");
      while (q.Step() == SQLITE_ROW) columns.emplace_back(ColumnText(q.get(), 0));
    }
    if (version != SchemaVersion || columns != std::vector<std::string>{"key", "type", "value"}) {
      std::string list;
      for (const auto& o : objects) list += (list.empty() ? "" : ", ") + o;
      status = Status::Damaged;
      reason = "unknown layout (version " + std::to_string(version) + ", " + (list.empty() ? "no tables" : list) + ")";
      return nullptr;
    }
  }

  {
    Statement q(f->db_, "SELECT key, type, value FROM prefs");
    if (!q.Ok()) return failWith(q.Code(), "cannot read its rows");
    while (q.Step() == SQLITE_ROW) {
      sqlite3_stmt* s = q.get();
      if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
        if (salvage) {
          if (skipped.empty()) skipped = "a row whose key is not text";
          continue;
        }
        status = Status::Damaged;
        reason = "a row whose key is not text";
        rows.clear();
        return nullptr;
      }
      std::string key(ColumnText(s, 0));
      const std::string_view typeName = ColumnText(s, 1);
      const auto type = sqlite3_column_type(s, 1) == SQLITE_TEXT ? ParsePrefType(typeName) : std::nullopt;
      std::string bad;
      std::optional<PrefValue> value;
      if (!type)
        bad = "row " + Quoted(key) + " has the unknown type " + Quoted(typeName);
      else if (!(value = ReadValue(s, *type)))
        bad = "row " + Quoted(key) + " has an unreadable " + PrefTypeName(*type) + " value " +
              (sqlite3_column_type(s, 2) == SQLITE_NULL ? "NULL" : Quoted(ColumnText(s, 2)));
      if (!bad.empty()) {
        if (salvage) {
          if (skipped.empty()) skipped = bad;
          continue;
        }
        status = Status::Damaged;
        reason = bad;
        rows.clear();
        return nullptr;
      }
      rows.emplace_back(std::move(key), std::move(*value));
    }
    if (q.Code() != SQLITE_DONE) {
      rows.clear();
      return failWith(q.Code(), "cannot read its rows");
    }
  }

  if (readOnly) {
    status = skipped.empty() ? Status::Ok : Status::Damaged;
    reason = skipped;
    return f;
  }
  // Only now that every row has been read may the file be written: a damaged file is set aside
  // exactly as it was found. WAL keeps the previous save whole whatever happens mid-save; NORMAL
  // syncs at checkpoints, so a killed game never loses a committed save (only a power cut can
  // lose the newest one).
  std::string error;
  // Debian's SQLite zeroes every freed page by default, which doubles the cost of the terrain
  // painter's reset; FAST only scrubs what costs no extra writes (settings are not secrets).
  if (!f->Exec("PRAGMA journal_mode=WAL", error) || !f->Exec("PRAGMA synchronous=NORMAL", error) ||
      !f->Exec("PRAGMA secure_delete=FAST", error)) {
    rows.clear();
    status = Status::Failed;
    reason = "cannot use it: " + error;
    return nullptr;
  }
  rc = sqlite3_prepare_v3(f->db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1,
                          SQLITE_PREPARE_PERSISTENT, &f->upsert_, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(f->db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &f->erase_,
                            nullptr);
  if (rc != SQLITE_OK) {
    rows.clear();
    return failWith(rc, "cannot prepare its statements");
  }
  status = Status::Ok;
  reason.clear();
  return f;
}

PrefStore::File::~File() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  sqlite3_close_v2(db_);
}

void PrefStore::File::SetLockWait(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

bool PrefStore::File::Exec(const char* sql, std::string& error) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return true;
  error = std::string(message ? message : sqlite3_errstr(rc)) + " (sqlite error " + std::to_string(rc) + ")";
  sqlite3_free(message);
  return false;
}

bool PrefStore::File::Commit(bool clearAll, const std::vector<Change>& changes, std::string& error) {
  if (!Exec("BEGIN IMMEDIATE", error)) return false;
  auto rollBack = [&](int rc) {
    error = Describe(db_, rc);
    std::string ignored;
    Exec("ROLLBACK", ignored);
    return false;
  };
  if (clearAll && !Exec("DELETE FROM prefs", error)) {
    std::string ignored;
    Exec("ROLLBACK", ignored);
    return false;
  }
  for (const Change& c : changes) {
    sqlite3_stmt* s = nullptr;
    if (c.Value) {
      s = upsert_;
      const auto type = static_cast<PrefType>(c.Value->index());
      sqlite3_bind_text(s, 1, c.Key.data(), static_cast<int>(c.Key.size()), SQLITE_STATIC);
      sqlite3_bind_text(s, 2, PrefTypeName(type), -1, SQLITE_STATIC);
      switch (type) {
        case PrefType::Int:
          sqlite3_bind_int(s, 3, std::get<std::int32_t>(*c.Value));
          break;
        case PrefType::Float: {
          const std::string text = FormatPrefFloat(std::get<float>(*c.Value));
          sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
          break;
        }
        case PrefType::String: {
          const std::string& text = std::get<std::string>(*c.Value);
          sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
          break;
        }
      }
    } else if (!clearAll) {
      s = erase_;
      sqlite3_bind_text(s, 1, c.Key.data(), static_cast<int>(c.Key.size()), SQLITE_STATIC);
    } else {
      continue;  // every row is already gone
    }
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) return rollBack(rc);
  }
  if (!Exec("COMMIT", error)) {
    std::string ignored;
    Exec("ROLLBACK", ignored);
    return false;
  }
  return true;
}

std::filesystem::path PrefStore::File::SetAside(const std::filesystem::path& path, std::string& error) {
  std::array<char, 32> stamp{};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local);

  std::error_code ec;
  const std::string base = path.string() + ".damaged-" + stamp.data();
  std::filesystem::path target = base;
  for (int n = 2; std::filesystem::exists(target, ec) || std::filesystem::exists(target.string() + "-wal", ec); ++n)
    target = base + "-" + std::to_string(n);

  std::filesystem::rename(path, target, ec);
  if (ec) {
    error = "cannot rename it to " + target.string() + ": " + ec.message();
    return {};
  }
  // A journal left beside the damaged file belongs to it; left behind, SQLite would replay it
  // into the fresh file.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::filesystem::path from = path.string() + suffix;
    if (!std::filesystem::exists(from, ec)) continue;
    std::filesystem::rename(from, target.string() + suffix, ec);
    if (ec) {
      error = "set it aside as " + target.string() + " but cannot move " + from.string() + ": " + ec.message();
      return {};
    }
  }
  return target;
}

}  // namespace fp
