// --dump-state: the game's state as one JSON object, for tests and automation.
#pragma once

#include <filesystem>
#include <string>

namespace fp {
class World;
}

namespace fp::app {

// The state of the world as JSON text (pretty-printed).
std::string DumpState(World& world);
// Writes DumpState to a file; returns an error message, or "" on success.
std::string WriteStateDump(World& world, const std::filesystem::path& file);

}  // namespace fp::app
