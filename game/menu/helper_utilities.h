// HelperUtilities: the two quality helpers every scene uses, and the quality-level table.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace fp {

class HelperUtilities {
 public:
  // True for "High" and "Very High".
  static bool isHighQuality(std::string_view performanceLevel) {
    return performanceLevel == "High" || performanceLevel == "Very High";
  }
  // The level name of an entry of the dropdown screen's quality list; any other index "Medium".
  static std::string NormalizePerformanceLevel(int index) {
    static constexpr std::array<std::string_view, 4> kEntries = {"Low", "Medium", "High", "Very High"};
    if (index < 0 || index >= static_cast<int>(kEntries.size())) return "Medium";
    return std::string(kEntries[static_cast<size_t>(index)]);
  }
  // The engine quality level (0..4) of a performance level name, or -1 for an unknown name.
  static int QualityLevelOf(std::string_view performanceLevel) {
    static constexpr std::array<std::string_view, 5> kLevels = {"Very Low", "Low", "Medium", "High", "Very High"};
    for (size_t i = 0; i < kLevels.size(); ++i)
      if (kLevels[i] == performanceLevel) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace fp
