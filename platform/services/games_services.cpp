/*
 * Keeps leaderboards in a local SQLite file, with one best score per player and leaderboard.
 * Activate must come before SignIn, and a successful SignIn before PostScore; reading entries
 * needs neither. The database is opened by the first call that needs it, through Open(), and the
 * connection is then kept in db_ for later calls. Callbacks run inside the call that was given
 * them, before it returns.
 */
#include "platform/services/games_services.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace fp {

// Owns the connection. SQLite can hand back a handle even when opening fails, and that one must be
// closed as well.
struct LocalGamesServices::Db {
  sqlite3* handle = nullptr;
  ~Db() {
    if (handle) sqlite3_close(handle);
  }
};

namespace {

// The primary key allows one row per player and leaderboard; the ON CONFLICT clause in PostScore
// depends on it.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS leaderboard_scores ("
    " leaderboard TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL,"
    " posted_at INTEGER NOT NULL, PRIMARY KEY (leaderboard, player))";

// A statement that finalizes itself.
struct Statement {
  // Stays null when the SQL cannot be prepared, so callers test the statement before use.
  // Finalizing null does nothing.
  sqlite3_stmt* s = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Statement() { sqlite3_finalize(s); }
  explicit operator bool() const { return s != nullptr; }
};

int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Only settles the path and the player's name; the file is not touched until Open().
LocalGamesServices::LocalGamesServices(std::filesystem::path database, std::string playerName)
    : path_(database.empty() ? Paths::UserDataDir() / "services.db" : std::move(database)),
      player_(std::move(playerName)) {
  if (player_.empty()) {
    const char* user = std::getenv("USER");
    player_ = user && *user ? user : "Player";
  }
}

LocalGamesServices::~LocalGamesServices() = default;

bool LocalGamesServices::Open() {
  if (db_) return true;
  std::error_code ec;
  std::filesystem::create_directories(path_.parent_path(), ec);
  // The second round runs only after a damaged file has been renamed out of the way; other
  // failures return at once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto db = std::make_unique<Db>();
    const int rc = sqlite3_open(path_.string().c_str(), &db->handle);
    char* message = nullptr;
    // SQLite reads the file lazily, so damage often shows up here and not in sqlite3_open.
    const int schema = rc == SQLITE_OK ? sqlite3_exec(db->handle, kSchema, nullptr, nullptr, &message) : rc;
    // Copied now, because the message is freed next and the handle's own error text goes away with
    // db.
    const std::string why = message ? message : (db->handle ? sqlite3_errmsg(db->handle) : "cannot open");
    sqlite3_free(message);
    if (schema == SQLITE_OK) {
      db_ = std::move(db);
      return true;
    }
    // Closes the connection before the file under it is renamed.
    db.reset();
    if (attempt == 0 && (schema == SQLITE_NOTADB || schema == SQLITE_CORRUPT)) {
      // Keep the damaged file for whoever wants to look at it; start a fresh one.
      auto aside = path_;
      aside += ".damaged-" + std::to_string(UnixNow());
      std::filesystem::rename(path_, aside, ec);
      Log::Error("LocalGamesServices found " + path_.string() + " damaged (" + why + "); moved it to " +
                 aside.string() + " and started new leaderboards");
      if (!ec) continue;
    }
    Log::Error("LocalGamesServices cannot use " + path_.string() + ": " + why);
    return false;
  }
  return false;
}

void LocalGamesServices::Activate() { activated_ = true; }

void LocalGamesServices::SignIn(std::function<void(bool)> done) {
  if (!activated_) Log::Warning("LocalGamesServices.SignIn before Activate");
  // Without Activate the database is not opened and the sign-in fails. A later failed call also
  // signs the player out.
  signedIn_ = activated_ && Open();
  if (done) done(signedIn_);
}

void LocalGamesServices::PostScore(std::string_view leaderboardId, int64_t score, std::function<void(bool)> done) {
  bool ok = false;
  if (!signedIn_) {
    Log::Warning("LocalGamesServices.PostScore found no signed-in player");
  } else if (leaderboardId.empty()) {
    Log::Warning("LocalGamesServices.PostScore found an empty leaderboard id");
  } else if (Open()) {
    // Inserts a first score or updates the existing row, keeping the higher value. With 120
    // stored, posting 90 leaves 120 but still renews posted_at.
    Statement st(db_->handle,
                 "INSERT INTO leaderboard_scores (leaderboard, player, score, posted_at) VALUES (?1, ?2, ?3, ?4) "
                 "ON CONFLICT (leaderboard, player) DO UPDATE SET score = max(score, excluded.score), "
                 "posted_at = excluded.posted_at");
    if (st) {
      sqlite3_bind_text(st.s, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st.s, 2, player_.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(st.s, 3, score);
      sqlite3_bind_int64(st.s, 4, UnixNow());
      ok = sqlite3_step(st.s) == SQLITE_DONE;
    }
    if (!ok) Log::Error("LocalGamesServices could not keep a score: " + std::string(sqlite3_errmsg(db_->handle)));
  }
  if (done) done(ok);
}

std::vector<LeaderboardEntry> LocalGamesServices::Entries(std::string_view leaderboardId) {
  std::vector<LeaderboardEntry> rows;
  if (!Open()) return rows;
  Statement st(db_->handle,
               "SELECT player, score FROM leaderboard_scores WHERE leaderboard = ?1 ORDER BY score DESC, player");
  if (!st) return rows;
  sqlite3_bind_text(st.s, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()), SQLITE_TRANSIENT);
  while (sqlite3_step(st.s) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    // The rank is the row's position, counted before the row is added, so the first gets 1. Equal
    // scores get different ranks, in order of player name.
    rows.push_back({name ? name : "", sqlite3_column_int64(st.s, 1), static_cast<int>(rows.size()) + 1});
  }
  return rows;
}

void LocalGamesServices::ShowLeaderboard(std::string_view leaderboardId) {
  std::vector<std::string> ids;
  // An empty id means each leaderboard that has scores, in order of id. A given id is shown even
  // when it has no entries.
  if (!leaderboardId.empty()) {
    ids.emplace_back(leaderboardId);
  } else if (Open()) {
    Statement st(db_->handle, "SELECT DISTINCT leaderboard FROM leaderboard_scores ORDER BY leaderboard");
    while (st && sqlite3_step(st.s) == SQLITE_ROW)
      ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)));
  }
  for (const std::string& id : ids) {
    const auto rows = Entries(id);
    Log::Info("leaderboard " + id + ": " + std::to_string(rows.size()) + " entries");
    for (const auto& r : rows)
      Log::Info("  " + std::to_string(r.Rank) + ". " + r.Player + " " + std::to_string(r.Score));
    if (showHandler_) showHandler_(id, rows);
  }
}

}  // namespace fp
