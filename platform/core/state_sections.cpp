/*
 * Holds the section writers in one static list, searched by key, so that iteration follows
 * registration order.
 */
#include "platform/core/state_sections.h"

namespace fp {

namespace {
std::vector<std::pair<std::string, StateSectionWriter>>& Sections() {
  static std::vector<std::pair<std::string, StateSectionWriter>> sections;
  return sections;
}
}  // namespace

void RegisterStateSection(const std::string& key, StateSectionWriter writer) {
  for (auto& [k, w] : Sections())
    if (k == key) {
      w = std::move(writer);
      return;
    }
  Sections().emplace_back(key, std::move(writer));
}

// This is the live list: registering a new key while iterating over it can invalidate the
// iterators.
const std::vector<std::pair<std::string, StateSectionWriter>>& StateSections() { return Sections(); }

void ClearStateSections() { Sections().clear(); }

}  // namespace fp
