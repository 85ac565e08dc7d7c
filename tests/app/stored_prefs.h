// What a run left in its data folder, as --print-prefs shows it.
#pragma once

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/app/run_program.h"

namespace fp::testing {

// key -> value of --print-prefs for a data folder.
inline std::map<std::string, std::string> StoredPrefs(const std::filesystem::path& dataDir) {
  const auto r = RunFootplate({"--data-dir", dataDir.string(), "--print-prefs"});
  std::map<std::string, std::string> out;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (a != std::string::npos && b != std::string::npos) out[line.substr(0, a)] = line.substr(b + 1);
  }
  return out;
}

}  // namespace fp::testing
