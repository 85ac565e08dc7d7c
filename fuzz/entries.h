// What each fuzz target feeds its input to: the loaders and readers of everything that comes
// from outside the program. The libFuzzer mains (fuzz_main.cpp) and the regression test
// (tests/fuzz) both call these, so that every input a fuzzer ever broke the game with stays a
// test case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fp::fuzz {

// One entry: a name (the target's and its corpus folder's) and the function that takes a whole
// input. Each returns normally for every input; a fault shows as a crash or a sanitizer report.
struct Entry {
  std::string_view Name;
  void (*Run)(const uint8_t* data, size_t size);
};

// Every target: level, roster, language, descriptions, script, options, prefs, settings,
// prefsfile, levelcoords.
const Entry* Entries(size_t& count);
// The entry of that name, or nullptr.
const Entry* FindEntry(std::string_view name);

}  // namespace fp::fuzz
