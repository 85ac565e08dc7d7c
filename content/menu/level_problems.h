// The shipped levels that could not be read this run, and why: the menu tells the player, the
// state dump lists them, so that a broken level never just goes missing.
#pragma once

#include <string>
#include <vector>

namespace fp {
class Transform;
class World;
}  // namespace fp

namespace fp::content {

// One level left out of this run.
struct LevelProblem {
  std::string Level;   // its scene name, e.g. "MountainTrail"
  std::string Reason;  // the loader's message, naming the file and the field
};

// Records, after the levels were registered, every shipped level that is not a scene, with the
// loader's message that names its file ("MountainTrail.json: ..."); replaces what was recorded.
void NoteLevelProblems(const World& world, const std::vector<std::string>& loaderErrors);
// What NoteLevelProblems recorded, in the order of the shipped levels.
const std::vector<LevelProblem>& LevelProblems();
// The sentence the player reads for one problem.
std::string LevelProblemText(const LevelProblem& problem);
// Puts a notice of the recorded problems at the top of the menu's canvas, with an OK button
// that puts it away for the rest of the run; nothing when every level loaded.
void AddLevelProblemNotice(World& world, Transform* canvas);
// The "levelProblems" section of the state dump: one entry per left-out level, and whether the
// notice is on screen.
void RegisterLevelProblemsSection();

}  // namespace fp::content
