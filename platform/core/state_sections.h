// Sections of the state dump (--dump-state): each subsystem adds its own top-level key.
//
// A subsystem registers a writer once at start-up; the program calls every writer when it
// writes the dump, in the order they were registered. A writer answers null when its
// subsystem has nothing in the current scene. Registering a key again replaces its writer.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace fp {

class World;

// Writes one section of the dump from the world as it stands.
using StateSectionWriter = std::function<nlohmann::json(World&)>;

// Adds (or replaces) the writer of the top-level key `key`.
void RegisterStateSection(const std::string& key, StateSectionWriter writer);
// Every registered section, in registration order.
const std::vector<std::pair<std::string, StateSectionWriter>>& StateSections();
// Forgets every section (tests start from nothing).
void ClearStateSections();

}  // namespace fp
