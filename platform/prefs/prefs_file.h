// The SQLite file behind a PrefStore. Private to platform/prefs: nothing above sees SQLite.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prefs/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fp {

class PrefStore::File {
 public:
  // How opening went.
  enum class Status {
    Ok,       // opened (or created) and loaded
    Damaged,  // not a database, an unknown schema or an unreadable row: set it aside
    Failed,   // could not be opened or written (permissions, a folder in the way, a full disk)
  };
  // One pending change: Value null means the row goes.
  struct Change {
    std::string_view Key;
    const PrefValue* Value;
  };
  using Rows = std::vector<std::pair<std::string, PrefValue>>;

  // How a file is opened.
  enum class Access {
    ReadWrite,  // opened or created for the store
    ReadOnly,   // only read: nothing is created or written; the file returned must not be written
    Salvage,    // read like ReadOnly, skipping unreadable rows: rows holds the good ones and the
                // status says Damaged (with the first bad row as the reason) when any was skipped
  };

  // Opens or creates the file; on Ok, rows holds every stored key. reason says what went wrong.
  static std::unique_ptr<File> Open(const std::filesystem::path& path, Rows& rows, Status& status, std::string& reason,
                                    Access access = Access::ReadWrite);
  // Moves a damaged file (and its journal files) to "<path>.damaged-<timestamp>", never
  // replacing an earlier one. Returns the new name, or empty with error set.
  static std::filesystem::path SetAside(const std::filesystem::path& path, std::string& error);

  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Applies the changes (after deleting every row when clearAll) in one transaction; on failure
  // nothing is applied and error says why.
  bool Commit(bool clearAll, const std::vector<Change>& changes, std::string& error);
  // How long a commit waits for another program holding the file before it gives up (0: it
  // gives up at once, SQLITE_BUSY).
  void SetLockWait(int milliseconds);

 private:
  File() = default;
  // Reads the file and its journal from a private copy, where the shared-memory file the
  // journal needs can be made; as Open with access ReadOnly or Salvage.
  static std::unique_ptr<File> OpenCopy(const std::filesystem::path& path, Rows& rows, Status& status,
                                        std::string& reason, Access access);
  bool Exec(const char* sql, std::string& error);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
};

}  // namespace fp
