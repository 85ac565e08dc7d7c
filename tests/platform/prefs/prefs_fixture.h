// Test support for the preference store: a scratch folder per test and a quiet log.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace fp::testing {

// A fresh folder for each test, removed afterwards; the log is kept but not echoed.
class PrefsTempDir : public ::testing::Test {
 protected:
  PrefsTempDir() {
    Log::SetEcho(false);
    Log::Clear();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir = std::filesystem::temp_directory_path() / ("fp-prefs-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    db = dir / "prefs.db";
  }
  ~PrefsTempDir() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    Log::SetEcho(true);
  }

  // Files in dir whose name starts with prefix.
  std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::filesystem::path dir;
  std::filesystem::path db;
};

// The whole content of a file.
inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Runs SQL on a database file with a plain connection (no WAL, so the file holds everything).
inline void RunSql(const std::filesystem::path& p, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The bits of a float, to compare values that == cannot tell apart (-0, NaN).
inline std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

}  // namespace fp::testing
