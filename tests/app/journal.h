// A preference file whose last commit is still in its journal, as a kill or a machine that
// stopped leaves it: the journal beside the file, no shared-memory file.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace fp::testing {

// Runs sql on dir/prefs.db as one commit and leaves that commit in prefs.db-wal alone: the
// files are copied while the connection still holds them, then put back once it has closed
// (closing folds the journal into the file and deletes it). False when any step failed.
inline bool LeaveCommitInJournal(const std::filesystem::path& dir, const std::string& sql) {
  namespace fs = std::filesystem;
  const fs::path db = dir / "prefs.db", wal = dir / "prefs.db-wal",
                 aside = dir.parent_path() / (dir.filename().string() + "-aside");
  std::error_code ec;
  fs::create_directories(aside, ec);
  sqlite3* handle = nullptr;
  bool ok =
      sqlite3_open(db.c_str(), &handle) == SQLITE_OK &&
      sqlite3_exec(handle, ("PRAGMA wal_autocheckpoint = 0; " + sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
      fs::copy_file(db, aside / "prefs.db", fs::copy_options::overwrite_existing, ec) &&
      fs::copy_file(wal, aside / "prefs.db-wal", fs::copy_options::overwrite_existing, ec);
  sqlite3_close(handle);
  ok = ok && fs::copy_file(aside / "prefs.db", db, fs::copy_options::overwrite_existing, ec) &&
       fs::copy_file(aside / "prefs.db-wal", wal, fs::copy_options::overwrite_existing, ec);
  fs::remove(dir / "prefs.db-shm", ec);
  fs::remove_all(aside, ec);
  return ok && !fs::exists(dir / "prefs.db-shm");
}

}  // namespace fp::testing
