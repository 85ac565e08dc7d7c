// Puts crashes into every driving level: a CrashHandler with its sounds and message style on the
// player's engine, a StopperController on every buffer stop, and the "crash" section of the
// state dump.
#pragma once

#include <nlohmann/json.hpp>

namespace fp {
class World;
}

namespace fp::content {

// Registers the level dressing and the dump section.
void InstallCrashes();

// The "crash" section of the dump: null when the scene has no crash handler.
nlohmann::json CrashState(World& world);

}  // namespace fp::content
