// Stored preferences as the game reads them back: any keys, types and values (one per line,
// KEY<TAB>TYPE<TAB>VALUE) in the store, then every setting is read.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "game/menu/helper_utilities.h"
#include "game/menu/settings.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

// Fills a fresh in-memory store from the input, makes it the current one, then reads the settings
// through the same calls the game uses. Results are dropped, since only the reading itself is
// under test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fp::Log::SetEcho(false);
  auto store = fp::PrefStore::InMemory();
  fp::Prefs::Use(store.get());
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(lines, line);) {
    const size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos) continue;
    const std::string key = line.substr(0, a), type = line.substr(a + 1, b - a - 1), value = line.substr(b + 1);
    if (type == "int") {
      // Text that does not parse as a number leaves the key unset, while an unknown type falls
      // through to a string.
      if (auto v = fp::ParsePrefInt(value)) store->SetInt(key, *v);
    } else if (type == "float") {
      if (auto v = fp::ParsePrefFloat(value)) store->SetFloat(key, *v);
    } else {
      store->SetString(key, value);
    }
  }
  namespace s = fp::settings;
  (void)s::CrashesEnabled();
  (void)s::LeaderboardsEnabled();
  (void)s::StartStopped();
  (void)s::RealSpeed();
  (void)s::RealSpeedStrict();
  (void)s::OppositeTrain();
  (void)s::Metric();
  (void)s::SliderShown();
  (void)s::SliderChosen();
  (void)s::NewInterface();
  (void)fp::HelperUtilities::QualityLevelOf(s::PerformanceLevel("Medium"));
  (void)fp::HelperUtilities::QualityLevelOf(s::PerformanceLevelString("Medium"));
  // Each stored key is read as four types whatever type it was stored with, which exercises the
  // mismatched reads too.
  for (const auto& entry : store->Entries()) {
    (void)store->GetVector3(entry.Key);
    (void)store->GetInt(entry.Key);
    (void)store->GetFloat(entry.Key);
    (void)store->GetBool(entry.Key);
  }
  // Detach the store before the local owner destroys it, or Prefs would keep a dangling pointer.
  fp::Prefs::Use(nullptr);
  return 0;
}
